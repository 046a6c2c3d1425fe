#pragma once

#include <QString>

// The status lines and notes of the session that name this computer, its default
// microphone or the fast recogniser, in one place for wording passes.
namespace parlo::SessionTexts {

// While the recognised text is polished.
QString polishing();
// While the front window is read for context.
QString readingWindow();
// A model preparation was stopped (cancelled, or stopped by the recogniser itself).
QString preparationStopped();

// The chosen microphone was missing at the start; the default one recorded.
QString recordedWithDefaultMissing(const QString& chosenName);
// The chosen microphone could not be opened; the default one recorded.
QString recordedWithDefaultUnopened(const QString& chosenName);
// The chosen microphone is missing now.
QString missingUsesDefault(const QString& chosenName);
// The chosen microphone went away: the default one records until it is back.
QString defaultUntilConnected(const QString& defaultName);
// The user chose the default microphone.
QString recordsWithDefault(const QString& defaultName);
// The user chose a microphone by name.
QString recordsWithChosen(const QString& chosenName);

// Whisper chosen on a computer with too little memory: the fast recogniser was chosen.
QString switchedToFastRecogniser(qint64 gigabytes);
// The fast recogniser chosen on a system without one: Whisper was chosen.
QString switchedToWhisper();
// The normal build chosen where only the memory-saving one can run: that one was chosen.
QString switchedToCompactBuild(qint64 gigabytes);

// The GPU switch while the engine is still asked whether it has a GPU.
QString checkingGPU();
// The GPU switch reloads Whisper on the GPU or on the processor.
QString reloadingWhisper(bool onGPU);

// A comparison run that failed on the pasted recogniser and kept the fast one's text.
QString fastTextKeptInComparison();
QString fastTextKeptInTranscript();
// Neither the pasted nor the fast recogniser gave a text to compare with.
QString comparisonFailed();
// The fast recogniser's text ended early while Whisper's is pasted (`pastedLabel`).
QString fastTextPartial(const QString& pastedLabel);

} // namespace parlo::SessionTexts
