#pragma once

#include <QString>

namespace parlo {

// Why a microphone could not be opened or started. Describes itself with the text the
// session shows.
struct MicrophoneSessionError {
    enum class Kind {
        unit, // a step of opening a chosen device failed with a status
        unresponsive, // opening or starting did not return in time
        noDevice,
        inputFormatChanged, // the default input changed between opening and starting
    };

    Kind kind = Kind::noDevice;
    QString step; // unit: the step; unresponsive: what was being done
    qint32 status = 0; // unit

    static MicrophoneSessionError unit(QString step, qint32 status) { return {Kind::unit, std::move(step), status}; }
    static MicrophoneSessionError unresponsive(QString what) { return {Kind::unresponsive, std::move(what), 0}; }
    static MicrophoneSessionError noDevice() { return {Kind::noDevice, {}, 0}; }
    static MicrophoneSessionError inputFormatChanged() { return {Kind::inputFormatChanged, {}, 0}; }

    bool operator==(const MicrophoneSessionError&) const = default;
};

QString localizedDescription(const MicrophoneSessionError& error);

} // namespace parlo
