/*
 * Exercises AppModel's dictation pipeline end to end against the session fixture's fakes: the
 * recognisers `apple` and `whisper`, a fake language model, a recorded paste list and a settings
 * store. A test builds a model, starts and stops a take with toggleRecording, waits on phases with
 * reaches, then checks status, transcript, pasted texts and notes. Fixture members such as
 * focusedField, pastedTexts and the fields of `apple` outlive each build(), so table-driven tests
 * reset them per row. Otherwise one row's arrangement would leak into the next.
 */
#include "SessionFixture.h"

#include "audio/RecognitionError.h"
#include "core/OneShot.h"
#include "session/MicrophoneDevices.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Expected status lines shared by several tests: a paste into the focused field, text kept for
// copying, a note for a recognition cut short, and the generic no-speech message.
const QString pastedStatus = u"テキストエディタ へ貼り付け操作を行いました。原文も確認できます。"_s;
const QString keptStatus = u"文章ができました。「コピー」で入力欄に貼り付けられます。"_s;
const QString partialNote = u"文章の確定が間に合わなかったため、途中までの認識です。もう一度お試しください。"_s;
const QString noSpeech = u"音声を認識できませんでした。マイクを確認して、もう一度お試しください。"_s;

// The device name carries surrounding spaces, and the expected messages show it trimmed ("USB
// Mic"). With peak 0.001 the expected note reads -60 dB (20·log10 0.001), and 12 loud windows read
// as 1.2 seconds.
MicrophoneReading finalReading(double peak, int loudWindows)
{
    MicrophoneReading reading;
    reading.device.name = u" USB Mic "_s;
    reading.peak = peak;
    reading.bufferCount = 40;
    reading.receivedSignal = true;
    reading.state = MicrophoneReading::State::receiving;
    reading.isFinal = true;
    reading.loudWindowCount = loudWindows;
    return reading;
}

// The constructor writes the settings before any model is built, so every model picks up the apple
// recogniser and the verbatim style. Marking apple prepared skips a preparation, and the focused
// field gives pastes a target.
struct Pipeline : test::SessionFixture, ::testing::Test {
    Pipeline()
    {
        defaults.set("recognitionModel", "apple");
        defaults.set("polishStyle", "verbatim");
        apple->prepared = true;
        focusedField = field();
    }

    // Reuses the model the fixture already holds and builds one only when there is none.
    AppModel& current() { return model ? *model : build(); }

    // Press, record (running `whileRecording`), finish; until idle.
    AppModel& dictate(const std::function<void(AppModel&)>& whileRecording = {})
    {
        // The helper returns a reference, so it can only use EXPECT: gtest's ASSERT macros return
        // void. A failed phase wait is recorded and the test carries on.
        AppModel& model = current();
        model.toggleRecording(true);
        EXPECT_TRUE(reaches(VoicePhase::recording));
        // Whatever runs here is set during the take, so microphone readings and gaps count for
        // this take's finishing.
        if (whileRecording)
            whileRecording(model);
        model.toggleRecording(false);
        EXPECT_TRUE(reaches(VoicePhase::idle));
        return model;
    }
};

// Each kind of recogniser result, taken through the finishing pipeline to the row of the
// delivery that ends it.
TEST_F(Pipeline, FromEachRecognitionResultToItsClosingRow)
{
    // One recogniser result and its arrangement, with the status, transcript, pastes and note
    // ending that the finished take must show.
    struct Row {
        const char* name;
        OperationResult<QString> recognised;
        std::function<void(Pipeline&, AppModel&)> arrange; // before the take
        std::function<void(AppModel&)> whileRecording;
        QString status;
        QString transcript;
        QStringList pasted;
        QString noteEnd; // how aiNote ends; empty: aiNote empty (the verbatim style notes itself)
    };
    const QString text = u"明日の会議は十時からです"_s;
    const QString timeOut = u"音声認識がタイムアウトしました。短く区切ってお試しください。"_s;
    const QString verbatimNote = u"認識したまま入力します"_s;
    // The gap rows pin the threshold: 2.49 s still pastes with a note, while 2.5 s withholds the
    // paste and only keeps the text. Empty text, punctuation only, and errors all end without a
    // transcript or a note.
    const Row rows[] = {
        {"text, pasted", text, {}, {}, pastedStatus, text, {text}, verbatimNote},
        {"text, automatic pasting off", text, [](Pipeline&, AppModel& m) { m.autoPaste.set(false); }, {}, keptStatus,
         text, {}, verbatimNote},
        {"text, no target", text, [](Pipeline& p, AppModel&) { p.focusedField.reset(); }, {}, keptStatus, text, {},
         verbatimNote},
        {"text, quiet input", text, {},
         [](AppModel& m) { m.microphoneReading.set(finalReading(0.001, 12)); },
         u"マイクの音が小さかったため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_s, text, {},
         u"「USB Mic」の入力が小さかったため（ピーク -60 dB・声らしい区間 1.2秒）、聞き間違いの可能性があります。"_s},
        {"text, quiet input, no target", text, [](Pipeline& p, AppModel&) { p.focusedField.reset(); },
         [](AppModel& m) { m.microphoneReading.set(finalReading(0.001, 12)); },
         u"文章ができました。マイクの音が小さかったため、内容をご確認ください。"_s, text, {},
         u"聞き間違いの可能性があります。"_s},
        {"text, gap under 2.5 s", text, {}, [](AppModel& m) { m.microphoneGap.set(2.49); }, pastedStatus, text,
         {text}, u"録音の途中でマイクの音声が約2.5秒途切れました。その間に話した言葉は文章に入っていません。"_s},
        {"text, gap of 2.5 s", text, {}, [](AppModel& m) { m.microphoneGap.set(2.5); },
         u"録音の途中でマイクの音声が途切れたため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_s,
         text, {}, u"その間に話した言葉は文章に入っていません。"_s},
        {"text, quiet and a gap", text, {},
         [](AppModel& m) {
             // With both a quiet input and a 3 s gap, the status takes the quiet message. The note
             // ends with the gap sentence followed by the quiet warning.
             m.microphoneReading.set(finalReading(0.001, 12));
             m.microphoneGap.set(3);
         },
         u"マイクの音が小さかったため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_s, text, {},
         u"入っていません。 「USB Mic」の入力が小さかったため（ピーク -60 dB・声らしい区間 1.2秒）、聞き間違いの可能性があります。"_s},
        {"empty", QString(), {}, {}, noSpeech, {}, {}, {}},
        {"empty with a gap", QString(), {}, [](AppModel& m) { m.microphoneGap.set(0.3); }, noSpeech, {}, {}, {}},
        {"punctuation only", u"。、！"_s, {}, {}, noSpeech, {}, {}, {}},
        {"partial", text, [](Pipeline& p, AppModel&) { p.apple->partial = true; }, {}, pastedStatus + partialNote,
         text, {text}, partialNote + verbatimNote},
        {"error", failure(RecognitionError{u"認識できませんでした。"_s}), {}, {}, u"認識できませんでした。"_s, {}, {}, {}},
        {"time-out", failure(RecognitionError{timeOut}), {}, {}, timeOut, {}, {}, {}},
    };
    // build() makes a fresh model, but the fixture's fields persist, so the target, the pastes,
    // the partial flag and the result are reset here for each row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        focusedField = field();
        pastedTexts.clear();
        apple->partial = false;
        // finishResult is what the fake recogniser's finish yields; the error rows put a failure
        // there.
        apple->finishResult = row.recognised;
        AppModel& model = build();
        // Automatic pasting is turned on explicitly so that every row starts from the same
        // setting. The "off" row's arrange then turns it off.
        model.autoPaste.set(true);
        if (row.arrange)
            row.arrange(*this, model);
        dictate(row.whileRecording);
        EXPECT_EQ(model.status.get(), row.status);
        EXPECT_EQ(model.transcript.get(), row.transcript);
        EXPECT_EQ(pastedTexts, row.pasted);
        // Reports success exactly when the row expects a paste.
        EXPECT_EQ(model.lastPasteSucceeded.get(), !row.pasted.isEmpty());
        // Only the note's ending is compared, because sentences about corrections or doubts may
        // come before it.
        if (row.noteEnd.isEmpty())
            EXPECT_EQ(model.aiNote.get(), QString());
        else
            EXPECT_TRUE(model.aiNote.get().endsWith(row.noteEnd)) << model.aiNote.get().toStdString();
        // Punctuation alone is cleared from the raw transcript too, not only from the shown one.
        if (QString(row.name) == u"punctuation only"_s) {
            EXPECT_EQ(model.rawTranscript.get(), QString());
        }
    }
}

// Press to paste with the real corrections and the language model.
TEST_F(Pipeline, CorrectsPolishesWithTheModelAndPastes)
{
    // The dictionary lines map a reading to a word. The prompt check below shows the corrected
    // text, not the raw one, reaching the language model.
    AppModel& model = build();
    model.style.set(PolishStyle::clean);
    model.cleanStyleUsesAI.set(true);
    model.dictionary.set(u"クロード=Claude\nぎっとはぶ=GitHub"_s);
    apple->finishResult = u"クロードの変更をぎっとはぶに送ります"_s;
    apple->candidates = {};
    // "消えた語" is not in the recognised text, and only "送ります" ends up among the doubtful words.
    apple->lowConfidence = {u"送ります"_s, u"消えた語"_s};
    // 3.0 dB is reported as "+3 dB" in the note, and the remembered gain is its amplitude factor:
    // 10^(3/20) ≈ 1.4125.
    apple->boostDecibels = 3.0;
    languageModel->setDefaultResponse(
        platform::FakeLanguageModel::Response::answer(u"Claudeの変更をGitHubに送ります。"_s));
    dictate();
    EXPECT_EQ(model.rawTranscript.get(), u"クロードの変更をぎっとはぶに送ります"_s);
    EXPECT_EQ(pastedTexts, QStringList{u"Claudeの変更をGitHubに送ります。"_s});
    EXPECT_EQ(model.transcript.get(), u"Claudeの変更をGitHubに送ります。"_s);
    EXPECT_TRUE(model.lastUsedAI.get()) << model.aiNote.get().toStdString();
    EXPECT_EQ(model.doubtfulWords.get(), QStringList{u"送ります"_s});
    EXPECT_TRUE(model.aiNote.get().startsWith(u"聞き取りに自信のない語: 「送ります」。マイクの音が小さめだったため +3 dB 補正して認識しました。"_s))
        << model.aiNote.get().toStdString();
    EXPECT_EQ(model.status.get(), pastedStatus);
    ASSERT_FALSE(languageModel->requests().empty());
    EXPECT_TRUE(languageModel->requests().back().prompt.contains(u"Claudeの変更をGitHubに送ります"_s));
    // The gain the microphone needed is remembered for its next take.
    EXPECT_NEAR(defaults.doubleValue(u"inputBoost."_s + MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get())), 1.4125, 0.001);
}

// "ガタナ" differs from the dictionary reading "カタナ" yet is replaced, and the note names it as a
// match by closeness of reading. Of seven doubtful words, six are kept and listed. At 2.9 dB no
// boost sentence appears, but the gain 10^(2.9/20) ≈ 1.396 is still stored.
TEST_F(Pipeline, NotesOfCorrectionsDoubtsAndBoost)
{
    AppModel& model = build();
    model.dictionary.set(u"カタナ=Katana"_s);
    apple->finishResult = u"ガタナで一二三四五六七を入力"_s;
    apple->lowConfidence = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"七"_s};
    apple->boostDecibels = 2.9;
    dictate();
    EXPECT_EQ(model.transcript.get(), u"Katanaで一二三四五六七を入力"_s);
    EXPECT_EQ(model.doubtfulWords.get().size(), 6);
    EXPECT_TRUE(model.aiNote.get().startsWith(
        u"読みの近さで「ガタナ」→「Katana」。聞き取りに自信のない語: 「一」「二」「三」「四」「五」「六」。"_s))
        << model.aiNote.get().toStdString();
    EXPECT_FALSE(model.aiNote.get().contains(u"補正して認識しました"_s)); // 2.9 dB
    EXPECT_NEAR(defaults.doubleValue(u"inputBoost."_s + MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get())), 1.396, 0.001);

    // The take's own setting decides, not a change made while it finishes.
    apple->boostDecibels = 30;
    // The take starts with 30 dB, and apple holds its finish. Boosting is switched off between
    // stop and release. The stored 10.0 shows that the take's starting setting applied, with 31.6
    // (30 dB) capped at 10.
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    apple->holding = true;
    model.toggleRecording(false);
    model.boostsQuietInput.set(false);
    apple->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_DOUBLE_EQ(defaults.doubleValue(u"inputBoost."_s + MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get())), 10.0);
    // With boosting off, a -6 dB take leaves the stored gain untouched.
    apple->boostDecibels = -6;
    dictate();
    EXPECT_DOUBLE_EQ(defaults.doubleValue(u"inputBoost."_s + MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get())), 10.0); // boosting was off
    // With boosting back on, -6 dB stores 1.0, so a negative boost is floored at unity gain.
    model.boostsQuietInput.set(true);
    dictate();
    EXPECT_DOUBLE_EQ(defaults.doubleValue(u"inputBoost."_s + MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get())), 1.0);
}

// A window reading that takes 1100 ms is used and one that takes 1300 ms is not, so the deadline
// lies between them.
TEST_F(Pipeline, WindowTextCountsOnlyWithinItsTime)
{
    struct Row {
        core::Duration delay;
        bool used;
    };
    for (const Row row : {Row{std::chrono::milliseconds(1100), true}, Row{std::chrono::milliseconds(1300), false}}) {
        SCOPED_TRACE(row.used ? "in time" : "late");
        AppModel& model = build();
        model.contextMode.set(VoiceContextMode::window);
        model.style.set(PolishStyle::clean);
        model.cleanStyleUsesAI.set(true);
        // The field is cleared so that an application name in the prompt can only have come from
        // the window reading.
        frontWindow = WindowContextTarget{.pid = 77, .windowID = 3, .appName = u"ブラウザ"_s, .title = u"記事"_s, .bounds = {}};
        focusedField.reset(); // the context's application comes from the window
        windowDelay = row.delay;
        // The request count taken before the take proves that this take made a request of its own.
        const std::size_t before = languageModel->requests().size();
        dictate();
        ASSERT_GT(languageModel->requests().size(), before);
        const QString prompt = languageModel->requests().back().prompt;
        EXPECT_EQ(prompt.contains(u"ブラウザ"_s), row.used);
        // The clock moves past the late reading's end, and the context note must still say the
        // reading was skipped.
        after(core::seconds(1)); // a late reading that went on would have ended by now
        if (!row.used) {
            EXPECT_EQ(model.contextNote.get(), u"画面の文字認識が間に合わなかったため、画面参照を省略しました"_s);
        }
    }
}

// A cancel (or another owner) at each point where the pipeline waits leaves nothing of
// the abandoned take: no paste, no result, no status of its own.
TEST_F(Pipeline, AbandonedAtEachWaitLeavesNoTrace)
{
    // Each row makes the pipeline wait at one point: apple holds its finish, the window reading
    // takes 1 s, or the model's answer takes 5 s while polishing.
    struct Row {
        const char* name;
        std::function<void(Pipeline&, AppModel&)> arrange; // before the take
        std::function<void(Pipeline&)> hold; // once recording, makes the pipeline wait there
        std::function<void(Pipeline&)> release;
        VoicePhase waitingIn;
    };
    const auto nothing = [](Pipeline&) {};
    const Row rows[] = {
        {"final text", [](Pipeline&, AppModel&) {}, [](Pipeline& p) { p.apple->holding = true; },
         [](Pipeline& p) { p.apple->release(); }, VoicePhase::finishing},
        {"window text",
         [](Pipeline& p, AppModel& m) {
             m.contextMode.set(VoiceContextMode::window);
             p.frontWindow = WindowContextTarget{.pid = 77, .windowID = 3, .appName = u"ブラウザ"_s, .title = {}, .bounds = {}};
             p.windowDelay = core::seconds(1);
         },
         nothing, nothing, VoicePhase::finishing},
        {"polishing",
         [](Pipeline& p, AppModel& m) {
             m.style.set(PolishStyle::clean);
             m.cleanStyleUsesAI.set(true);
             p.languageModel->setDefaultResponse(
                 platform::FakeLanguageModel::Response::answer(u"遅い文です。"_s, core::seconds(5)));
         },
         nothing, nothing, VoicePhase::polishing},
    };
    for (const Row& row : rows) {
        // Each wait is tried twice: a plain cancel, and a cancel followed by a new recording that
        // the stale take must not disturb.
        for (const bool newSession : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (newSession ? ", then a new session" : ", cancelled"));
            pastedTexts.clear();
            apple->finishResult = u"捨てる文章がここにたくさんあります"_s;
            AppModel& model = build();
            row.arrange(*this, model);
            model.toggleRecording(true);
            ASSERT_TRUE(reaches(VoicePhase::recording));
            row.hold(*this);
            // An interim update gives the take some text before it stops.
            apple->update(u"途中"_s);
            model.toggleRecording(false);
            ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == row.waitingIn; }));
            // Pending work runs first so that the pipeline is really waiting when the cancel
            // arrives.
            settle();
            model.cancelOperation();
            ASSERT_TRUE(reaches(VoicePhase::idle));
            // The cancel's own status is kept, because the abandoned take must not overwrite it
            // later.
            const QString cancelled = model.status.get();
            if (newSession) {
                apple->holding = false;
                model.toggleRecording(true);
                ASSERT_TRUE(reaches(VoicePhase::recording));
            }
            const QString transcript = model.transcript.get();
            row.release(*this);
            // Ten seconds outlasts the 1 s window delay and the 5 s model answer, so every held
            // step has ended.
            after(core::seconds(10));
            EXPECT_TRUE(pastedTexts.isEmpty());
            EXPECT_EQ(model.transcript.get(), transcript);
            if (newSession) {
                EXPECT_EQ(model.phase.get(), VoicePhase::recording);
                model.cancelOperation();
                ASSERT_TRUE(reaches(VoicePhase::idle));
            } else {
                EXPECT_EQ(model.status.get(), cancelled);
                EXPECT_EQ(model.phase.get(), VoicePhase::idle);
            }
            // The holds and delays are cleared for the next row; otherwise they would apply to its
            // take as well.
            apple->holding = false;
            languageModel->setDefaultResponse(platform::FakeLanguageModel::Response::answer({}));
            windowDelay = {};
            frontWindow.reset();
        }
    }
}

// Nothing takes a paste's session over (the phase table lets no other run begin while
// inserting): the one way it goes stale is the model going away, and its late end then
// touches nothing.
TEST_F(Pipeline, PasteThatEndsAfterTheModelIsGoneWritesNothing)
{
    AppModel& model = build();
    core::OneShot<> gate;
    // The paste records its text, then suspends on the gate until the test resumes it.
    model.desktop.pasteText = [&](QString text, InsertionTarget, core::CancelToken) -> QCoro::Task<bool> {
        pastedTexts.append(text);
        co_await gate;
        co_return true;
    };
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::inserting));
    model.cancelOperation(); // refused: a paste is not interrupted
    EXPECT_EQ(model.phase.get(), VoicePhase::inserting);
    // The model is destroyed while the paste is suspended. Resuming the gate then ends a coroutine
    // whose model no longer exists.
    this->model.reset();
    gate.resume();
    after(core::seconds(1));
    // The single entry is the one recorded before the gate; nothing else was pasted.
    EXPECT_EQ(pastedTexts.size(), 1);
}

TEST_F(Pipeline, SpokenTranslateCommandHandsTheSelectionOver)
{
    // Selected English text plus a spoken translate command: the selection becomes the translation
    // source, nothing is pasted, and both transcripts stay empty.
    SelectedTextSnapshot selected;
    selected.text = u"Hello there."_s;
    selected.appName = u"ブラウザ"_s;
    selection = selected;
    apple->finishResult = u"これを日本語に翻訳して"_s;
    AppModel& model = build();
    model.selectionTranslationEnabled.set(true);
    dictate();
    EXPECT_TRUE(pastedTexts.isEmpty());
    EXPECT_EQ(model.transcript.get(), QString());
    EXPECT_EQ(model.rawTranscript.get(), QString());
    EXPECT_EQ(model.translationSource.get(), u"Hello there."_s);

    // Without the selection capture (the record button) the same words are dictated.
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    // The second toggle stops this take, and the same words now come out as an ordinary
    // transcript.
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.transcript.get(), u"これを日本語に翻訳して"_s);
}

TEST_F(Pipeline, EmailStyleOpensNewMailUnlessDictatingIntoTheMailApplication)
{
    AppModel& model = build();
    model.style.set(PolishStyle::email);
    EmailFormat format = model.emailFormat.get();
    format.opensMailApp = true;
    format.opening = u"お世話になっております。"_s;
    format.signature = u"山田"_s;
    format.trimsForReplies = true;
    model.emailFormat.set(format);
    QStringList opened;
    // The draft opener is replaced to capture each body it is given.
    model.desktop.openMailtoDraft = [&](QString, QString body) -> QCoro::Task<bool> {
        opened.append(body);
        co_return true;
    };
    // With no focused field, the email goes to a new draft that starts with the opening. The
    // delivery counts as succeeded although nothing was pasted.
    focusedField.reset();
    dictate();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().startsWith(u"お世話になっております。"_s));
    EXPECT_TRUE(model.lastPasteSucceeded.get());
    EXPECT_TRUE(pastedTexts.isEmpty());

    // Into a reply window of the mail application itself: pasted, trimmed.
    InsertionTarget mail = field(u"メール"_s, 99);
    // A reply title in a window whose pid the mail check accepts: the text is pasted without the
    // opening or the signature, and no further draft is opened.
    mail.windowTitle = u"Re: 見積もり"_s;
    focusedField = mail;
    model.desktop.isDefaultMailApp = [](qint32 pid) { return pid == 99; };
    dictate();
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(pastedTexts.size(), 1);
    EXPECT_FALSE(pastedTexts.front().contains(u"お世話になっております。"_s));
    EXPECT_FALSE(pastedTexts.front().contains(u"山田"_s));
}

TEST_F(Pipeline, NoSpeechMessageAndQuietWarningFromTheLastReading)
{
    // noSpeechMessage depends on the last reading. No reading, a reading that is not final, or a
    // silent one that received signal all give the generic message. No data names the device. An
    // interruption without a device name says "使用中のマイク". Silence with no signal received gives the
    // volume message.
    AppModel& model = build();
    using State = MicrophoneReading::State;
    struct Row {
        std::optional<MicrophoneReading> reading;
        QString message;
    };
    MicrophoneReading noData = finalReading(0, 0);
    noData.state = State::noData;
    MicrophoneReading interrupted = noData;
    interrupted.state = State::interrupted;
    interrupted.device.name = std::nullopt;
    MicrophoneReading silent = noData;
    silent.state = State::silent;
    MicrophoneReading unheard = silent;
    unheard.receivedSignal = false;
    MicrophoneReading notFinal = noData;
    notFinal.isFinal = false;
    const Row rows[] = {
        {std::nullopt, noSpeech},
        {notFinal, noSpeech},
        {noData, u"USB Micから音声データが届きませんでした。入力機器や接続を確認して、もう一度お試しください。"_s},
        {interrupted, u"使用中のマイクの音声が途中で途切れました。入力機器や接続を確認して、もう一度お試しください。"_s},
        {silent, noSpeech},
        {unheard, u"USB Micの音量が小さいか、声を検出できませんでした。マイクの位置や入力音量を確認して、もう一度お試しください。"_s},
    };
    for (const Row& row : rows) {
        model.microphoneReading.set(row.reading);
        EXPECT_EQ(model.noSpeechMessage(), row.message);
    }
    // With no reading at all, the quiet warning falls back to -120 dB, 0.0 seconds and a generic
    // microphone wording.
    EXPECT_EQ(AppModel::quietInputWarning(std::nullopt),
              u"マイクの入力が小さかったため（ピーク -120 dB・声らしい区間 0.0秒）、聞き間違いの可能性があります。"_s);
}

} // namespace
