/*
 * Scores how speech-like each one-second stretch of 16 kHz audio is, stepping a quarter second at
 * a time. The samples are low-passed and halved twice to 4 kHz, cut into 40 ms frames every 10 ms,
 * and each frame gets a level in decibels. A noise floor taken from those levels sets a gate, and
 * only frames above the gate get a voicing measure. Each window's score then combines how much of
 * it is loud and voiced with how far its level swings, and a stop request returns "cancelled".
 */
#include "platform/speech/SpeechClassifier.h"

#include <algorithm>
#include <cmath>

namespace parlo::platform {

namespace {

constexpr int inputRate = 16000;
constexpr int rate = 4000; // analysis rate after halving twice: enough for the pitch range
constexpr int frameLength = 160; // 40 ms
constexpr int hop = 40; // 10 ms
constexpr int framesPerSecond = rate / hop;
// (4000 - 160) / 40 + 1 = 97 frames; the last one starts at sample 3,840 and ends exactly at one
// second.
constexpr int framesPerWindow = (rate - frameLength) / hop + 1; // the frames inside one second
// Lags run from 8 to 66 samples, that is, pitches from 500 Hz down to about 60.6 Hz.
constexpr int shortestLag = rate / 500;
constexpr int longestLag = rate / 60;
constexpr double silentDecibels = -90;

struct Frame {
    double decibels = silentDecibels;
    double voicing = 0; // highest normalised autocorrelation in the pitch range
};

// Halves the rate after a [1 2 1] low-pass, checking `stop` every 4,096 input samples.
template<typename Sample>
bool halved(const std::vector<Sample>& samples, const std::function<bool()>& stop, std::vector<double>& out)
{
    // out may be the same vector as samples, because the result is built separately and moved in
    // only at the end. An odd final input sample is dropped.
    std::vector<double> result(samples.size() / 2);
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i % 2048 == 0 && stop && stop())
            return false;
        const std::size_t k = 2 * i;
        // At the edges a missing neighbour counts as 0.
        const double before = k > 0 ? double(samples[k - 1]) : 0.0;
        const double after = k + 1 < samples.size() ? double(samples[k + 1]) : 0.0;
        result[i] = (before + 2.0 * double(samples[k]) + after) / 4.0;
    }
    out = std::move(result);
    return true;
}

double levelOf(const double* x)
{
    double energy = 0;
    for (int i = 0; i < frameLength; ++i)
        energy += x[i] * x[i];
    // The 1e-12 keeps log10 finite for an all-zero frame, giving -120 dB, which the max raises to
    // -90.
    return std::max(silentDecibels, 10 * std::log10(energy / frameLength + 1e-12));
}

// Voicing is measured only where the level can count: the rest scores 0 anyway.
double voicingOf(const double* x)
{
    double voicing = 0;
    for (int lag = shortestLag; lag <= longestLag; ++lag) {
        double product = 0;
        double head = 0;
        double tail = 0;
        for (int i = 0; i + lag < frameLength; ++i) {
            product += x[i] * x[i + lag];
            head += x[i] * x[i];
            tail += x[i + lag] * x[i + lag];
        }
        if (head > 0 && tail > 0)
            voicing = std::max(voicing, product / std::sqrt(head * tail));
    }
    return voicing;
}

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

double percentileOf(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Takes index floor(p * n), capped at the last one: with 50 values, p = 0.1 picks index 5 and
    // p = 0.9 picks index 45.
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

double gateFor(double floor)
{
    // The gate sits 6 dB above the floor but never below -65 dB: a floor of -80 gives -65, and a
    // floor of -60 gives -54.
    return std::max(floor + 6, -65.0);
}

double windowSpeech(const std::vector<Frame>& frames, std::size_t first, double floor)
{
    const double gate = gateFor(floor);
    double voiced = 0;
    std::vector<double> levels;
    for (std::size_t f = first; f < first + framesPerWindow; ++f) {
        const Frame& frame = frames[f];
        // With the gate at -64, a frame at -58 dB weighs 0.5; with voicing 0.6 it adds 0.5 * 0.5 =
        // 0.25 to voiced.
        const double level = clamp01((frame.decibels - gate) / 12);
        voiced += level * clamp01((frame.voicing - 0.45) / 0.3);
        levels.push_back(frame.decibels);
    }
    const double share = voiced / framesPerWindow;
    const double swing = percentileOf(levels, 0.9) - percentileOf(levels, 0.1);
    const double syllabic = clamp01((swing - 3) / 9);
    // The voiced share saturates at 35% of the frames. A level swing of 3 dB or less keeps only
    // 30% of the score, and 12 dB or more keeps all of it.
    return clamp01(share / 0.35) * (0.3 + 0.7 * syllabic);
}

} // namespace

core::Expected<std::vector<SpeechClassification>, QString>
classifySpeech(const std::vector<float>& samples, const std::function<bool()>& stop)
{
    const QString cancelled = QStringLiteral("cancelled");
    std::vector<double> audio;
    // Two halvings take 16 kHz to 4 kHz; a false return from either means stop asked to end.
    if (!halved(samples, stop, audio) || !halved(audio, stop, audio))
        return core::unexpected(cancelled);

    std::vector<Frame> frames;
    // Only frames lying wholly inside the audio are made; their voicing is filled in below.
    for (std::size_t start = 0; start + frameLength <= audio.size(); start += hop)
        frames.push_back({levelOf(audio.data() + start), 0});
    const double floor = noiseFloor(frames);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (f % 64 == 0 && stop && stop())
            return core::unexpected(cancelled);
        // Uses the same gate as windowSpeech, so the frames skipped here are exactly those whose
        // level weight there is 0.
        if (frames[f].decibels > gateFor(floor))
            frames[f].voicing = voicingOf(audio.data() + f * hop);
    }

    std::vector<SpeechClassification> windows;
    // 100 / 4 = 25 frames, a quarter second.
    const std::size_t windowHop = framesPerSecond / 4;
    const double seconds = double(samples.size()) / inputRate;
    for (std::size_t first = 0; first + framesPerWindow <= frames.size(); first += windowHop) {
        const double start = double(first) / framesPerSecond;
        // Keeps every window within the input's length: 2 s of input gives 197 frames and windows
        // starting at 0, 0.25, 0.5, 0.75 and 1.0 s.
        if (start + 1.0 > seconds + 1e-9)
            break;
        // Each entry holds the window's start in seconds, its one-second length and its score.
        windows.push_back({start, 1.0, windowSpeech(frames, first, floor)});
    }
    return windows;
}

} // namespace parlo::platform
