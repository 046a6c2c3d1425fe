#pragma once

#include <QString>

// The recognisers' texts that name this computer or the system recogniser, and those the
// session shows as well, in one place for wording passes.
namespace parlo::RecognitionTexts {

// The settings' one-line descriptions: the fast system recogniser, and Whisper in
// `buildName` with its first download of `size`.
QString fastSummary();
QString whisperSummary(const QString& buildName, const QString& size);
// The settings' explanations of the same.
QString fastExplanation();
QString whisperExplanation(const QString& buildName, const QString& size);

// A recogniser asked to start while it records already.
QString alreadyRunning();
// A take is being recognised by the recogniser named `name`.
QString recognisingWith(const QString& name);
// Why the fast recogniser cannot be chosen on a system without one.
QString systemRecogniserMissing();

// The fast recogniser's failures and status while it prepares.
QString japaneseUnavailable();
QString modelUnsupported();
QString downloadingModel();

} // namespace parlo::RecognitionTexts
