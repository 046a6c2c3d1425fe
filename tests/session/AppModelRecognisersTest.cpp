/*
 * Tests how AppModel chooses and prepares recognisers. Whisper is gated on free disk and memory, a
 * switch is refused while the engine is busy, and the outcome of a microphone permission request
 * ends a preparation. It also covers failures of the main and comparison recognisers, and status
 * reports that arrive after a newer run took the status line. The fixture selects apple in the
 * settings, and each build() makes a fresh model over the same fakes.
 */
#include "SessionFixture.h"

#include "recognition/DictationError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The two endings of a ready status without microphone access: one sends the user to the first-run
// guide, the other to the preparation button.
const QString leftToGuide = u"音声入力の準備ができました。初回の案内の「マイクを許可」で、マイクを許可してください。"_s;
const QString leftToPreparation =
    u"音声入力の準備ができました。マイクを使うには「音声入力を準備」を押して、マイクを許可してください。"_s;

struct Recognisers : test::SessionFixture, ::testing::Test {
    Recognisers() { defaults.set("recognitionModel", "apple"); }
};

TEST_F(Recognisers, WhisperIsRefusedWhenItsDownloadDoesNotFit)
{
    measureFreeDisk = [] { return std::optional<quint64>(5 * test::GiB / 2); }; // the compact build fits, the full one not
    AppModel& model = build();
    model.selectRecognitionModel(SpeechRecognitionModel::whisper);
    EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::apple);
    EXPECT_TRUE(model.status.get().startsWith(u"空き容量が足りません。"_s)) << model.status.get().toStdString();
    EXPECT_TRUE(model.status.get().endsWith(u"「Whisperの種類」で省メモリ版を選ぶと取得できます。"_s));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);

    // With room on the disk, the switch is stored, shows the preparing phase, and ends ready in
    // idle.
    measureFreeDisk = [] { return std::optional<quint64>(100 * test::GiB); };
    AppModel& roomy = build();
    roomy.selectRecognitionModel(SpeechRecognitionModel::whisper);
    EXPECT_EQ(roomy.recognitionModel.get(), SpeechRecognitionModel::whisper);
    EXPECT_EQ(defaults.object("recognitionModel"), platform::SettingValue("whisper"));
    EXPECT_EQ(roomy.phase.get(), VoicePhase::preparing);
    EXPECT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(roomy.ready.get());
}

TEST_F(Recognisers, WhisperIsRefusedBelowTheMemoryFloor)
{
    // 7 GiB is below the floor, and the message quotes the memory as "7GB".
    machine.physicalMemoryBytes = 7 * test::GiB;
    AppModel& model = build();
    model.selectRecognitionModel(SpeechRecognitionModel::whisper);
    EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::apple);
    EXPECT_TRUE(model.status.get().startsWith(u"このコンピューターのメモリ（7GB）では"_s)) << model.status.get().toStdString();
}

TEST_F(Recognisers, ASwitchRefusedByTheEngineIsRolledBack)
{
    AppModel& model = build();
    // Holding keeps apple's prepare suspended, so the engine stays busy while the model's phase is
    // still idle.
    apple->holding = true;
    // The engine is busy preparing while the model is idle: a switch from the settings.
    core::TaskHandle<void> preparation = core::spawn([this]() -> QCoro::Task<void> { co_await engine.prepare(); });
    ASSERT_TRUE(test::runUntil([&] { return !apple->calls.empty(); }));
    ASSERT_EQ(model.phase.get(), VoicePhase::idle);
    model.selectRecognitionModel(SpeechRecognitionModel::whisper);
    EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::apple);
    EXPECT_EQ(model.status.get(), u"録音や準備が終わってからモデルを切り替えてください。"_s);
    EXPECT_EQ(defaults.object("recognitionModel"), platform::SettingValue("apple"));
    // The hold is released so that the spawned task can finish before the test ends.
    apple->release();
    EXPECT_TRUE(test::runUntil([&] { return preparation.isFinished(); }));
}

TEST_F(Recognisers, ABuildNotInUseIsOnlyHandedToTheEngine)
{
    measureFreeDisk = [] { return std::optional<quint64>(0); }; // would refuse any download
    AppModel& model = build();
    // A build that no recogniser uses is stored and passed to the engine without the disk check,
    // even though no free space is reported.
    model.selectWhisperBuild(WhisperModelVariant::largeV3Compact947);
    EXPECT_EQ(model.whisperBuild.get(), WhisperModelVariant::largeV3Compact947);
    EXPECT_EQ(defaults.object("whisperBuild"), platform::SettingValue("largeV3Compact947"));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    // Pending work runs so that the hand-over reaches the engine before it is read back.
    settle();
    EXPECT_EQ(engine.whisperBuild(), WhisperModelVariant::largeV3Compact947);

    model.comparisonMode.set(true); // now in use: the disk gate applies
    model.selectWhisperBuild(WhisperModelVariant::largeV3);
    EXPECT_EQ(model.whisperBuild.get(), WhisperModelVariant::largeV3Compact947);
    EXPECT_TRUE(model.status.get().startsWith(u"空き容量が足りません。"_s));
}

TEST_F(Recognisers, MicrophoneAccessAtTheEndOfAPreparation)
{
    // Each row holds the permission status, whether the first-run guide is pending, whether a
    // request grants access, and the expected request count. It also holds the expected microphone
    // flag and the ending of the status.
    struct Row {
        const char* name;
        MicrophonePermission::Status access;
        bool pendingGuide;
        bool grants;
        int requests;
        bool microphone;
        QString ending;
    };
    using Status = MicrophonePermission::Status;
    const Row rows[] = {
        {"authorised", Status::authorized, false, true, 0, true,
         u"準備できました。入力欄で Ctrl+Alt+Space を使えます。"_s},
        {"asked and granted", Status::notDetermined, false, true, 1, true,
         u"準備できました。入力欄で Ctrl+Alt+Space を使えます。"_s},
        {"asked without an answer", Status::notDetermined, false, false, 1, false, leftToPreparation},
        {"left to the guide", Status::notDetermined, true, true, 0, false, leftToGuide},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        microphoneAccess = row.access;
        grantsMicrophone = row.grants;
        microphoneRequests = 0;
        // A stored pending onboarding version means the guide is open, and the preparation then
        // leaves the request to it without asking.
        defaults.remove("onboardingPendingVersion");
        if (row.pendingGuide)
            defaults.set("onboardingPendingVersion", 1);
        AppModel& model = build();
        model.prepareRecognizer();
        model.prepareRecognizer(); // ignored while the first runs
        ASSERT_TRUE(reaches(VoicePhase::idle));
        EXPECT_EQ(microphoneRequests, row.requests);
        EXPECT_EQ(model.microphone.get(), row.microphone);
        EXPECT_TRUE(model.ready.get());
        EXPECT_TRUE(model.status.get().endsWith(row.ending)) << model.status.get().toStdString();
        // One prepare per row shows that the second prepareRecognizer call was ignored.
        EXPECT_EQ(std::count(apple->calls.begin(), apple->calls.end(), "prepare"), 1);
        apple->calls.clear();
    }

    // The guide closes without an answer: the preparation will ask.
    AppModel& model = *this->model;
    // The last row left the request to the guide, and closing it without an answer turns the
    // status into the preparation prompt.
    model.endMicrophoneRequestDeferral();
    EXPECT_EQ(model.status.get(), leftToPreparation);
}

TEST_F(Recognisers, FailedPreparationsAndTheComparisonModel)
{
    // When the main recogniser fails, its error becomes the status and the model is not ready.
    apple->prepareResult = failure(DictationError{u"音声認識を準備できませんでした。"_s});
    AppModel& model = build();
    model.prepareRecognizer();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.status.get(), u"音声認識を準備できませんでした。"_s);
    EXPECT_FALSE(model.ready.get());

    // The comparison model fails: comparison mode goes off, apple stays usable.
    apple->prepareResult = {};
    // When only the comparison model fails, comparison mode is switched off and stored as false.
    // Its message, joined by a space, comes before the ready status.
    whisper->prepareResult = failure(DictationError{u"Whisperを読み込めませんでした。"_s});
    model.comparisonMode.set(true);
    model.prepareRecognizer();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_FALSE(model.comparisonMode.get());
    EXPECT_EQ(defaults.object("comparisonMode"), platform::SettingValue(false));
    EXPECT_EQ(model.comparisonStatus.get(), u"Whisperを読み込めませんでした。 比較モードをオフにしました。"_s);
    EXPECT_EQ(model.status.get(), u"Whisperを読み込めませんでした。 比較モードをオフにしました。 準備できました。入力欄で Ctrl+Alt+Space を使えます。"_s);
    EXPECT_TRUE(model.ready.get());
}

// What a recogniser reports belongs to the run that set it going: a report that arrives
// once a newer run owns the status line is dropped, from the recording recogniser as
// from the comparison model preparing beside it.
TEST_F(Recognisers, ALateReportOfARecogniserLeavesANewerRunsStatusAlone)
{
    AppModel& model = build();
    model.prepareRecognizer();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    // Entering polishing gives the status line to a newer run, so apple's later report is dropped.
    ASSERT_TRUE(enter(VoicePhase::polishing));
    const QString polishing = model.status.get();
    apple->status(u"遅れた報告"_s);
    EXPECT_EQ(model.status.get(), polishing);
    ASSERT_TRUE(enter(VoicePhase::idle));

    model.comparisonMode.set(true);
    whisper->holding = true;
    model.prepareRecognizer();
    // The wait ends once whisper's most recent call is its prepare, so the status sent next
    // belongs to that preparation.
    ASSERT_TRUE(test::runUntil([&] { return !whisper->calls.empty() && whisper->calls.back() == "prepare"; }));
    whisper->status(u"比較用のモデルを読み込んでいます"_s); // its own run: shown
    EXPECT_EQ(model.status.get(), u"比較用のモデルを読み込んでいます"_s);
    // The cancel ends whisper's preparation run while whisper is still held, so its later report
    // must not replace the polishing status.
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    ASSERT_TRUE(enter(VoicePhase::polishing));
    const QString again = model.status.get();
    whisper->status(u"遅れた報告"_s);
    EXPECT_EQ(model.status.get(), again);
    whisper->release();
    ASSERT_TRUE(enter(VoicePhase::idle));
}

} // namespace
