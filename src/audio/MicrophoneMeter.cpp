/*
 * Accumulates sample statistics from capture buffers and turns them into level readings. ingest
 * adds each buffer's squares, sample count and peak both to the take totals and to the current
 * window, under the mutex. reading closes that window, derives RMS, peak, display level and state,
 * and then resets the window. The final reading stops further ingest and recounts the loud windows
 * against a noise floor taken from every window's RMS.
 */
#include "audio/MicrophoneMeter.h"

#include "core/Clock.h"

#include <algorithm>
#include <cmath>

namespace parlo {
namespace {

constexpr double signalFloor = 0.0001; // −80 dBFS

double displayLevel(double rms)
{
    // Maps −60…0 dBFS linearly onto 0…1: an RMS of 0.1 is −20 dBFS, giving (−20 + 60) / 60 ≈ 0.67.
    // The 0.000001 floor keeps log10 finite for silence, which then clamps to 0.
    return std::clamp((20.0 * std::log10(std::max(rms, 0.000001)) + 60.0) / 60.0, 0.0, 1.0);
}

} // namespace

double systemUptime()
{
    // Seconds since core::Clock's epoch, as a double.
    return std::chrono::duration<double>(core::Clock::now().time_since_epoch()).count();
}

MicrophoneMeter::MicrophoneMeter(double startedAt, double speechWindowAmplitude)
    : startedAt_(startedAt)
    , speechWindowAmplitude_(speechWindowAmplitude)
{
    // Room for 3000 windows, which is 300 s of readings at 0.1 s each, before the history
    // reallocates.
    windowHistory_.reserve(3000);
}

double MicrophoneMeter::speechWindowAmplitude(double windowDecibels)
{
    // For example, −40 dB gives 0.01.
    return std::pow(10.0, windowDecibels / 20.0);
}

void MicrophoneMeter::ingest(const platform::AudioBuffer& buffer, double uptime)
{
    const platform::AudioFormat& format = buffer.format();
    const qsizetype frames = buffer.frameLength();
    // Empty buffers, and formats without channels or a positive rate, add nothing, not even to the
    // buffer count.
    if (frames == 0 || format.channelCount == 0 || !(format.sampleRate > 0))
        return;

    double squares = 0;
    quint64 counted = 0;
    double peak = 0;
    const auto measure = [&](double value) {
        if (!std::isfinite(value))
            return;
        // Non-finite samples are skipped and magnitudes are capped at full scale, so one bad value
        // cannot inflate the RMS or the peak.
        const double magnitude = std::min(std::fabs(value), 1.0);
        squares += magnitude * magnitude;
        peak = std::max(peak, magnitude);
        ++counted;
    };
    for (int channel = 0; channel < format.channelCount; ++channel) {
        if (const float* samples = buffer.floatChannel(channel)) {
            const int stride = buffer.floatStride();
            for (qsizetype i = 0; i < frames; ++i)
                measure(samples[i * stride]);
        } else if (format.sampleFormat != platform::AudioFormat::SampleFormat::other) {
            for (qsizetype i = 0; i < frames; ++i)
                measure(platform::sampleAt(buffer, channel, i));
        }
    }

    // The sums are built before the lock, so the lock covers only the additions. A buffer that
    // arrives after the final reading is dropped here.
    std::lock_guard lock(mutex_);
    if (!accepting_)
        return;
    ++buffers_;
    audioDuration_ += double(frames) / format.sampleRate;
    lastBufferAt_ = uptime;
    totalSquares_ += squares;
    totalSamples_ += counted;
    windowSquares_ += squares;
    windowSamples_ += counted;
    totalPeak_ = std::max(totalPeak_, peak);
    windowPeak_ = std::max(windowPeak_, peak);
    // Kept for live readings whose window got no samples.
    lastRMS_ = counted > 0 ? std::sqrt(squares / double(counted)) : 0;
    lastPeak_ = peak;
}

MicrophoneReading MicrophoneMeter::reading(const MicrophoneDevice& device, bool isFinal, double now)
{
    std::lock_guard lock(mutex_);
    if (isFinal)
        accepting_ = false;

    const bool windowHasSamples = windowSamples_ > 0;
    if (windowHasSamples) {
        const double windowRMS = std::sqrt(windowSquares_ / double(windowSamples_));
        loudestWindowRMS_ = std::max(loudestWindowRMS_, windowRMS);
        windowHistory_.push_back(windowRMS);
        if (windowRMS > speechWindowAmplitude_)
            ++loudWindows_;
    }
    // Only with more than four windows; shorter takes keep the running count.
    if (isFinal && windowHistory_.size() > 4) {
        std::vector<double> sorted = windowHistory_;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // The 20th-percentile window RMS is the noise floor: with 10 windows, index floor(2.0) =
        // 2, the third quietest.
        const double noiseFloor = sorted[std::min(n - 1, size_t(std::floor(double(n) * 0.2)))];
        // 3.16 is about 10 dB above the floor; the speech amplitude stays the lower bound.
        const double threshold = std::max(speechWindowAmplitude_, 3.16 * noiseFloor);
        loudWindows_ = int(std::count_if(windowHistory_.begin(), windowHistory_.end(),
                                         [threshold](double rms) { return rms > threshold; }));
    }

    MicrophoneReading reading;
    if (isFinal) {
        reading.rms = totalSamples_ > 0 ? std::sqrt(totalSquares_ / double(totalSamples_)) : 0;
        reading.peak = totalPeak_;
    } else if (windowHasSamples) {
        reading.rms = std::sqrt(windowSquares_ / double(windowSamples_));
        reading.peak = windowPeak_;
    } else {
        reading.rms = lastRMS_;
        reading.peak = lastPeak_;
    }

    reading.elapsed = std::max(0.0, now - startedAt_);
    if (lastBufferAt_)
        reading.lastBufferAge = std::max(0.0, now - *lastBufferAt_);
    // With no buffer yet, the state is waiting during the first second of a live take and noData
    // afterwards or on the final reading. A last buffer 1 s old or older means interrupted. Level
    // is set only in the last branch.
    if (buffers_ == 0) {
        reading.state = !isFinal && reading.elapsed < 1.0 ? MicrophoneReading::State::waiting
                                                          : MicrophoneReading::State::noData;
    } else if (reading.lastBufferAge && *reading.lastBufferAge >= 1.0) {
        reading.state = MicrophoneReading::State::interrupted;
    } else {
        reading.state = reading.peak > signalFloor ? MicrophoneReading::State::receiving
                                                   : MicrophoneReading::State::silent;
        reading.level = displayLevel(reading.rms);
    }

    // Reset after every reading, so each window spans the time since the previous reading.
    windowSquares_ = 0;
    windowSamples_ = 0;
    windowPeak_ = 0;

    reading.device = device;
    reading.bufferCount = buffers_;
    reading.audioDuration = audioDuration_;
    reading.receivedSignal = totalPeak_ > signalFloor;
    reading.isFinal = isFinal;
    reading.loudestWindowRMS = loudestWindowRMS_;
    reading.loudWindowCount = loudWindows_;
    return reading;
}

} // namespace parlo
