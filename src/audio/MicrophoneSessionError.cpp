/*
 * Turns a microphone session error into the text the session shows, picking the AudioTexts entry
 * by kind; only unit errors pass both step and status.
 */
#include "audio/MicrophoneSessionError.h"

#include "audio/AudioTexts.h"

namespace parlo {

QString localizedDescription(const MicrophoneSessionError& error)
{
    switch (error.kind) {
    case MicrophoneSessionError::Kind::unit:
        return AudioTexts::deviceFailed(error.step, error.status);
    case MicrophoneSessionError::Kind::unresponsive:
        return AudioTexts::unresponsive(error.step);
    case MicrophoneSessionError::Kind::noDevice:
        return AudioTexts::noDevice();
    case MicrophoneSessionError::Kind::inputFormatChanged:
        return AudioTexts::defaultChanged();
    }
    // An empty text for a value outside the four kinds.
    return {};
}

} // namespace parlo
