/*
 * Pure functions that turn one MainViewState snapshot into what each part of the dictation screen
 * shows or enables: the readiness row, the pane header, the notes, the action bar and a few texts.
 * None of them touches widgets or the model, so each result is a plain comparable struct. Most
 * rules hinge on the phase: editing, copying, choosing a style, and seeing suggestions or word
 * chips all require VoicePhase::idle.
 */
#include "ui/mainwindow/MainViewPresentation.h"

#include "polishing/TextPolisher.h"
#include "ui/settings/SettingsPresentation.h"
#include "ui/shared/ViewTexts.h"

#include <algorithm>

namespace parlo::ui {

bool needsReadinessCheck(const MainViewState& state)
{
    // True as soon as any one of the four is missing; only all four being true skips the check.
    return !(state.ready && state.microphone && state.accessibility && state.hotkeyReady);
}

bool isProcessing(VoicePhase phase)
{
    // Every phase other than idle and recording counts, for example preparing or inserting.
    return phase != VoicePhase::idle && phase != VoicePhase::recording;
}

bool hasText(const MainViewState& state)
{
    return !state.transcript.isEmpty() || !state.rawTranscript.isEmpty();
}

ReadinessButtons readinessButtons(const MainViewState& state)
{
    ReadinessButtons buttons;
    // Shown when either the recogniser or the microphone is missing, but it can only be pressed
    // while idle.
    buttons.prepare = !(state.ready && state.microphone);
    buttons.prepareEnabled = state.phase == VoicePhase::idle;
    // One place in the row: which of the two depends on Accessibility alone.
    buttons.checkKey = state.accessibility && !state.hotkeyReady;
    // No Accessibility shows only allowAccessibility, even if the hotkey is not ready.
    // Accessibility present without the hotkey shows only checkKey. Both present shows neither, so
    // the two buttons never appear together.
    buttons.allowAccessibility = !state.accessibility;
    return buttons;
}

bool showsAccessibilityHowTo(const MainViewState& state, bool requestOpenedNothing)
{
    return requestOpenedNothing && !state.accessibility;
}

QString pickerLabel(PolishStyle style)
{
    // The polished styles read as their notes do; only the picker names the raw one.
    return style == PolishStyle::verbatim ? QStringLiteral("そのまま") : TextPolisher::styleLabel(style);
}

QString elapsedClockText(int elapsedSeconds)
{
    return elapsedText(elapsedSeconds);
}

PaneHeader paneHeader(const MainViewState& state, bool showOriginal)
{
    const bool idle = state.phase == VoicePhase::idle;
    PaneHeader header;
    header.title = showOriginal ? QStringLiteral("原文") : QStringLiteral("入力する文章");
    header.showsOriginalButtons = !state.rawTranscript.isEmpty();
    header.toggleTitle = showOriginal ? QStringLiteral("整文結果") : QStringLiteral("原文を見る");
    header.revertEnabled = idle;
    // Copy follows the pane: with the original shown it needs visible original text, otherwise
    // visible transcript.
    header.copyEnabled = idle && (showOriginal ? state.hasVisibleOriginal : state.hasVisibleTranscript);
    header.clearEnabled = idle && hasText(state);
    // The sample is offered only on an empty transcript.
    header.sampleEnabled = idle && state.transcript.isEmpty();
    header.pickerEnabled = idle;
    header.editorEnabled = idle;
    // Asking for the original when there is no raw transcript keeps the editor on screen.
    header.showsOriginalText = showOriginal && !state.rawTranscript.isEmpty();
    return header;
}

Notes notes(const MainViewState& state)
{
    const bool idle = state.phase == VoicePhase::idle;
    // A note shows only alongside text. Given one, exactly one of aiNote and detailsAiNote is
    // true, chosen by showsSessionNote.
    const bool noteExists = hasText(state) && !state.aiNote.isEmpty();
    Notes shown;
    shown.aiNote = noteExists && state.showsSessionNote;
    shown.detailsAiNote = noteExists && !state.showsSessionNote;
    shown.contextNote = !state.contextNote.isEmpty();
    // Outside idle, suggestion stays empty and wordChips stays empty. The view then removes the
    // card and hides the chips.
    if (idle)
        shown.suggestion = state.correctionSuggestion;
    if (idle)
        shown.wordChips = state.doubtfulWords;
    shown.translationLink = !state.translationText.isEmpty();
    return shown;
}

QString wordChipHelp(const QString& word)
{
    return QStringLiteral("「") + word + QStringLiteral("」を辞書に登録");
}

ActionBar actionBar(VoicePhase phase, bool isCancelling, const QString& transcript, PolishStyle style)
{
    ActionBar bar;
    const bool recording = phase == VoicePhase::recording;
    bar.recordStops = recording;
    bar.recordTitle = ViewTexts::recordTitle(recording);
    bar.recordEnabled = !isProcessing(phase);
    if (phase == VoicePhase::idle) {
        bar.secondTitle = QStringLiteral("整える");
        bar.secondPolishes = true;
        // Polishing needs text and a style other than verbatim, the raw style.
        bar.secondEnabled = !transcript.isEmpty() && style != PolishStyle::verbatim;
    } else {
        bar.secondTitle = recording ? QStringLiteral("破棄") : QStringLiteral("中止");
        // Cancelling is unavailable during inserting and while a cancel is already under way.
        bar.secondEnabled = phase != VoicePhase::inserting && !isCancelling;
    }
    return bar;
}

bool keepsOriginalAfterPhaseChange(VoicePhase phase, bool showOriginal)
{
    // For example, moving to inserting keeps the original shown, while moving to recording returns
    // the pane to the editor.
    return showOriginal && phase != VoicePhase::preparing && phase != VoicePhase::recording;
}

int canvasMinimumHeight(int available)
{
    // Never below zero: an available height of 40 gives 0.
    return std::max(available - 56, 0);
}

} // namespace parlo::ui
