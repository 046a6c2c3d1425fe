#pragma once

#include "correction/CorrectionLearner.h"
#include "polishing/PolishStyle.h"
#include "session/VoicePhase.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace parlo::ui {

// The model values the dictation screen shows, read afresh at every change.
struct MainViewState {
    VoicePhase phase = VoicePhase::idle;
    bool isCancelling = false;
    // Readiness.
    bool ready = false; // the recogniser is prepared
    bool microphone = false; // access is authorised
    bool accessibility = false;
    bool hotkeyReady = false;
    // Shortcut reminder.
    QString shortcutLabel;
    QString recordingModeHint;
    // Status line.
    QString status;
    int elapsed = 0; // whole seconds recorded
    // Text and notes.
    PolishStyle style = PolishStyle::clean;
    QString transcript;
    QString rawTranscript;
    QString aiNote;
    QString contextNote;
    QStringList doubtfulWords;
    std::optional<CorrectionLearner::Suggestion> correctionSuggestion;
    QString translationText;
    bool showsSessionNote = false; // the AI note matters enough for the notes block
    // The model's visibleText is not empty, with the original shown and without.
    bool hasVisibleOriginal = false;
    bool hasVisibleTranscript = false;

    bool operator==(const MainViewState&) const = default;
};

// Something for voice input is missing: the recogniser, the microphone, Accessibility
// or the shortcut.
bool needsReadinessCheck(const MainViewState& state);
// A session is under way that is not a recording.
bool isProcessing(VoicePhase phase);
// There is a transcript or an original text.
bool hasText(const MainViewState& state);

// The buttons of the readiness row ("状態を更新" is always there).
struct ReadinessButtons {
    bool prepare = false; // "音声入力を準備"
    bool prepareEnabled = false;
    bool checkKey = false; // "キーを確認"
    bool allowAccessibility = false; // "文字入力を許可"

    bool operator==(const ReadinessButtons&) const = default;
};
ReadinessButtons readinessButtons(const MainViewState& state);
// Whether the readiness row explains by hand how to turn the accessibility bus on: after
// "文字入力を許可" opened nothing, until accessibility is there.
bool showsAccessibilityHowTo(const MainViewState& state, bool requestOpenedNothing);

// The styles the main picker offers, in order, and their segment labels.
inline constexpr std::array<PolishStyle, 3> pickerStyles{PolishStyle::clean, PolishStyle::bullets,
                                                         PolishStyle::verbatim};
QString pickerLabel(PolishStyle style);

// The recording clock: minutes and two-digit seconds ("0:00", "59:59", "60:00").
QString elapsedClockText(int elapsedSeconds);

// The header of the text pane and its small buttons.
struct PaneHeader {
    QString title; // "原文" or "入力する文章"
    bool showsOriginalButtons = false; // the toggle and "原文に戻す"
    QString toggleTitle; // "整文結果" or "原文を見る"
    bool revertEnabled = false;
    bool copyEnabled = false;
    bool clearEnabled = false;
    bool sampleEnabled = false; // "例文で試す" above the picker
    bool pickerEnabled = false;
    bool editorEnabled = false;
    bool showsOriginalText = false; // the pane shows the original instead of the editor

    bool operator==(const PaneHeader&) const = default;
};
PaneHeader paneHeader(const MainViewState& state, bool showOriginal);

// Which notes the bottom column shows.
struct Notes {
    bool aiNote = false; // in the notes block, in the warning colour
    bool contextNote = false;
    std::optional<CorrectionLearner::Suggestion> suggestion;
    QStringList wordChips;
    bool translationLink = false;
    bool detailsAiNote = false; // among the processing details instead

    bool operator==(const Notes&) const = default;
};
Notes notes(const MainViewState& state);
// The tool tip of a word chip.
QString wordChipHelp(const QString& word);

// The action bar by phase.
struct ActionBar {
    QString recordTitle; // "録音を終了" or "ここで録音を試す"
    bool recordStops = false; // the stop symbol instead of the microphone
    bool recordEnabled = false;
    QString secondTitle; // "整える", "破棄" or "中止"
    bool secondPolishes = false; // "整える" (idle) rather than a cancel
    bool secondEnabled = false;

    bool operator==(const ActionBar&) const = default;
};
ActionBar actionBar(VoicePhase phase, bool isCancelling, const QString& transcript, PolishStyle style);

// Whether the pane keeps showing the original once the phase moved to `phase`: a new
// session (preparing, recording) returns to the editor.
bool keepsOriginalAfterPhaseChange(VoicePhase phase, bool showOriginal);

// The minimum height of the canvas in a scrolling area `available` high.
int canvasMinimumHeight(int available);

} // namespace parlo::ui
