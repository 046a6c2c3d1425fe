/*
 * Scores how speech-like each one-second window of 16 kHz audio is, from 0 to 1. The samples are
 * low-passed and halved to 8 kHz, then cut into 40 ms frames every 10 ms. Each frame gets a level
 * in decibels and a voicing score from autocorrelation over pitch lags. A noise floor over all
 * frames sets the level gate. Windows start every 250 ms and combine the share of loud voiced
 * frames with how far the level swings. `stop` is polled throughout, and a true answer ends the
 * call with the error "cancelled".
 */
#include "platform/SpeechClassifier.h"

#include <algorithm>
#include <cmath>

namespace parlo::platform {

namespace {

constexpr int inputRate = 16000;
constexpr int rate = 8000; // analysis rate after halving
constexpr int frameLength = 320; // 40 ms at 8 kHz
constexpr int hop = 80; // 10 ms
constexpr int framesPerSecond = rate / hop;
// (8000 − 320) / 80 + 1 = 97 frames fit wholly inside one second.
constexpr int framesPerWindow = (rate - frameLength) / hop + 1; // the frames inside one second
// Lags of 16 to 133 samples cover pitches from 500 Hz down to about 60 Hz.
constexpr int shortestLag = rate / 500;
constexpr int longestLag = rate / 60;
constexpr double silentDecibels = -90;

struct Frame {
    double decibels = silentDecibels;
    double voicing = 0; // highest normalised autocorrelation in the pitch range
};

// Halves the rate after a [1 2 1] low-pass, checking `stop` every 4,096 input samples.
bool halved(const std::vector<float>& samples, const std::function<bool()>& stop, std::vector<double>& out)
{
    // Output sample i is centred on input 2i, with inputs 2i−1 and 2i+1 at half weight; a
    // neighbour beyond either edge counts as zero. With an odd count, e.g. 5 inputs, there are 2
    // outputs, and the last input is never used.
    out.resize(samples.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % 2048 == 0 && stop && stop())
            return false;
        const std::size_t k = 2 * i;
        const double before = k > 0 ? samples[k - 1] : 0.0;
        const double after = k + 1 < samples.size() ? samples[k + 1] : 0.0;
        out[i] = (before + 2.0 * samples[k] + after) / 4.0;
    }
    return true;
}

Frame measure(const double* x)
{
    double energy = 0;
    for (int i = 0; i < frameLength; ++i)
        energy += x[i] * x[i];
    Frame frame;
    // The 1e-12 keeps log10 finite for an all-zero frame, and the max keeps the level from falling
    // below -90 dB.
    frame.decibels = std::max(silentDecibels, 10 * std::log10(energy / frameLength + 1e-12));
    if (frame.decibels <= -75)
        return frame; // too quiet to judge voicing
    for (int lag = shortestLag; lag <= longestLag; ++lag) {
        double product = 0;
        double head = 0;
        double tail = 0;
        for (int i = 0; i + lag < frameLength; ++i) {
            product += x[i] * x[i + lag];
            head += x[i] * x[i];
            tail += x[i + lag] * x[i + lag];
        }
        // Lags where either part has no energy are skipped; if none qualifies, voicing stays 0.
        if (head > 0 && tail > 0)
            frame.voicing = std::max(frame.voicing, product / std::sqrt(head * tail));
    }
    return frame;
}

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

double percentileOf(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The index is floor(p·n), capped at the last element; e.g. p 0.9 of 97 values picks index 87.
    // Both callers pass at least one value.
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// The level below which a frame is taken for background: the 10th percentile of the
// frames that are not digital silence.
double noiseFloor(const std::vector<Frame>& frames)
{
    std::vector<double> levels;
    for (const Frame& frame : frames) {
        if (frame.decibels > silentDecibels)
            levels.push_back(frame.decibels);
    }
    return levels.empty() ? silentDecibels : percentileOf(levels, 0.1);
}

double windowSpeech(const std::vector<Frame>& frames, std::size_t first, double floor)
{
    // Frames count as loud from 6 dB above the floor, but the gate never drops below -65 dB; a
    // frame gets full weight 12 dB above the gate.
    const double gate = std::max(floor + 6, -65.0);
    double voiced = 0;
    std::vector<double> levels;
    for (std::size_t f = first; f < first + framesPerWindow; ++f) {
        const Frame& frame = frames[f];
        const double level = clamp01((frame.decibels - gate) / 12);
        voiced += level * clamp01((frame.voicing - 0.45) / 0.3);
        levels.push_back(frame.decibels);
    }
    const double share = voiced / framesPerWindow;
    const double swing = percentileOf(levels, 0.9) - percentileOf(levels, 0.1);
    const double syllabic = clamp01((swing - 3) / 9);
    // Example: a voiced weight of 20 over 97 frames gives a share of 0.206, scaled to 0.59; a 9 dB
    // swing gives syllabic 0.67. The score is then 0.59 × (0.3 + 0.7 × 0.67) ≈ 0.45. A flat level
    // keeps only 30% of the voicing part.
    return clamp01(share / 0.35) * (0.3 + 0.7 * syllabic);
}

} // namespace

core::Expected<std::vector<SpeechClassification>, QString>
classifySpeech(const std::vector<float>& samples, const std::function<bool()>& stop)
{
    const QString cancelled = QStringLiteral("cancelled");
    std::vector<double> audio;
    if (!halved(samples, stop, audio))
        return core::unexpected(cancelled);

    std::vector<Frame> frames;
    for (std::size_t start = 0; start + frameLength <= audio.size(); start += hop) {
        // Because `start` steps by 80, `start % 2048 < hop` holds about once per 2,048 halved
        // samples, so `stop` is polled at that pace.
        if (start % 2048 < hop && stop && stop())
            return core::unexpected(cancelled);
        frames.push_back(measure(audio.data() + start));
    }

    const double floor = noiseFloor(frames);
    std::vector<SpeechClassification> windows;
    const std::size_t windowHop = framesPerSecond / 4;
    const double seconds = double(samples.size()) / inputRate;
    for (std::size_t first = 0; first + framesPerWindow <= frames.size(); first += windowHop) {
        const double start = double(first) / framesPerSecond;
        // No window may run past the input's real length. E.g. 2.3 s of audio gives windows
        // starting from 0 to 1.25 s, and audio shorter than one second gives none.
        if (start + 1.0 > seconds + 1e-9)
            break;
        windows.push_back({start, 1.0, windowSpeech(frames, first, floor)});
    }
    return windows;
}

} // namespace parlo::platform
