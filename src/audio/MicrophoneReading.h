#pragma once

#include "audio/MicrophoneDevice.h"

#include <QtGlobal>

#include <optional>

namespace parlo {

// One level-meter reading of a recording, made ten times a second and once more, final,
// when the recording stops.
struct MicrophoneReading {
    enum class State { waiting, receiving, silent, interrupted, noData };

    MicrophoneDevice device{};
    double level = 0; // display level 0…1 (−60 dBFS … 0 dBFS)
    double rms = 0; // linear, full scale 1.0
    double peak = 0;
    quint64 bufferCount = 0;
    double audioDuration = 0; // seconds of audio received
    double elapsed = 0; // seconds since the meter was created
    std::optional<double> lastBufferAge{}; // seconds since the last buffer
    bool receivedSignal = false; // anything above −80 dBFS during the take
    State state = State::waiting;
    bool isFinal = false;
    double loudestWindowRMS = 0;
    int loudWindowCount = 0; // 0.1 s windows counted as speech

    bool operator==(const MicrophoneReading&) const = default;
};

} // namespace parlo
