/*
 * Small decisions taken while recognisers and the microphone are prepared, kept as pure functions
 * of their inputs.
 */
#include "session/PreparationChoice.h"

namespace parlo {

std::vector<SpeechRecognitionModel> secondRecognisers(bool comparisonMode, SpeechRecognitionModel pasting)
{
    if (comparisonMode)
        return {SpeechRecognitionModel::whisper};
    return {pasting};
}

bool problemLeavesPastingUnprepared(SpeechRecognitionModel pasting)
{
    return pasting == SpeechRecognitionModel::whisper;
}

PreparedAccess preparedAccess(bool granted, bool requestDeferred, MicrophonePermission::Status access)
{
    if (granted)
        return PreparedAccess::ready;
    // The guide is left to ask only while the system has not asked yet; any other status returns
    // to preparation.
    if (requestDeferred && access == MicrophonePermission::Status::notDetermined)
        return PreparedAccess::leftToGuide;
    return PreparedAccess::leftToPreparation;
}

} // namespace parlo
