#pragma once

#include "audio/MicrophonePermission.h"
#include "recognition/SpeechRecognitionModel.h"

#include <vector>

namespace parlo {

// The recognisers prepared beside the pasting one when a take goes to two: Whisper for
// comparing, or the pasting recogniser's own second model otherwise.
std::vector<SpeechRecognitionModel> secondRecognisers(bool comparisonMode, SpeechRecognitionModel pasting);

// Whether a problem with the second recognisers leaves the pasting one unprepared
// (Whisper is among them whenever it pastes): then the model is not ready and the
// microphone is not asked for.
bool problemLeavesPastingUnprepared(SpeechRecognitionModel pasting);

// What a finished preparation tells about the microphone.
enum class PreparedAccess {
    ready, // granted
    leftToGuide, // not asked yet: the guide asks later
    leftToPreparation, // asked without an answer: the next preparation asks again
};
PreparedAccess preparedAccess(bool granted, bool requestDeferred, MicrophonePermission::Status access);

} // namespace parlo
