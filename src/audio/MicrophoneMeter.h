#pragma once

#include "audio/MicrophoneReading.h"
#include "platform/audio/AudioBuffer.h"

#include <mutex>
#include <vector>

namespace parlo {

// Seconds of the monotonic (logical) clock: the time base of meters and monitors.
double systemUptime();

// Measures the level of a recording: running totals over the take and 0.1 s windows
// (one window per reading). Ingests on the capture thread, reads on the main thread.
class MicrophoneMeter {
public:
    // `speechWindowAmplitude`: the linear RMS above which a window counts as speech
    // (10^(quietInputWindowDecibels / 20)).
    MicrophoneMeter(double startedAt, double speechWindowAmplitude);

    static double speechWindowAmplitude(double windowDecibels);

    // Measures one buffer that arrived at `uptime`. Ignored after the final reading.
    // Capture thread; no allocation.
    void ingest(const platform::AudioBuffer& buffer, double uptime);

    // Closes the current window and makes a reading at `now`. The final reading also
    // stops the meter and recounts the loud windows against the take's noise floor.
    MicrophoneReading reading(const MicrophoneDevice& device, bool isFinal, double now);

    double startedAt() const { return startedAt_; }

private:
    mutable std::mutex mutex_;
    const double startedAt_;
    bool accepting_ = true;
    quint64 buffers_ = 0;
    double audioDuration_ = 0;
    std::optional<double> lastBufferAt_;
    double totalSquares_ = 0;
    quint64 totalSamples_ = 0;
    double totalPeak_ = 0;
    double windowSquares_ = 0;
    quint64 windowSamples_ = 0;
    double windowPeak_ = 0;
    double lastRMS_ = 0;
    double lastPeak_ = 0;
    double loudestWindowRMS_ = 0;
    int loudWindows_ = 0;
    std::vector<double> windowHistory_;
    const double speechWindowAmplitude_;
};

} // namespace parlo
