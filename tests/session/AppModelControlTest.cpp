/*
 * Tests AppModel's control of a voice take: what hotkey presses, releases, toggleRecording and
 * cancelOperation do in each VoicePhase, which busy notice a refused press shows and for how long,
 * and the path from press to paste. Other tests cover the five-minute limit, the bounds of the
 * remembered input gain, failed starts, microphone fallback notes and reading the front window.
 * The Control fixture builds on SessionFixture. Its fake apple recogniser's holding flag and
 * release() pause work mid-phase, so a test can act while a phase is under way and then let it
 * finish.
 */
#include "SessionFixture.h"

#include "core/OneShot.h"
#include "recognition/DictationError.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Shared expected text of a refusal while finishing, polishing or inserting, and of a press
// deferred while Fn is held.
const QString processingNotice = u"前の文章を処理中です。終わってからもう一度押してください"_s;

// Every test uses the apple recogniser, already prepared, with a focused field, so a take started
// from the shortcut has a target to paste into.
struct Control : test::SessionFixture, ::testing::Test {
    Control()
    {
        defaults.set("recognitionModel", "apple");
        apple->prepared = true;
        focusedField = field();
    }

    // Reuses the model already built by the test when there is one, so several takes in one test
    // share state and settings; otherwise it builds one first.
    AppModel& recording(bool fromHotkey = true)
    {
        AppModel& model = this->model ? *this->model : build();
        model.toggleRecording(fromHotkey);
        EXPECT_TRUE(reaches(VoicePhase::recording));
        return model;
    }
};

// Each row sets a mode and shortcut, puts a fresh model in row.phase, presses once and checks the
// phase and beeps. For example, "hold refuses at once" beeps on the press in finishing, while with
// Fn held that refusal beep waits for the release.
TEST_F(Control, PressesActByModeShortcutAndPhase)
{
    struct Row {
        const char* name;
        RecordingMode mode;
        HotKeyShortcut shortcut;
        VoicePhase phase;
        bool holdSession;
        VoicePhase after;
        int beeps;
        bool deferred;
    };
    using enum VoicePhase;
    const Row rows[] = {
        {"held Fn leaves a screen session alone", RecordingMode::hold, HotKeyShortcut::function, recording, false,
         recording, 0, false},
        {"a second press finishes", RecordingMode::toggle, HotKeyShortcut::controlOptionSpace, recording, false,
         finishing, 0, false},
        {"toggle starts", RecordingMode::toggle, HotKeyShortcut::controlOptionSpace, idle, false, preparing, 0, false},
        {"hold starts", RecordingMode::hold, HotKeyShortcut::controlOptionSpace, idle, false, preparing, 0, false},
        {"hold ignores its own session", RecordingMode::hold, HotKeyShortcut::controlOptionSpace, recording, true,
         recording, 0, false},
        {"held Fn refuses at release", RecordingMode::hold, HotKeyShortcut::function, finishing, false, finishing, 0,
         true},
        {"hold refuses at once", RecordingMode::hold, HotKeyShortcut::controlOptionSpace, finishing, false, finishing,
         1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppModel& model = build();
        model.recordingMode.set(row.mode);
        model.shortcut.set(row.shortcut);
        // The row's phase is reached through a hotkey press, so the session belongs to the held
        // key, instead of being entered directly.
        if (row.holdSession) { // a session the held key started
            model.handleHotkeyPress();
            ASSERT_TRUE(reaches(row.phase));
        } else {
            ASSERT_TRUE(enter(row.phase));
        }
        // Beeps are reset here so that only this press and the release below are counted.
        beeps = 0;
        model.handleHotkeyPress();
        EXPECT_EQ(model.phase.get(), row.after);
        EXPECT_EQ(beeps, row.beeps);
        // Only rows that start idle begin a take, so only they have a stop hint and a recording
        // phase to check.
        if (row.phase == idle) {
            // A held-key session ends at the key's release.
            EXPECT_EQ(model.stopHint() == u"キーを離すと終了"_s, row.mode == RecordingMode::hold);
            EXPECT_EQ(model.acceptsHotkeyCancel(), row.mode == RecordingMode::hold);
            // Started from a shortcut: the take is for the focused field.
            ASSERT_TRUE(reaches(recording));
            EXPECT_EQ(model.status.get(), u"テキストエディタ に入力します。"_s + model.stopHint() + u"。"_s);
        }
        // The release refuses a press deferred while the Fn key was held, and only that.
        model.handleHotkeyRelease();
        EXPECT_EQ(beeps, row.beeps + (row.deferred ? 1 : 0));
        if (row.deferred) {
            EXPECT_EQ(model.busyNotice.get(), processingNotice);
        }
        // Each row ends back at idle so that no take is left running behind the next row.
        model.cancelOperation();
        ASSERT_TRUE(reaches(VoicePhase::idle));
    }
}

// The first loop releases the key while the held recogniser is still preparing. After the
// recogniser is released, hold mode goes straight to finishing while toggle mode records.
TEST_F(Control, ReleasesAndTogglesByPhase)
{
    // A held-key session released while still preparing stops as soon as it records;
    // the release of the key does not stop another session.
    for (const RecordingMode mode : {RecordingMode::hold, RecordingMode::toggle}) {
        SCOPED_TRACE(static_cast<int>(mode));
        AppModel& model = build();
        model.recordingMode.set(mode);
        apple->holding = true;
        model.handleHotkeyPress();
        settle();
        ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
        model.handleHotkeyRelease();
        apple->release();
        ASSERT_TRUE(test::runUntil([&] { return model.phase.get() != VoicePhase::preparing; }));
        EXPECT_EQ(model.phase.get(), mode == RecordingMode::hold ? VoicePhase::finishing : VoicePhase::recording);
        model.cancelOperation();
        ASSERT_TRUE(reaches(VoicePhase::idle));
    }

    // Each row presses through toggleRecording(true) in a busy phase. The preparing row with
    // sessionStart is the take's own start, which takes the press as a stop request instead of
    // refusing it.
    struct Row {
        VoicePhase phase;
        bool sessionStart;
        QString notice; // empty: no refusal
    };
    const Row rows[] = {
        {VoicePhase::preparing, true, {}},
        {VoicePhase::preparing, false, u"音声認識を準備しています…\n準備が終わってから、もう一度押してください"_s},
        {VoicePhase::finishing, false, processingNotice},
        {VoicePhase::polishing, false, processingNotice},
        {VoicePhase::inserting, false, processingNotice},
        {VoicePhase::translating, false, u"翻訳中です。終わってからもう一度押してください"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.phase));
        AppModel& model = build();
        if (row.phase == VoicePhase::preparing) {
            // A session start, or a model preparation.
            apple->holding = true;
            // A prepared recogniser makes preparing a session start; an unprepared one with
            // prepareRecognizer makes it a model preparation.
            apple->prepared = row.sessionStart;
            if (row.sessionStart)
                model.toggleRecording(false);
            else
                model.prepareRecognizer();
            settle();
            ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
        } else {
            ASSERT_TRUE(enter(row.phase));
        }
        model.toggleRecording(true);
        EXPECT_EQ(model.busyNotice.get(), row.notice);
        if (row.phase == VoicePhase::preparing) {
            // Only the session being started is asked to stop as soon as it records.
            apple->release();
            ASSERT_TRUE(test::runUntil([&] { return model.phase.get() != VoicePhase::preparing; }));
            // Finishing follows exactly when no notice was shown, that is only for the
            // session-start row.
            EXPECT_EQ(model.phase.get() == VoicePhase::finishing, row.notice.isEmpty());
            ASSERT_TRUE(reaches(VoicePhase::idle));
        } else {
            EXPECT_EQ(model.phase.get(), row.phase);
            // The refused press left the work under way alone; it ends as usual.
            apple->release();
            // When the fixture holds the paste, it is released so that the inserting row can reach
            // idle.
            if (holdsPaste)
                releasePaste();
            ASSERT_TRUE(enter(VoicePhase::idle));
        }
        apple->prepared = true;
    }
    // A model download says how far it has come, not to wait "a moment".
    {
        AppModel& model = build();
        apple->holding = true;
        apple->prepared = false;
        model.prepareRecognizer();
        settle();
        // The recogniser's progress text becomes the notice's first line, ahead of the line asking
        // to press again later.
        apple->status(u"Whisper large-v3（省メモリ版）を取得中（初回のみ）… 0.12/1.18GB"_s);
        model.toggleRecording(true);
        EXPECT_EQ(model.busyNotice.get(),
                  u"Whisper large-v3（省メモリ版）を取得中（初回のみ）… 0.12/1.18GB\n"
                  u"準備が終わってから、もう一度押してください"_s);
        apple->release();
        ASSERT_TRUE(reaches(VoicePhase::idle));
        apple->prepared = true;
    }
    AppModel& model = *this->model;
    ASSERT_TRUE(enter(VoicePhase::translating));
    // With isCancelling set, the cancelling notice wins over the one the translating phase would
    // give.
    model.isCancelling.set(true);
    model.toggleRecording(false);
    EXPECT_EQ(model.busyNotice.get(), u"中止しています。終わってからもう一度押してください"_s);
}

// A refusal notice lasts 1.5 s: it is still shown at 1.4 s and gone at 1.6 s. visualStateChanged
// fires once when it appears and once when it clears; reaching idle clears it before its time.
TEST_F(Control, BusyNoticeClearsAfterItsTimeOrAtIdle)
{
    AppModel& model = build();
    ASSERT_TRUE(enter(VoicePhase::finishing));
    QSignalSpy visualChanges(&model, &AppModel::visualStateChanged);
    model.handleHotkeyPress(); // refused while the text is finished
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(visualChanges.count(), 1);
    // A short refusal: 1.5 s.
    after(core::seconds(1.4));
    EXPECT_EQ(model.busyNotice.get(), processingNotice);
    after(core::seconds(0.2));
    EXPECT_EQ(model.busyNotice.get(), QString());
    EXPECT_EQ(visualChanges.count(), 2);

    model.handleHotkeyPress();
    after(core::seconds(0.5));
    EXPECT_EQ(model.busyNotice.get(), processingNotice);
    ASSERT_TRUE(enter(VoicePhase::idle));
    EXPECT_EQ(model.busyNotice.get(), QString());
}

// Elapsed counts whole seconds, so 3.5 s gives 3. The raw transcript keeps the surrounding spaces
// and newline, while the pasted text is trimmed and gains its end mark.
TEST_F(Control, DictationFromPressToPaste)
{
    AppModel& model = build();
    QSignalSpy visualChanges(&model, &AppModel::visualStateChanged);
    apple->finishResult = u"  明日の会議は十時からです\n"_s;
    model.handleHotkeyPress();
    EXPECT_EQ(model.phase.get(), VoicePhase::preparing);
    EXPECT_EQ(capturedWithSurrounding, QList<bool>{false});
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(model.status.get(), u"テキストエディタ に入力します。Ctrl+Alt+Space で終了。"_s);
    EXPECT_TRUE(model.ready.get());

    after(core::seconds(3.5));
    EXPECT_EQ(model.elapsed.get(), 3);
    apple->update(u"明日の会議は"_s);
    EXPECT_EQ(model.transcript.get(), u"明日の会議は"_s);

    model.handleHotkeyPress();
    EXPECT_EQ(model.phase.get(), VoicePhase::finishing);
    EXPECT_EQ(model.status.get(), u"文字起こしを確定しています…"_s);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    // A short polite sentence gets its end mark by rule.
    EXPECT_EQ(pastedTexts, QStringList{u"明日の会議は十時からです。"_s});
    EXPECT_EQ(model.transcript.get(), u"明日の会議は十時からです。"_s);
    EXPECT_EQ(model.rawTranscript.get(), u"  明日の会議は十時からです\n"_s);
    EXPECT_TRUE(model.lastPasteSucceeded.get());
    EXPECT_EQ(model.status.get(), u"テキストエディタ へ貼り付け操作を行いました。原文も確認できます。"_s);
    EXPECT_EQ(model.lastRecognitionModel.get(), SpeechRecognitionModel::apple);
    EXPECT_TRUE(model.processingSeconds.get().has_value());
    EXPECT_GE(visualChanges.count(), 4);

    // A refused paste keeps the text for copying.
    pasteSucceeds = false;
    recording();
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_FALSE(model.lastPasteSucceeded.get());
    EXPECT_EQ(model.status.get(), u"入力先が変わったか、入力できませんでした。「コピー」で貼り付けられます。"_s);
}

// Only a take started by the shortcut, with automatic paste on and a focused field, reads the
// clipboard ahead; each case cancels back to idle.
TEST_F(Control, TheClipboardIsReadAheadOnlyForAPasteThatMayFollow)
{
    int prefetches = 0;
    desktop.prefetchClipboard = [&] { ++prefetches; };
    AppModel& model = build();
    struct Case {
        const char* name;
        bool fromHotkey;
        bool autoPaste;
        bool target;
        int prefetches;
    };
    const Case cases[] = {
        {"into a field by the shortcut", true, true, true, 1},
        {"no automatic paste", true, false, true, 0},
        {"no field", true, true, false, 0},
        {"from Parlo's own window", false, true, true, 0},
    };
    for (const Case& c : cases) {
        prefetches = 0;
        model.autoPaste.set(c.autoPaste);
        // An empty optional means no focused field is found for the take.
        focusedField = c.target ? std::optional<InsertionTarget>(field()) : std::nullopt;
        recording(c.fromHotkey);
        EXPECT_EQ(prefetches, c.prefetches) << c.name;
        model.cancelOperation();
        ASSERT_TRUE(reaches(VoicePhase::idle)) << c.name;
    }
}

// A second press while the recogniser is still starting is a stop request, not a refusal, so there
// is no beep. Once the recogniser answers, the take goes straight to finishing and its clock never
// counts.
TEST_F(Control, StopAskedWhilePreparingFinishesAsSoonAsItRecords)
{
    AppModel& model = build();
    apple->holding = true;
    model.handleHotkeyPress();
    // The test waits until the fake's last call is "start", so that the second press lands during
    // the start.
    ASSERT_TRUE(test::runUntil([&] { return !apple->calls.empty() && apple->calls.back() == "start"; }));
    model.handleHotkeyPress(); // the session being started: stop when ready
    EXPECT_EQ(model.phase.get(), VoicePhase::preparing);
    EXPECT_EQ(beeps, 0);
    apple->release();
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() != VoicePhase::preparing; }));
    EXPECT_EQ(model.phase.get(), VoicePhase::finishing);
    after(core::seconds(3)); // no recording clock counts meanwhile
    EXPECT_EQ(model.elapsed.get(), 0);
    ASSERT_TRUE(reaches(VoicePhase::idle));
}

// The take is still recording at 299.5 s; by 300.5 s elapsed stops at 300 and the take ends. The
// text is kept on screen but nothing is pasted.
TEST_F(Control, FiveMinutesEndTheRecordingAndKeepTheText)
{
    AppModel& model = recording();
    after(core::seconds(299.5));
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);
    after(core::seconds(1));
    EXPECT_EQ(model.elapsed.get(), 300);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(pastedTexts.isEmpty());
    EXPECT_EQ(model.transcript.get(), u"認識結果"_s);
    EXPECT_EQ(model.status.get(), u"文章ができました。「コピー」で入力欄に貼り付けられます。"_s);
}

// Each row reaches an abortable phase, cancels twice and then releases the held work late.
// Finishing and polishing keep the text from before the phase, a recording keeps nothing, and
// translating keeps the transcript but clears the translation.
TEST_F(Control, CancellingEachAbortablePhase)
{
    struct Row {
        const char* name;
        std::function<void(AppModel&)> reach;
        QString outcome;
        QString transcript;
        QString rawTranscript;
    };
    const Row rows[] = {
        {"a session start",
         [this](AppModel& model) {
             apple->holding = true;
             model.toggleRecording(true);
         },
         u"録音を取り消しました。"_s,
         {},
         {}},
        {"a model preparation",
         [this](AppModel& model) {
             apple->prepared = false;
             apple->holding = true;
             model.prepareRecognizer();
         },
         u"モデルの準備を中止しました。"_s,
         {},
         {}},
        {"a recording",
         [this](AppModel& model) {
             recording();
             apple->update(u"破棄する文"_s);
         },
         u"録音を破棄しました。"_s,
         {},
         {}},
        {"finishing",
         [this](AppModel& model) {
             recording();
             apple->update(u"途中まで"_s);
             apple->holding = true;
             model.toggleRecording(false);
         },
         u"処理を中止し、原文を残しました。"_s, u"途中まで"_s, u"途中まで"_s},
        {"polishing",
         [this](AppModel& model) {
             model.transcript.set(u"原文"_s);
             // Polishing takes the transcript set just before as its source; the later text stands
             // for the polish in progress, which the cancel discards.
             ASSERT_TRUE(enter(VoicePhase::polishing)); // the typed text "原文"
             model.transcript.set(u"整えている文"_s);
         },
         u"処理を中止し、原文を残しました。"_s, u"原文"_s, u"原文"_s},
        {"translating",
         [this](AppModel& model) {
             model.transcript.set(u"前の文"_s);
             ASSERT_TRUE(enter(VoicePhase::translating));
             model.translationText.set(u"訳"_s);
         },
         u"翻訳を中止しました。"_s,
         u"前の文"_s,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppModel& model = build();
        row.reach(model);
        settle();
        // The first cancel moves the phase to finishing with isCancelling set until the work
        // unwinds.
        model.cancelOperation(); // the work under way becomes stale
        EXPECT_EQ(model.phase.get(), VoicePhase::finishing);
        EXPECT_EQ(model.status.get(), u"処理を中止しています…"_s);
        EXPECT_TRUE(model.isCancelling.get());
        model.cancelOperation(); // a second cancel while unwinding does nothing
        ASSERT_TRUE(reaches(VoicePhase::idle));
        // The held work is released only after idle, so this checks that its late result is
        // ignored.
        apple->release();
        settle(); // a late result of the cancelled work changes nothing
        EXPECT_EQ(model.status.get(), row.outcome);
        EXPECT_EQ(model.transcript.get(), row.transcript);
        EXPECT_EQ(model.rawTranscript.get(), row.rawTranscript);
        EXPECT_FALSE(model.isCancelling.get());
        EXPECT_TRUE(pastedTexts.isEmpty());
        if (QString(row.name) == u"translating"_s) {
            EXPECT_EQ(model.translationText.get(), QString());
            EXPECT_EQ(model.translationStatus.get(), u"翻訳を中止しました。"_s);
        }
        // The fake is reset for the next row, which builds its own model.
        apple->holding = false;
        apple->prepared = true;
    }
}

// A cancel while idle changes nothing, and a cancel while inserting is ignored so the paste
// completes. A cancel still unwinding when the recogniser fails and a newer take starts does not
// disturb that newer take.
TEST_F(Control, CancelIsIgnoredWhileIdleOrInsertingAndYieldsToANewSession)
{
    AppModel& model = build();
    const QString idleStatus = model.status.get();
    model.cancelOperation();
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.status.get(), idleStatus);
    EXPECT_FALSE(model.isCancelling.get());

    // While inserting, the paste under way stays the session's own and completes it.
    core::OneShot<> gate;
    // The paste waits on the gate, which keeps the model in the inserting phase until
    // gate.resume().
    model.desktop.pasteText = [&](QString text, InsertionTarget, core::CancelToken) -> QCoro::Task<bool> {
        pastedTexts.append(text);
        co_await gate;
        co_return true;
    };
    recording();
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::inserting));
    model.cancelOperation();
    EXPECT_FALSE(model.isCancelling.get());
    gate.resume();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(model.lastPasteSucceeded.get());
    EXPECT_EQ(model.status.get(), u"テキストエディタ へ貼り付け操作を行いました。原文も確認できます。"_s);
    // The fixture's own paste is put back for the rest of the test.
    model.desktop.pasteText = desktop.pasteText;

    recording();
    // The fake's cancel now waits for releaseCancel, which keeps isCancelling true while the newer
    // take starts.
    apple->cancelHolds = true;
    model.cancelOperation();
    // While the cancel unwinds the recogniser breaks down, and a newer session owns the screen.
    apple->fail(u"マイクが使えなくなりました。"_s);
    ASSERT_EQ(model.phase.get(), VoicePhase::idle);
    model.toggleRecording(false);
    ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
    apple->releaseCancel();
    ASSERT_TRUE(test::runUntil([&] { return !model.isCancelling.get(); }));
    // The newer session goes on recording and its status line is its own.
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(model.status.get(), u"録音中。"_s + model.stopHint() + u"。結果はこの画面に残ります。"_s);
    settle();
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);
    EXPECT_EQ(model.status.get(), u"録音中。"_s + model.stopHint() + u"。結果はこの画面に残ります。"_s);
}

// A start asked for while a take records (a caller out of step with the phase) is
// refused: the phase table keeps the take, and the log says so.
TEST_F(Control, AStartWhileBusyIsRefusedAndTheTakeGoesOn)
{
    // Calling startRecording directly during a take logs one warning under the category
    // parlo.session and leaves the phase and status unchanged.
    AppModel& model = recording();
    const QString status = model.status.get();
    {
        test::LogCapture log("parlo.session");
        model.startRecording(false, false, false);
        EXPECT_EQ(log.texts(QtWarningMsg), QStringList{u"phase recording: recording requested refused"_s});
    }
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);
    EXPECT_EQ(model.status.get(), status);
    apple->finishResult = u"続いています"_s;
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(pastedTexts.size(), 1); // the take went on to its paste
}

TEST_F(Control, InputBoostStartsFromTheRememberedGainWithinItsBounds)
{
    AppModel& model = build(true); // the microphones are listed at once
    const QString key = u"inputBoost.default:内蔵マイク"_s;
    // Pairs of stored gain and expected starting gain: nothing stored or 0.5 gives 1.0, 3.0 is
    // kept, 25.0 is capped at 10.0, and NaN or infinity gives 1.0.
    const std::pair<std::optional<double>, double> rows[] = {
        {std::nullopt, 1.0}, {0.5, 1.0}, {3.0, 3.0}, {25.0, 10.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0}, {std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const auto& [stored, gain] : rows) {
        // The row without a value must come first: later rows write the key, and nothing clears it
        // between rows.
        if (stored)
            defaults.set(key, *stored);
        model.toggleRecording(false);
        EXPECT_EQ(engine.initialBoostGain, gain) << (stored ? *stored : -1);
        ASSERT_TRUE(reaches(VoicePhase::recording));
        model.cancelOperation();
        ASSERT_TRUE(reaches(VoicePhase::idle));
    }
    defaults.set(key, 4.0);
    // With boosting off, the starting gain is 1.0 whatever value is stored.
    model.boostsQuietInput.set(false);
    model.toggleRecording(false);
    EXPECT_EQ(engine.initialBoostGain, 1.0);
    EXPECT_FALSE(engine.boostsQuietInput);
}

// A failed start returns to idle with the engine's text as the status, and the HUD notice shows it
// for the short 1.5 s.
TEST_F(Control, FailedStartReturnsToIdleWithTheEngineText)
{
    apple->startResults.push_back(failure(DictationError{u"マイクを開けませんでした。"_s}));
    AppModel& model = build();
    model.handleHotkeyPress();
    EXPECT_EQ(capturedWithSurrounding, QList<bool>{false}); // the press took the focused field
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; }));
    EXPECT_EQ(model.status.get(), u"マイクを開けませんでした。"_s);
    EXPECT_TRUE(pastedTexts.isEmpty());
    EXPECT_FALSE(model.acceptsHotkeyCancel());
    // Pressed from another application: the HUD shows the reason for as long as a notice.
    EXPECT_EQ(model.busyNotice.get(), u"マイクを開けませんでした。"_s);
    after(core::seconds(1.6));
    EXPECT_EQ(model.busyNotice.get(), QString());
}

// A longer reason stays in the HUD for as long as it takes to read it (a tenth of a second
// more per character past 30), not the short notice's 1.5 s.
TEST_F(Control, AFailedStartStaysInTheHUDLongEnoughToRead)
{
    const QString reason = u"Whisperモデルの取得が途中で止まりました（サーバーが見つかりませんでした）。"
                           u"接続を確認して再度準備すると、続きから取得します。"_s;
    apple->startResults.push_back(failure(DictationError{reason}));
    AppModel& model = build();
    model.handleHotkeyPress();
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; }));
    EXPECT_EQ(model.busyNotice.get(), reason);
    after(core::seconds(5.0)); // 66 characters: 1.5 s + 3.6 s
    EXPECT_EQ(model.busyNotice.get(), reason);
    // By now 5.2 s have passed, beyond the 5.1 s this 66-character reason is kept.
    after(core::seconds(0.2));
    EXPECT_EQ(model.busyNotice.get(), QString());
}

// Typed text, or the result with its notes, leaves the screen only once a take has
// really begun: a start that fails, is cancelled or breaks down keeps it.
TEST_F(Control, TheTextOnScreenStaysUntilRecordingBegins)
{
    // Typed text, raw text, note and doubtful words are set before each start and must survive
    // each way the start can end.
    const QString typed = u"手で直した文"_s;
    const QString raw = u"てでなおしたぶん"_s;
    const auto shown = [&](AppModel& model) {
        model.transcript.set(typed);
        model.rawTranscript.set(raw);
        model.aiNote.set(u"注記"_s);
        model.doubtfulWords.set({u"なおした"_s});
    };
    const auto unchanged = [&](AppModel& model) {
        EXPECT_EQ(model.transcript.get(), typed);
        EXPECT_EQ(model.rawTranscript.get(), raw);
        EXPECT_EQ(model.aiNote.get(), u"注記"_s);
        EXPECT_EQ(model.doubtfulWords.get(), QStringList{u"なおした"_s});
    };
    const struct {
        const char* name;
        std::function<void(AppModel&)> end;
    } rows[] = {
        {"the start fails",
         [this](AppModel&) {
             apple->startResults.push_back(failure(DictationError{u"マイクを開けませんでした。"_s}));
             apple->release();
         }},
        {"the start is cancelled", [](AppModel& model) { model.cancelOperation(); }},
        {"the recogniser breaks down", [this](AppModel&) { apple->fail(u"マイクが使えなくなりました。"_s); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppModel& model = build();
        shown(model);
        apple->holding = true;
        model.handleHotkeyPress();
        settle(); // the recogniser is starting
        // An empty update from the recogniser during preparing must not wipe the text on screen.
        apple->update(QString()); // as every recogniser opens a take
        EXPECT_EQ(model.phase.get(), VoicePhase::preparing);
        unchanged(model);
        row.end(model);
        ASSERT_TRUE(reaches(VoicePhase::idle));
        // The start that was held ends after idle; the check below shows its result does not touch
        // the text.
        apple->release(); // a start still held ends late and changes nothing
        settle();
        unchanged(model);
    }

    // A preparation of the recogniser alone opens with an empty text too.
    {
        AppModel& model = build();
        shown(model);
        apple->prepared = false;
        apple->holding = true;
        model.prepareRecognizer();
        settle();
        ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
        apple->update(QString());
        apple->release();
        ASSERT_TRUE(reaches(VoicePhase::idle));
        unchanged(model);
        apple->prepared = true;
    }

    // Once recording begins, the new take starts from an empty text.
    AppModel& model = build();
    shown(model);
    apple->holding = true;
    model.handleHotkeyPress();
    unchanged(model);
    apple->release();
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(model.transcript.get(), QString());
    EXPECT_EQ(model.rawTranscript.get(), QString());
    EXPECT_EQ(model.aiNote.get(), QString());
    EXPECT_TRUE(model.doubtfulWords.get().isEmpty());
}

TEST_F(Control, MicrophoneNotesOfTheSession)
{
    defaults.set("inputDeviceUID", "usb-1");
    defaults.set("inputDeviceName", "USBマイク");
    // fellBack makes the fake report that it fell back to the default microphone, which adds both
    // fallback sentences to the session's notes.
    apple->fellBack = true;
    AppModel& model = recording();
    EXPECT_EQ(model.microphoneFallbackNote(),
              u"選択したマイク「USBマイク」が見つからなかったため、システムの既定マイクで録音しました。"
              "選択したマイク「USBマイク」を開けなかったため、システムの既定マイクで録音しました。"_s);
    // After the fallback the engine is left with no device id.
    EXPECT_EQ(engine.inputDeviceID, std::nullopt);
    // The notes of the take open with why the chosen microphone was not used.
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(model.aiNote.get().startsWith(
        u"選択したマイク「USBマイク」が見つからなかったため、システムの既定マイクで録音しました。"
        "選択したマイク「USBマイク」を開けなかったため、システムの既定マイクで録音しました。"_s))
        << model.aiNote.get().toStdString();
    EXPECT_TRUE(model.showsSessionNote());

    // A start cancelled while the microphone opens, and opening on the default late,
    // adds nothing to the notes of the take begun after it.
    apple->holding = true;
    model.toggleRecording(true);
    ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    // The take after the cancelled start has only the first note, so the cancelled start's open
    // failure is not carried over.
    apple->fellBack = false;
    recording();
    EXPECT_EQ(model.microphoneFallbackNote(),
              u"選択したマイク「USBマイク」が見つからなかったため、システムの既定マイクで録音しました。"_s);
}

// A take started from Parlo's own window reads no window and says why. A shortcut take reads the
// front window, emits its frame for the glow and replaces the reading note once the read succeeds.
// With no front window and screen access denied, the note points to the setting.
TEST_F(Control, WindowContextIsReadOnlyForShortcutSessions)
{
    defaults.set("contextMode", "window");
    frontWindow = WindowContextTarget{77, 9, u"ブラウザ"_s, u"記事"_s, QRectF(10, 20, 800, 600)};
    AppModel& model = recording(false);
    EXPECT_EQ(model.contextNote.get(), u"画面参照は、ほかのアプリの入力欄でショートカット録音したときに使います。"_s);
    EXPECT_FALSE(model.showsWindowCaptureGlow()); // no window is being read
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));

    std::optional<QRectF> glowFrame;
    // The connection uses a local object as its context, so it is removed when the test ends.
    QObject scope;
    QObject::connect(&model, &AppModel::windowReferenceChanged, &scope,
                     [&](const QRectF& frame) { glowFrame = frame; });
    model.toggleRecording(true);
    EXPECT_EQ(model.contextNote.get(), u"前面ウインドウの文字を、このコンピューターで読み取っています…"_s);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(glowFrame, QRectF(10, 20, 800, 600));
    EXPECT_TRUE(model.showsWindowCaptureGlow());
    // The read succeeds and its note replaces the reading one.
    EXPECT_TRUE(test::runUntil(
        [&] { return model.contextNote.get() == u"「ブラウザ」のウインドウを端末内で参照しました"_s; }));

    frontWindow.reset();
    screenAllowed = false;
    // refreshCapabilities is needed for the model to see that screen access has been withdrawn.
    model.refreshCapabilities();
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    model.toggleRecording(true);
    EXPECT_EQ(model.contextNote.get(), u"画面参照は未許可です。設定から画面の読み取りを許可できます。"_s);
}

} // namespace
