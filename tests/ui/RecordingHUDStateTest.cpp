/*
 * Tests the state object behind the recording HUD on its own, with no widget: the status text and
 * symbol it derives for each voice phase and flag, the symbol's tint and motion, the elapsed
 * clock, which hints show, the preview text, polish progress and how the card width settles. The
 * helpers `inPhase` and `lingering` build base states. Small lambdas adjust a copy of those states
 * before each test reads the derived getters. Table rows pin down which flag wins when several are
 * set at once.
 */
#include "ui/hud/RecordingHUDState.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// Every phase except idle is marked shown. The stop hint and microphone name are filled so getters
// that show hints have text to work with.
RecordingHUDState inPhase(VoicePhase phase)
{
    RecordingHUDState state;
    state.phase = phase;
    state.isShown = phase != VoicePhase::idle;
    state.stopHint = u"Ctrl+Alt+Space で終了"_s;
    state.activeMicrophoneName = u"内蔵マイク"_s;
    return state;
}

// Builds an idle state that is still shown, like a take that has ended while its outcome stays on
// screen. `pasted` picks success or failure of the paste. In the table, any nonzero `gap` (1.5 and
// 0.1 alike) turns the outcome into a warning row, and a gap of 0 does not.
RecordingHUDState lingering(bool pasted, double gap)
{
    RecordingHUDState state = inPhase(VoicePhase::idle);
    state.isLingering = true;
    state.isShown = true;
    state.lastPasteSucceeded = pasted;
    state.microphoneGap = gap;
    state.transcript = u"こんにちは。"_s;
    return state;
}

struct StatusRow {
    RecordingHUDState state;
    const char16_t* status;
    Symbol symbol;
};

// The rows encode precedence. A lingering outcome beats a busy notice, and a busy notice beats
// cancelling. Cancelling beats the interruption text, but while recording the symbol stays the
// waveform. Interruption counts only while recording.
TEST(RecordingHUDState, StatusAndSymbolTables)
{
    // Each helper takes the state by value and returns the changed copy, so they nest, as in
    // `busy(cancelling(inPhase(...)))`.
    auto busy = [](RecordingHUDState state) {
        state.busyNotice = u"処理中です"_s;
        return state;
    };
    auto cancelling = [](RecordingHUDState state) {
        state.isCancelling = true;
        return state;
    };
    auto interrupted = [](RecordingHUDState state) {
        state.microphoneReadingInterrupted = true;
        return state;
    };
    const std::vector<StatusRow> rows{
        {lingering(true, 1.5), u"入力しました（途中でマイクの音声が途切れました）", Symbol::warningTriangle},
        {lingering(true, 0), u"入力しました", Symbol::checkmark},
        {lingering(false, 0.1), u"文章ができました（未入力・途中でマイクの音声が途切れました）", Symbol::warningTriangle},
        {lingering(false, 0), u"文章ができました（未入力）", Symbol::document},
        {busy(lingering(true, 0)), u"入力しました", Symbol::checkmark}, // never over the outcome
        {busy(cancelling(inPhase(VoicePhase::preparing))), u"処理中です", Symbol::ellipsis},
        {cancelling(inPhase(VoicePhase::finishing)), u"中止しています…", Symbol::ellipsis},
        {inPhase(VoicePhase::idle), u"待機中", Symbol::ellipsis},
        {inPhase(VoicePhase::preparing), u"録音の準備中…", Symbol::ellipsis},
        {interrupted(inPhase(VoicePhase::recording)), u"マイクの音声が途切れています", Symbol::warningTriangle},
        {cancelling(interrupted(inPhase(VoicePhase::recording))), u"中止しています…", Symbol::waveform},
        {inPhase(VoicePhase::recording), u"録音中", Symbol::waveform},
        {inPhase(VoicePhase::finishing), u"文字起こし中…", Symbol::ellipsis},
        {interrupted(inPhase(VoicePhase::finishing)), u"文字起こし中…", Symbol::ellipsis}, // only while recording
        {inPhase(VoicePhase::polishing), u"文章を整えています…", Symbol::ellipsis},
        {inPhase(VoicePhase::translating), u"翻訳中…", Symbol::ellipsis},
        {inPhase(VoicePhase::inserting), u"入力欄に貼り付け中…", Symbol::ellipsis},
    };
    // The row index goes into each failure message, so a failing row can be found in the table.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].state.statusText(), QString::fromUtf16(rows[i].status)) << "row " << i;
        EXPECT_EQ(rows[i].state.symbol(), rows[i].symbol) << "row " << i;
    }
}

// While recording the tint is red and the symbol animates. An interruption turns it orange and
// still, but the recording hints stay. A lingering outcome is mint after a paste with no gap, and
// orange with a gap of 2.
TEST(RecordingHUDState, SymbolTintAndMotion)
{
    RecordingHUDState recording = inPhase(VoicePhase::recording);
    EXPECT_EQ(recording.symbolTint(), RecordingHUDState::Tint::red);
    EXPECT_TRUE(recording.symbolAnimates());
    recording.microphoneReadingInterrupted = true;
    EXPECT_EQ(recording.symbolTint(), RecordingHUDState::Tint::orange);
    EXPECT_FALSE(recording.symbolAnimates());
    EXPECT_TRUE(recording.showsRecordingHints()); // still shown while interrupted

    EXPECT_EQ(inPhase(VoicePhase::polishing).symbolTint(), RecordingHUDState::Tint::mint);
    EXPECT_TRUE(inPhase(VoicePhase::inserting).symbolAnimates());
    EXPECT_FALSE(inPhase(VoicePhase::idle).symbolAnimates());
    EXPECT_FALSE(lingering(true, 0).symbolAnimates());
    EXPECT_EQ(lingering(true, 0).symbolTint(), RecordingHUDState::Tint::mint);
    EXPECT_EQ(lingering(false, 2).symbolTint(), RecordingHUDState::Tint::orange);
}

// Minutes do not roll over into hours: 3725 s is 62 min 5 s, giving "62:05". The elapsed text is
// empty while cancelling, while finishing, and while an earlier outcome lingers even if the phase
// is recording.
TEST(RecordingHUDState, ElapsedClock)
{
    EXPECT_EQ(formatElapsed(0), u"0:00"_s);
    EXPECT_EQ(formatElapsed(75), u"1:15"_s);
    EXPECT_EQ(formatElapsed(600), u"10:00"_s);
    EXPECT_EQ(formatElapsed(3725), u"62:05"_s);

    RecordingHUDState state = inPhase(VoicePhase::recording);
    state.elapsed = 3725;
    EXPECT_EQ(state.elapsedText(), u"62:05"_s);
    state.isCancelling = true;
    EXPECT_EQ(state.elapsedText(), QString());
    state = inPhase(VoicePhase::finishing);
    state.elapsed = 75;
    EXPECT_EQ(state.elapsedText(), QString());
    state = lingering(true, 0);
    state.phase = VoicePhase::recording; // a new recording while the outcome still shows
    EXPECT_EQ(state.elapsedText(), QString());
}

// Runs every phase through both hint getters and compares the full lists, so a hint appearing in
// an extra phase also fails. Cancelling hides the cancel hint even in a phase that has one.
TEST(RecordingHUDState, HintsByPhase)
{
    std::vector<VoicePhase> withCancelHint;
    std::vector<VoicePhase> withRecordingHints;
    for (VoicePhase phase : allVoicePhases) {
        if (inPhase(phase).showsCancelHint())
            withCancelHint.push_back(phase);
        if (inPhase(phase).showsRecordingHints())
            withRecordingHints.push_back(phase);
    }
    EXPECT_EQ(withCancelHint, (std::vector{VoicePhase::preparing, VoicePhase::finishing, VoicePhase::polishing,
                                  VoicePhase::translating}));
    EXPECT_EQ(withRecordingHints, std::vector{VoicePhase::recording});
    RecordingHUDState cancelling = inPhase(VoicePhase::polishing);
    cancelling.isCancelling = true;
    EXPECT_FALSE(cancelling.showsCancelHint());
}

// The preview is the trimmed transcript. The recogniser preview wins only while finishing, and
// translating shows nothing. Whitespace-only text, including the ideographic space U+3000, counts
// as empty. `hudShowsText` false suppresses the preview in any phase.
TEST(RecordingHUDState, PreviewText)
{
    RecordingHUDState state = inPhase(VoicePhase::finishing);
    state.transcript = u"  途中の文  \n"_s;
    EXPECT_EQ(state.previewText(), u"途中の文"_s); // empty recogniser preview falls back
    state.recognitionPreview = u"認識中の文"_s;
    EXPECT_EQ(state.previewText(), u"認識中の文"_s);
    state.phase = VoicePhase::polishing;
    EXPECT_EQ(state.previewText(), u"途中の文"_s); // the recogniser preview only while finishing
    state.phase = VoicePhase::translating;
    EXPECT_EQ(state.previewText(), QString());
    state.phase = VoicePhase::recording;
    state.transcript = u" \n\u3000\t"_s;
    EXPECT_EQ(state.previewText(), QString());
    state.transcript = u"話した言葉"_s;
    state.hudShowsText = false;
    EXPECT_EQ(state.previewText(), QString());

    // Idle, the box holds the previous or typed text: only a take that ended with it
    // shows it (lingering), never a start that failed (a busy notice).
    state.hudShowsText = true;
    state.phase = VoicePhase::idle;
    state.busyNotice = u"利用できるマイクがありません。"_s;
    EXPECT_EQ(state.previewText(), QString());
    state.busyNotice.clear();
    state.isLingering = true;
    EXPECT_EQ(state.previewText(), u"話した言葉"_s);
}

// Progress counts characters as the reader sees them: 👍🏽 spans several UTF-16 units but counts as
// one, so "👍🏽と書" gives 3. A preview longer than the transcript is capped at the transcript's 7.
// Outside polishing, progress is 0.
TEST(RecordingHUDState, PolishProgressAndAnimation)
{
    RecordingHUDState state = inPhase(VoicePhase::polishing);
    state.transcript = u"👍🏽と書きました"_s; // 7 characters
    state.polishPreview = u"👍🏽と書"_s;
    EXPECT_EQ(state.polishProgress(), 3);
    state.polishPreview = u"👍🏽と書きました。追記"_s;
    EXPECT_EQ(state.polishProgress(), 7);
    state.phase = VoicePhase::finishing;
    EXPECT_EQ(state.polishProgress(), 0);
    EXPECT_EQ(state.contentAnimationResponse(), 0.45);
    EXPECT_EQ(inPhase(VoicePhase::recording).contentAnimationResponse(), 0.12);
    EXPECT_EQ(inPhase(VoicePhase::preparing).contentAnimationResponse(), 0.12);
}

// Trace of the widths: 300 gives 300, 420 gives 420, and 380 keeps 420. 650 is capped to 600, and
// 200 keeps 600. When the last argument is false, the previous width comes back unchanged.
TEST(RecordingHUDState, WidthSettlesUpwardsWithinASession)
{
    double settled = 0;
    for (double measured : {300.0, 420.0, 380.0, 650.0, 200.0})
        settled = settledCardWidth(settled, measured, true);
    EXPECT_EQ(settled, 600);
    EXPECT_EQ(settledCardWidth(450, 500, false), 450); // nothing while inactive
    EXPECT_TRUE(lingering(false, 0).isActive());
    EXPECT_FALSE(inPhase(VoicePhase::idle).isActive());
    EXPECT_FALSE(lingering(false, 0).isWorking());
    EXPECT_FALSE(inPhase(VoicePhase::recording).isWorking());
    EXPECT_TRUE(inPhase(VoicePhase::inserting).isWorking());
}

} // namespace
