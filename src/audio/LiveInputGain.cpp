/*
 * Raises quiet microphone audio toward a target RMS level. `apply` adapts a running gain buffer by
 * buffer; `boostGain` picks one gain for a finished recording, and `applyGain` applies it. Gains
 * stay between 1 and `maximumGain`, are capped so the peak stays under `ceiling`, and `scaled`
 * clamps every sample. `gain_` and `speechLevel_` are guarded by `mutex_`, so `gain` may be read
 * while `apply` runs.
 */
#include "audio/LiveInputGain.h"

#include <algorithm>
#include <cmath>

namespace parlo {
namespace {

constexpr double targetLevel = 0.1;
constexpr double quietestSpeech = 0.0005;
constexpr double maximumGain = 10;
constexpr float ceiling = 0.98f;

float scaled(float sample, float gain)
{
    return std::clamp(sample * gain, -ceiling, ceiling);
}

} // namespace

// A non-finite value becomes 1; 25 becomes 10 and 0.5 becomes 1.
LiveInputGain::LiveInputGain(double initialGain)
    : gain_(std::clamp(std::isfinite(initialGain) ? initialGain : 1.0, 1.0, maximumGain))
{
}

double LiveInputGain::gain() const
{
    std::lock_guard lock(mutex_);
    return gain_;
}

double LiveInputGain::apply(platform::AudioBuffer& buffer)
{
    const qsizetype frames = buffer.frameLength();
    const int channels = buffer.format().channelCount;
    // An empty or non-float buffer is left untouched, and the call reports 1.
    if (frames == 0 || channels == 0 || !buffer.floatChannel(0))
        return 1;
    const int stride = buffer.floatStride();

    double peak = 0;
    double squares = 0;
    for (int c = 0; c < channels; ++c) {
        const float* data = buffer.floatChannel(c);
        for (qsizetype i = 0; i < frames; ++i) {
            const double x = data[i * stride];
            peak = std::max(peak, std::fabs(x));
            squares += x * x;
        }
    }
    const double rms = std::sqrt(squares / double(qsizetype(channels) * frames));

    double gain;
    {
        std::lock_guard lock(mutex_);
        // `speechLevel_` only rises: it keeps the loudest buffer RMS so far, so one loud buffer
        // lowers the target for the rest of the stream.
        speechLevel_ = std::max(speechLevel_, rms);
        gain = gain_;
        if (speechLevel_ >= quietestSpeech) {
            // A speech level of 0.02 gives a target of 5; a level of 0.2 clamps the target to 1.
            const double target = std::clamp(targetLevel / speechLevel_, 1.0, maximumGain);
            // The gain rises by at most 6% per buffer but drops to the target at once. Going from
            // 1 to 2 takes 12 buffers, since 1.06^12 ≈ 2.01.
            gain = std::min(target, gain * 1.06);
        }
        // A peak of 0.49 caps the gain at 2.
        if (peak > 0)
            gain = std::min(gain, double(ceiling) / peak);
        gain = std::max(gain, 1.0);
        gain_ = gain;
    }

    // Gains within 0.1% of 1 leave the samples unchanged and report 1, while `gain_` keeps the
    // exact value.
    if (gain <= 1.001)
        return 1;
    const float factor = float(gain);
    for (int c = 0; c < channels; ++c) {
        float* data = buffer.floatChannel(c);
        for (qsizetype i = 0; i < frames; ++i)
            data[i * stride] = scaled(data[i * stride], factor);
    }
    return gain;
}

double LiveInputGain::boostGain(std::span<const float> samples, double sampleRate)
{
    // Uses 100 ms windows, for example 1600 samples at 16000 Hz. A tail shorter than a window is
    // not measured.
    const qsizetype window = qsizetype(sampleRate / 10);
    std::vector<double> levels;
    if (window > 0) {
        for (qsizetype start = 0; start + window <= qsizetype(samples.size()); start += window) {
            double squares = 0;
            for (qsizetype i = start; i < start + window; ++i)
                squares += double(samples[size_t(i)]) * samples[size_t(i)];
            levels.push_back(std::sqrt(squares / double(window)));
        }
    }
    double level = 0;
    if (!levels.empty()) {
        std::sort(levels.begin(), levels.end());
        // Takes the 95th percentile of the window levels. With 100 windows that is index 95; with
        // 20 it is index 19, the loudest.
        level = levels[std::min(levels.size() - 1, size_t(std::floor(double(levels.size()) * 0.95)))];
    } else if (!samples.empty()) {
        double squares = 0;
        for (float x : samples)
            squares += double(x) * x;
        level = std::sqrt(squares / double(samples.size()));
    }
    if (level < quietestSpeech)
        return 1;
    double gain = std::min(targetLevel / level, maximumGain);
    // A boost under 1.12 is dropped, and the recording keeps gain 1.
    if (gain < 1.12)
        return 1;
    double peak = 0;
    for (float x : samples)
        peak = std::max(peak, double(std::fabs(x)));
    if (peak > 0)
        gain = std::min(gain, double(ceiling) / peak);
    return std::max(gain, 1.0);
}

std::vector<float> LiveInputGain::applyGain(std::vector<float> samples, double gain)
{
    // Written as a negation so that NaN also returns the samples unchanged.
    if (!(gain > 1.001))
        return samples;
    const float factor = float(gain);
    for (float& x : samples)
        x = scaled(x, factor);
    return samples;
}

} // namespace parlo
