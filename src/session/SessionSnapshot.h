#pragma once

#include "integration/InsertionTarget.h"
#include "integration/SelectedTextCapture.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishStyle.h"
#include "recognition/SpeechRecognitionModel.h"
#include "recognition/whisper/MachineProfile.h"
#include "vocabulary/Vocabulary.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace parlo {

// What a session's finishing works from, taken the moment its recording ends: the
// finishing pipeline and the delivery read these, never the live settings, so a change
// made while a session finishes affects only the next one.
struct SessionSnapshot {
    QUuid sessionID; // the session's run (RunIdentity)
    bool comparisonEnabled = false; // both recognisers run on this take
    SpeechRecognitionModel recogniser = SpeechRecognitionModel::apple;
    bool translationAllowed = false; // the take may be a spoken translate command
    std::optional<SelectedTextSnapshot> selection; // captured at the start
    std::optional<QString> selectionError; // why the selection could not be captured
    Vocabulary vocabulary; // the active vocabulary, parsed
    PolishStyle style = PolishStyle::clean;
    bool styleUsesModel = false; // the style asks for the language model
    bool cleanStyleUsesModel = false; // the user's setting for the clean style
    PolishWarmSchedule warmSchedule = PolishWarmSchedule::duringRecognition;
    // Application name and surrounding text of the target, the vocabulary's terms and
    // the effective instructions; no screen text and no uncertain words yet.
    PolishContext baseContext;
    QString microphoneNote; // why the chosen microphone was not used, when it was not
    bool pastesAutomatically = false;
    std::optional<InsertionTarget> target;
    // The target is a reply window of the default mail application.
    bool replyWindow = false;
    bool opensMailApp = false; // e-mail text goes into a new message
    bool boostsQuietInput = true; // the take's input boost, remembered per microphone
    QString microphoneKey; // the microphone the take was recorded with
};

} // namespace parlo
