/*
 * Tests the pure functions that derive what the main window shows from a `MainViewState` and the
 * voice phase. They cover the readiness checklist buttons, the record and second buttons of the
 * action bar, the clock text, the text pane header, the placement of notes, whether the original
 * text stays shown across a phase change, the canvas minimum height and the style picker labels.
 * Most tests are tables of cases, each checked with its name or phase in the failure message.
 */
#include "ui/mainwindow/MainViewPresentation.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::ui;

namespace {

// Sets all four readiness flags. Every other field keeps its default, which leaves the transcript
// empty.
MainViewState readyState()
{
    MainViewState state;
    state.ready = state.microphone = state.accessibility = state.hotkeyReady = true;
    return state;
}

// Every case with any flag false needs the checklist. The prepare button appears when the
// recogniser or the microphone is not ready, and is enabled only in idle. Missing accessibility
// shows only its own button and hides the shortcut check, whatever the shortcut state. The
// shortcut check appears only when accessibility is granted and the shortcut is not registered.
TEST(MainViewPresentation, ReadinessChecklistButtons)
{
    struct Case {
        const char* name;
        bool ready, microphone, accessibility, hotkey;
        VoicePhase phase;
        bool needsCheck;
        ReadinessButtons expected; // prepare, prepareEnabled, checkKey, allowAccessibility
    };
    const Case cases[] = {
        {"everything ready", true, true, true, true, VoicePhase::idle, false, {false, true, false, false}},
        {"recogniser not ready", false, true, true, true, VoicePhase::idle, true, {true, true, false, false}},
        {"prepare is disabled outside idle", false, true, true, true, VoicePhase::recording, true,
            {true, false, false, false}},
        {"ready but microphone undetermined", true, false, true, true, VoicePhase::idle, true, {true, true, false, false}},
        {"shortcut not registered", true, true, true, false, VoicePhase::idle, true, {false, true, true, false}},
        {"no accessibility, whatever the shortcut", true, true, false, false, VoicePhase::idle, true,
            {false, true, false, true}},
        {"no accessibility, shortcut registered", true, true, false, true, VoicePhase::idle, true,
            {false, true, false, true}},
    };
    for (const Case& c : cases) {
        MainViewState state;
        state.ready = c.ready;
        state.microphone = c.microphone;
        state.accessibility = c.accessibility;
        state.hotkeyReady = c.hotkey;
        state.phase = c.phase;
        EXPECT_EQ(needsReadinessCheck(state), c.needsCheck) << c.name;
        EXPECT_EQ(readinessButtons(state), c.expected) << c.name;
    }
}

// In idle, the second button polishes, and only when there is text and the style is not verbatim.
// While recording, the record button stops and the second button discards. In the other busy
// phases the record button is disabled and the second button cancels. Cancelling disables the
// second button in every case, and during inserting it is disabled even without cancelling.
TEST(MainViewPresentation, ActionBarByPhase)
{
    struct Case {
        VoicePhase phase;
        bool cancelling;
        const char* transcript;
        PolishStyle style;
        ActionBar expected; // recordTitle, recordStops, recordEnabled, secondTitle, secondPolishes, secondEnabled
    };
    const QString tryHere = QStringLiteral("ここで録音を試す");
    const Case cases[] = {
        {VoicePhase::idle, false, "本文", PolishStyle::clean, {tryHere, false, true, "整える", true, true}},
        {VoicePhase::idle, false, "", PolishStyle::clean, {tryHere, false, true, "整える", true, false}},
        {VoicePhase::idle, false, "本文", PolishStyle::verbatim, {tryHere, false, true, "整える", true, false}},
        {VoicePhase::preparing, false, "", PolishStyle::clean, {tryHere, false, false, "中止", false, true}},
        {VoicePhase::recording, false, "", PolishStyle::clean, {"録音を終了", true, true, "破棄", false, true}},
        {VoicePhase::recording, true, "", PolishStyle::clean, {"録音を終了", true, true, "破棄", false, false}},
        {VoicePhase::finishing, false, "", PolishStyle::clean, {tryHere, false, false, "中止", false, true}},
        {VoicePhase::polishing, true, "", PolishStyle::clean, {tryHere, false, false, "中止", false, false}},
        {VoicePhase::translating, false, "", PolishStyle::clean, {tryHere, false, false, "中止", false, true}},
        {VoicePhase::inserting, false, "", PolishStyle::clean, {tryHere, false, false, "中止", false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actionBar(c.phase, c.cancelling, QString::fromUtf8(c.transcript), c.style), c.expected)
            << int(c.phase) << " cancelling " << c.cancelling;
}

// Minutes are never folded into hours: 3600 seconds gives 60:00, and seconds are always two
// digits.
TEST(MainViewPresentation, ClockCountsMinutesAndSeconds)
{
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3599, "59:59"}, {3600, "60:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(elapsedClockText(seconds), QString::fromLatin1(text)) << seconds;
}

// The pane header decides which text, editor or original, is shown and copied, and which text
// controls are enabled.
TEST(MainViewPresentation, PaneHeaderButtons)
{
    MainViewState state = readyState();
    state.rawTranscript = QStringLiteral("げんぶん");
    state.hasVisibleOriginal = true;

    // The editor is shown and empty: nothing to copy, even though the original has text.
    PaneHeader header = paneHeader(state, false);
    EXPECT_FALSE(header.copyEnabled);
    EXPECT_TRUE(header.clearEnabled);
    EXPECT_TRUE(header.showsOriginalButtons);
    EXPECT_EQ(header.title, QStringLiteral("入力する文章"));
    EXPECT_EQ(header.toggleTitle, QStringLiteral("原文を見る"));
    // The original is shown: it is what gets copied.
    header = paneHeader(state, true);
    EXPECT_TRUE(header.copyEnabled);
    EXPECT_TRUE(header.showsOriginalText);
    EXPECT_EQ(header.title, QStringLiteral("原文"));
    EXPECT_EQ(header.toggleTitle, QStringLiteral("整文結果"));

    // Asking for an original that does not exist shows the editor.
    state.rawTranscript.clear();
    state.transcript = QStringLiteral(" ");
    state.hasVisibleTranscript = state.hasVisibleOriginal = true;
    header = paneHeader(state, true);
    EXPECT_FALSE(header.showsOriginalText);
    EXPECT_FALSE(header.showsOriginalButtons);
    EXPECT_TRUE(header.copyEnabled);
    // Any text, even a space, rules the sample out.
    EXPECT_FALSE(header.sampleEnabled);

    // Outside idle every text control is disabled.
    state.phase = VoicePhase::finishing;
    state.rawTranscript = QStringLiteral("げんぶん");
    header = paneHeader(state, true);
    EXPECT_FALSE(header.copyEnabled || header.clearEnabled || header.revertEnabled || header.pickerEnabled
                 || header.editorEnabled || header.sampleEnabled);
    EXPECT_TRUE(header.showsOriginalButtons); // the toggle stays usable
}

// Notes are placed by where the state says they belong, and the current phase decides which of
// them are shown.
TEST(MainViewPresentation, NotesShowWhatMattersWhereItBelongs)
{
    MainViewState state = readyState();
    EXPECT_EQ(notes(state), Notes{}); // nothing at all: the details follow the text pane

    // With `showsSessionNote` the note sits by the text. Without it, the note moves into the
    // details, but only while there is a transcript.
    state.transcript = QStringLiteral("本文");
    state.aiNote = QStringLiteral("原文に戻しました。");
    state.showsSessionNote = true;
    Notes shown = notes(state);
    EXPECT_TRUE(shown.aiNote);
    EXPECT_FALSE(shown.detailsAiNote);
    state.showsSessionNote = false;
    shown = notes(state);
    EXPECT_FALSE(shown.aiNote);
    EXPECT_TRUE(shown.detailsAiNote);
    // Without any text the note has nothing to be about.
    state.transcript.clear();
    EXPECT_FALSE(notes(state).detailsAiNote);

    state.doubtfulWords = {QStringLiteral("議事録")};
    state.correctionSuggestion = CorrectionLearner::Suggestion{QStringLiteral("ぎじろく"), QStringLiteral("議事録")};
    state.translationText = QStringLiteral("翻訳");
    state.contextNote = QStringLiteral("画面の文字を参考にしました。");
    shown = notes(state);
    EXPECT_EQ(shown.wordChips, state.doubtfulWords);
    EXPECT_EQ(shown.suggestion, state.correctionSuggestion);
    EXPECT_TRUE(shown.translationLink && shown.contextNote);
    // A session hides the card and the chips, not the link or the context.
    state.phase = VoicePhase::recording;
    shown = notes(state);
    EXPECT_TRUE(shown.wordChips.isEmpty());
    EXPECT_FALSE(shown.suggestion);
    EXPECT_TRUE(shown.translationLink && shown.contextNote);

    EXPECT_EQ(wordChipHelp(QStringLiteral("議事録")), QStringLiteral("「議事録」を辞書に登録"));
}

// The original stays shown after a phase change only if it was shown before and the new phase is
// not preparing or recording.
TEST(MainViewPresentation, NewSessionReturnsToTheEditor)
{
    for (VoicePhase phase : allVoicePhases) {
        const bool newSession = phase == VoicePhase::preparing || phase == VoicePhase::recording;
        EXPECT_EQ(keepsOriginalAfterPhaseChange(phase, true), !newSession) << int(phase);
        EXPECT_FALSE(keepsOriginalAfterPhaseChange(phase, false));
    }
}

// The canvas minimum height is the given height less 56, clamped at 0: 600 gives 544, and both 56
// and 20 give 0.
TEST(MainViewPresentation, CanvasMinimumNeverNegative)
{
    EXPECT_EQ(canvasMinimumHeight(600), 544);
    EXPECT_EQ(canvasMinimumHeight(56), 0);
    EXPECT_EQ(canvasMinimumHeight(20), 0);
}

// The picker offers `pickerStyles` in their declared order, each with its label.
TEST(MainViewPresentation, PickerOffersThreeStyles)
{
    QStringList labels;
    for (PolishStyle style : pickerStyles)
        labels << pickerLabel(style);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("自然な文章"), QStringLiteral("箇条書き"), QStringLiteral("そのまま")}));
}

} // namespace
