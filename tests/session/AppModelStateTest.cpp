#include "SessionFixture.h"

#include "recognition/whisper/WhisperBuildHints.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

struct ModelState : test::SessionFixture, ::testing::Test {};

const QString askOnPreparation =
    u"音声入力の準備ができました。マイクを使うには「音声入力を準備」を押して、マイクを許可してください。"_s;

TEST_F(ModelState, MonitoringListsMicrophonesEveryTwoSecondsAndPreparesOnce)
{
    int listings = 0;
    desktop.readInputDevices = [&listings] {
        ++listings;
        return QList<MicrophoneDeviceOption>();
    };
    AppModel& passive = build(false);
    after(core::seconds(5));
    EXPECT_EQ(listings, 0);
    EXPECT_EQ(passive.phase.get(), VoicePhase::idle);
    EXPECT_FALSE(passive.ready.get());
    EXPECT_TRUE(apple->calls.empty());

    AppModel& model = build(true);
    EXPECT_EQ(listings, 1);
    EXPECT_TRUE(model.microphone.get());
    EXPECT_EQ(model.phase.get(), VoicePhase::idle); // the preparation starts once construction is over
    ASSERT_TRUE(test::runUntil([&] { return model.ready.get() && model.phase.get() == VoicePhase::idle; }));
    EXPECT_EQ(model.status.get(), u"準備できました。入力欄で Ctrl+Alt+Space を使えます。"_s);
    const int before = listings;
    after(core::seconds(4.5));
    EXPECT_EQ(listings, before + 2);
}

TEST_F(ModelState, CapabilityRefreshRewritesOnlyTheMicrophoneEndings)
{
    AppModel& model = build();
    microphoneAccess = MicrophonePermission::Status::notDetermined;
    model.ready.set(true);
    model.showShellNotice(u"比較モードをオフにしました。 "_s + askOnPreparation);
    model.refreshCapabilities();
    EXPECT_EQ(model.status.get(), u"比較モードをオフにしました。 "_s + askOnPreparation);
    EXPECT_FALSE(model.microphone.get());

    microphoneAccess = MicrophonePermission::Status::authorized;
    model.showShellNotice(u"ほかの知らせ"_s);
    model.refreshCapabilities();
    EXPECT_EQ(model.status.get(), u"ほかの知らせ"_s);
    model.showShellNotice(askOnPreparation);
    model.refreshCapabilities();
    EXPECT_EQ(model.status.get(), u"準備できました。入力欄で Ctrl+Alt+Space を使えます。"_s);
    EXPECT_TRUE(model.microphone.get());
}

TEST_F(ModelState, TrustGrantedDuringARecordingReachesTheShellOnceBackAtIdle)
{
    trusted = false;
    AppModel& model = build();
    QSignalSpy hotkeyChanges(&model, &AppModel::hotkeyChanged);
    model.refreshCapabilities();
    EXPECT_EQ(hotkeyChanges.count(), 0); // no change since construction

    ASSERT_TRUE(enter(VoicePhase::recording));
    trusted = true;
    model.refreshCapabilities();
    EXPECT_TRUE(model.accessibility.get());
    EXPECT_EQ(hotkeyChanges.count(), 0);
    model.refreshCapabilities(); // still recording: the change waits
    EXPECT_EQ(hotkeyChanges.count(), 0);

    ASSERT_TRUE(enter(VoicePhase::idle));
    EXPECT_EQ(hotkeyChanges.count(), 1);
    model.refreshCapabilities(); // told once: nothing is pending any more
    EXPECT_EQ(hotkeyChanges.count(), 1);
    ASSERT_TRUE(enter(VoicePhase::recording)); // the next return to idle has nothing to tell
    ASSERT_TRUE(enter(VoicePhase::idle));
    EXPECT_EQ(hotkeyChanges.count(), 1);
}

TEST_F(ModelState, ASupportPageThatDoesNotOpenSaysSo)
{
    QList<QUrl> opened;
    bool opens = true;
    desktop.openUrl = [&](QUrl url) -> QCoro::Task<bool> {
        opened.append(url);
        co_return opens;
    };
    AppModel& model = build();
    const QUrl page(u"https://support.parlo.app/"_s);
    model.showShellNotice(u"待機中"_s);
    model.openSupportPage(page);
    settle();
    EXPECT_EQ(model.status.get(), u"待機中"_s);

    opens = false;
    model.openSupportPage(page);
    settle();
    EXPECT_EQ(model.status.get(), u"サポートページを開けませんでした。ブラウザで https://support.parlo.app/ を開いてください。"_s);
    EXPECT_EQ(opened, (QList<QUrl>{page, page}));
}

// The browser's answer belongs to no run: a dictation started meanwhile keeps the status.
TEST_F(ModelState, ASupportPageAnsweredDuringADictationLeavesItsStatus)
{
    core::OneShot<> answered;
    desktop.openUrl = [&](QUrl) -> QCoro::Task<bool> {
        co_await answered;
        co_return false;
    };
    AppModel& model = build();
    model.openSupportPage(QUrl(u"https://support.parlo.app/"_s));
    settle();
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    const QString recording = model.status.get();

    answered.resume();
    settle();
    EXPECT_EQ(model.status.get(), recording);
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));
}

TEST_F(ModelState, DerivedValues)
{
    machine.physicalMemoryBytes = 12 * test::GiB;
    AppModel& exactly = build();
    EXPECT_TRUE(exactly.comparisonEnabled());
    EXPECT_EQ(exactly.polishWarmSchedule(SpeechRecognitionModel::whisper), PolishWarmSchedule::duringRecognition);
    EXPECT_EQ(whisperBuildHint(exactly.machine(), exactly.whisperBuild.get()), std::nullopt); // what the build picker shows
    machine.physicalMemoryBytes = 12 * test::GiB - 1;
    defaults.set("recognitionModel", "whisper");
    defaults.set("whisperBuild", "largeV3");
    AppModel& below = build();
    EXPECT_FALSE(below.comparisonEnabled());
    EXPECT_EQ(below.polishWarmSchedule(SpeechRecognitionModel::whisper), PolishWarmSchedule::afterRecognition);
    EXPECT_EQ(below.polishWarmSchedule(SpeechRecognitionModel::apple), PolishWarmSchedule::duringRecognition);
    EXPECT_EQ(whisperBuildHint(below.machine(), below.whisperBuild.get()), u"このコンピューターでは認識に時間がかかる場合があります。省メモリ版のほうが速く動きます。"_s);
    below.comparisonMode.set(true);
    EXPECT_TRUE(below.comparisonEnabled());

    EXPECT_FALSE(below.styleUsesAI(PolishStyle::clean));
    EXPECT_TRUE(below.styleUsesAI(PolishStyle::bullets));
    EXPECT_FALSE(below.styleUsesAI(PolishStyle::verbatim));

    MicrophoneReading quiet{.peak = 0.001, .bufferCount = 0, .isFinal = true, .loudWindowCount = 0};
    below.microphoneReading.set(quiet);
    EXPECT_FALSE(below.inputWasQuiet()); // no buffers: nothing to judge
    quiet.bufferCount = 40;
    below.microphoneReading.set(quiet);
    EXPECT_TRUE(below.inputWasQuiet());
    below.microphoneReading.set(MicrophoneReading{.peak = 0.5, .bufferCount = 40, .isFinal = true, .loudWindowCount = 12});
    EXPECT_FALSE(below.inputWasQuiet());
}

TEST_F(ModelState, ModelRewritesMoveTheCorrectionBaselineEditorWritesDoNot)
{
    using Suggestion = CorrectionLearner::Suggestion;
    correctionSettleDelay = 0; // a correction check runs at once
    AppModel& model = build();
    QSignalSpy results(&model, &AppModel::resultChanged);
    const auto recognised = [&model](const QString& text) {
        model.rawTranscript.set(text);
        model.transcript.set(text);
    };
    // What the transcript editor does; the suggestion then shown.
    const auto handEdit = [&model](const QString& text) {
        model.setTranscriptKeepingBaseline(text);
        model.scheduleCorrectionCheck();
        return model.correctionSuggestion.get();
    };
    const Suggestion claude{u"クロード"_s, u"Claude"_s};
    const Suggestion gitHub{u"ギットハブ"_s, u"GitHub"_s};

    recognised(u"クロードとギットハブに聞く"_s);
    EXPECT_GE(results.count(), 1);
    EXPECT_EQ(handEdit(u"ClaudeとGitHubに聞く"_s), claude); // measured against the model's text
    model.dismissCorrectionSuggestion(); // answers it: the next pair follows
    EXPECT_EQ(model.correctionSuggestion.get(), gitHub);
    // An editor write leaves the suggestion shown, the baseline and the answers.
    model.setTranscriptKeepingBaseline(u"ClaudeとGitHubに聞いて"_s);
    EXPECT_EQ(model.correctionSuggestion.get(), gitHub);
    EXPECT_EQ(handEdit(u"ClaudeとGitHubに聞いてね"_s), gitHub);

    // A model rewrite clears the suggestion, forgets the answers and becomes the baseline
    // (against the old one this edit would read クロード→スラック).
    recognised(u"スラックとクロードに聞く"_s);
    EXPECT_FALSE(model.correctionSuggestion.get());
    EXPECT_EQ(handEdit(u"スラックとClaudeに聞く"_s), claude);
}

TEST_F(ModelState, EngineCallbacksRespectThePhase)
{
    AppModel& model = build();
    apple->prepared = true;
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    apple->holding = true; // the take stays in finish until released

    apple->update(u"話している途中"_s);
    EXPECT_EQ(model.transcript.get(), u"話している途中"_s);
    apple->interim(u"確定中"_s);
    EXPECT_EQ(model.recognitionPreview.get(), QString()); // only while finishing
    MicrophoneReading reading{.state = MicrophoneReading::State::interrupted};
    for (const double age : {1.0, 2.5, 2.0}) {
        reading.lastBufferAge = age;
        apple->reading(reading);
    }
    EXPECT_EQ(model.microphoneGap.get(), 2.5);

    model.toggleRecording(false);
    ASSERT_TRUE(test::runUntil([&] { return !apple->calls.empty() && apple->calls.back() == "finish"; }));
    apple->interim(u"確定中"_s);
    EXPECT_EQ(model.recognitionPreview.get(), u"確定中"_s);
    apple->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));

    model.microphoneReading.set(std::nullopt);
    apple->reading(reading); // the engine passes nothing on without a take
    EXPECT_FALSE(model.microphoneReading.get());
}

TEST_F(ModelState, EngineFailureEndsTheSessionAndItsLateResult)
{
    AppModel& model = build();
    apple->prepared = true;
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    apple->update(u"ここまで話した"_s);
    QSignalSpy visualChanges(&model, &AppModel::visualStateChanged);

    apple->fail(u"マイクが使えなくなりました。"_s);
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.status.get(), u"マイクが使えなくなりました。"_s);
    EXPECT_EQ(model.rawTranscript.get(), u"ここまで話した"_s);
    EXPECT_EQ(model.busyNotice.get(), u"マイクが使えなくなりました。"_s); // the HUD says it too
    EXPECT_EQ(visualChanges.count(), 1);

    apple->update(u"遅れて届いた文"_s); // the engine no longer forwards the failed take
    after(core::seconds(2));
    EXPECT_EQ(model.transcript.get(), u"ここまで話した"_s);
    EXPECT_EQ(model.elapsed.get(), 0); // the recording clock stopped with the take
    EXPECT_EQ(model.busyNotice.get(), QString());
}

// Live text may arrive while the recogniser is still starting: it is the take's text
// then, and a breakdown before recording keeps it as the unpolished text too.
TEST_F(ModelState, EngineFailureWhileStartingKeepsTheLiveTextAsTheUnpolishedText)
{
    AppModel& model = build();
    apple->prepared = true;
    model.transcript.set(u"前の文"_s);
    model.rawTranscript.set(u"まえのぶん"_s);
    apple->holding = true;
    model.toggleRecording(false);
    settle();
    ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
    apple->update(QString());
    apple->update(u"ここまで話した"_s);
    EXPECT_EQ(model.transcript.get(), u"ここまで話した"_s);
    EXPECT_EQ(model.rawTranscript.get(), QString()); // the text from before has gone with its original

    apple->fail(u"マイクが使えなくなりました。"_s);
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.status.get(), u"マイクが使えなくなりました。"_s);
    EXPECT_EQ(model.transcript.get(), u"ここまで話した"_s);
    EXPECT_EQ(model.rawTranscript.get(), u"ここまで話した"_s);
    apple->release(); // the start still held ends late and changes nothing
    settle();
    EXPECT_EQ(model.rawTranscript.get(), u"ここまで話した"_s);
}

} // namespace
