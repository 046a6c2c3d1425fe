/*
 * Tests SpeechEngine from start to end on fakes: preparation and module choice, shared downloads,
 * recording and finishing a take, cancelling, microphone permission, input fallback, vocabulary
 * hints, timeouts and sample hand-over. The fixture scales time by 0.05 and collects the engine's
 * status, update, failure and microphone callbacks into lists. It also exposes the fake
 * framework's script, which sets what it will answer, and its record, which shows what it was
 * asked. speak delivers audio as the capture thread would. Results arrive asynchronously, so tests
 * wait with waitUntil before calling finish. Several tests change the framework, settings or
 * environment variable and then rebuild the engine with makeEngine.
 */
#include "support/QtPrinters.h"

#include "audio/MicrophoneSessionError.h"
#include "core/Clock.h"
#include "core/Sleep.h"
#include "platform/fakes/FakeMicrophoneCapture.h"
#include "platform/fakes/FakeMicrophoneReader.h"
#include "platform/fakes/FakeSpeechFramework.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "recognition/RecognitionTestSupport.h"
#include "recognition/system/SpeechEngine.h"
#include "support/Async.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::AudioFormat;
using parlo::platform::AudioTimeRange;
using parlo::platform::FakeMicrophoneCapture;
using parlo::platform::FakeSpeechFramework;
using parlo::platform::SpeechAssetStatus;
using parlo::platform::SpeechModuleKind;
using parlo::platform::SpeechResult;
using parlo::platform::SpeechText;
using parlo::test::await;
using parlo::test::describe;
using parlo::test::later;
using parlo::test::run;
using parlo::test::waitUntil;
using State = SpeechEngine::State;

namespace {

// Builds a result whose text is one run with the given time range and optional confidence, plus
// one alternative that is the text followed by "？". The candidate segments therefore list both
// forms.
SpeechResult result(const QString& text, double start, double duration, bool isFinal, std::optional<double> confidence = {})
{
    SpeechText value;
    value.runs.append({text, AudioTimeRange {core::seconds(start), core::seconds(duration), true}, confidence});
    return {value, {SpeechText::plain(text + "？")}, {core::seconds(start), core::seconds(duration), true}, isFinal};
}

class SpeechEngineTest : public ::testing::Test {
public:
    core::ScopedTimeScale fast {0.05}; // 4 s take 200 ms
    std::shared_ptr<FakeSpeechFramework> framework = std::make_shared<FakeSpeechFramework>();
    std::shared_ptr<FakeMicrophoneCapture> capture = std::make_shared<FakeMicrophoneCapture>();
    std::shared_ptr<platform::InMemorySettingsStore> settings = std::make_shared<platform::InMemorySettingsStore>();
    // Every environment lookup returns this value, so setting it controls the variable the engine
    // reads when it chooses a module.
    std::optional<QString> dictationVariable;
    QStringList statuses;
    QStringList updates;
    QStringList failures;
    std::vector<MicrophoneReading> readings;
    // Members initialise in declaration order, so framework, capture and settings already exist
    // when makeEngine reads them.
    std::shared_ptr<SpeechEngine> engine = makeEngine();

    std::shared_ptr<SpeechEngine> makeEngine()
    {
        SpeechEngine::Dependencies dependencies;
        dependencies.framework = framework;
        dependencies.microphone.capture = capture;
        dependencies.microphone.reader = std::make_shared<platform::FakeMicrophoneReader>();
        dependencies.microphone.settings = settings;
        // The lambda captures this and reads dictationVariable on each call, so later assignments
        // are seen even by an engine built earlier.
        dependencies.environment = [this](const QString&) { return dictationVariable; };
        auto made = std::make_shared<SpeechEngine>(dependencies);
        made->setOnStatus([this](const QString& text) { statuses.append(text); });
        made->setOnUpdate([this](const QString& text) { updates.append(text); });
        made->setOnFailure([this](const QString& text) { failures.append(text); });
        made->setOnMicrophone([this](const MicrophoneReading& reading) { readings.push_back(reading); });
        return made;
    }

    // 0.1 s of 48 kHz audio per call, delivered as the capture thread would.
    void speak(int buffers = 1, float level = 0.1f)
    {
        for (int i = 0; i < buffers; ++i)
            capture->deliverSamples(std::vector<float>(4800, level));
    }


};

} // namespace

TEST_F(SpeechEngineTest, PreparesOnceWithInstalledAssets)
{
    // The first prepare emits two status lines and reads the asset status once. The second returns
    // at once because the engine is already prepared, so the status count stays at two and
    // statusReads at one.
    ASSERT_EQ(describe(run(engine->prepare({}))), "ok");
    EXPECT_EQ(statuses, (QStringList {"日本語の音声認識を準備しています…", "日本語・ローカル音声認識の準備ができました"}));
    EXPECT_TRUE(engine->isPrepared());
    EXPECT_EQ(engine->selection()->kind, SpeechModuleKind::speech);
    ASSERT_EQ(describe(run(engine->prepare({}))), "ok");
    EXPECT_EQ(statuses.size(), 2); // prepared: at once, without a line
    EXPECT_EQ(framework->record().statusReads, 1);
}

TEST_F(SpeechEngineTest, ChoosesTheModuleAndReportsPreparationFailures)
{
    struct Case {
        const char* name;
        std::function<void(FakeSpeechFramework::Script&, SpeechEngineTest&)> arrange;
        std::string expected;
        std::optional<SpeechModuleKind> kind;
    };
    // Each case starts from a fresh framework, settings store and variable. arrange adjusts the
    // framework's script or the fixture, and kind is set only when preparation should succeed,
    // naming the module it must select.
    const Case cases[] = {
        {"variable 1 forces dictation", [](auto&, auto& t) { t.dictationVariable = "1"; }, "ok", SpeechModuleKind::dictation},
        {"variable 0: the setting decides",
         [](auto&, auto& t) {
             t.dictationVariable = "true";
             t.settings->set("appleDictationModule", true);
         },
         "ok", SpeechModuleKind::dictation},
        {"general module without locale", [](auto& s, auto&) { s.speechLocale.reset(); }, "ok", SpeechModuleKind::dictation},
        {"no module supports Japanese",
         [](auto& s, auto&) {
             s.speechLocale.reset();
             s.dictationLocale.reset();
         },
         "Linuxには日本語のシステム音声認識がありません。「精度重視（Whisper）」をお使いください。", std::nullopt},
        {"assets unsupported", [](auto& s, auto&) { s.statuses = {SpeechAssetStatus::unsupported}; },
         "日本語の音声認識モデルがこのコンピューターに対応していません。", std::nullopt},
        {"still not installed after download",
         [](auto& s, auto&) { s.statuses = {SpeechAssetStatus::supported}; },
         "日本語モデルの準備が完了しませんでした。通信を確認して再試行してください。", std::nullopt},
        {"nothing to download, then installed",
         [](auto& s, auto&) {
             s.statuses = {SpeechAssetStatus::supported, SpeechAssetStatus::installed};
             s.offersRequest = false;
         },
         "ok", SpeechModuleKind::speech},
        {"reservation fails", [](auto& s, auto&) { s.reserveError = core::Error {"予約できません"}; }, "予約できません",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These are replaced before makeEngine because the engine holds the shared pointers it was
        // built with.
        framework = std::make_shared<FakeSpeechFramework>();
        settings = std::make_shared<platform::InMemorySettingsStore>();
        dictationVariable.reset();
        c.arrange(framework->script, *this);
        engine = makeEngine();
        EXPECT_EQ(describe(run(engine->prepare({}))), c.expected);
        // isPrepared must match success exactly: every failing case leaves the engine unprepared.
        EXPECT_EQ(engine->isPrepared(), c.kind.has_value());
        if (c.kind) {
            EXPECT_EQ(engine->selection()->kind, *c.kind);
        }
    }
}

TEST_F(SpeechEngineTest, ConcurrentPreparationsShareOneDownloadWithProgress)
{
    core::ScopedVirtualTime virtualTime; // progress every 0.5 s of a 2 s download, however loaded the machine
    framework->script.statuses = {SpeechAssetStatus::supported, SpeechAssetStatus::installed};
    // Both prepare calls start in later event-loop turns, so the second arrives while the first is
    // downloading and has to join it. That is why only one download is counted and both calls
    // succeed.
    framework->script.downloadTime = core::seconds(2);
    auto first = later<OperationResult<void>>([this] { return engine->prepare({}); });
    auto second = later<OperationResult<void>>([this] { return engine->prepare({}); });
    EXPECT_EQ(describe(await(first)), "ok");
    EXPECT_EQ(describe(await(second)), "ok");
    EXPECT_EQ(framework->record().downloads, 1);
    EXPECT_TRUE(statuses.contains("日本語モデルをダウンロードしています。音声の認識はこのコンピューター内で行います…"));
    const auto progress = statuses.filter("日本語モデルをダウンロード中… ");
    ASSERT_GE(progress.size(), 2);
    // Progress lines start at 0%, and at least two appear over the 2 s download.
    EXPECT_EQ(progress.first(), "日本語モデルをダウンロード中… 0%");
}

TEST_F(SpeechEngineTest, CancelDuringDownloadStopsItAndTheNextStartPreparesAgain)
{
    framework->script.statuses = {SpeechAssetStatus::supported};
    framework->script.downloadTime = core::seconds(60);
    auto starting = later<OperationResult<void>>([this] { return engine->start({}); });
    // Waits in real time until the fake has begun the 60 s download, so the cancel lands
    // mid-download.
    ASSERT_TRUE(waitUntil([this] { return framework->record().downloads == 1; }));
    run(engine->cancel());
    // The start reports cancellation, the fake counts one cancelled download, and the engine is
    // left idle and unprepared.
    EXPECT_EQ(describe(await(starting)), "cancelled");
    EXPECT_EQ(framework->record().cancelledDownloads, 1);
    EXPECT_FALSE(engine->isPrepared());
    EXPECT_EQ(engine->state(), State::idle);

    // The next start reads the asset status again (statusReads becomes 2), so the cancelled
    // preparation was not kept.
    framework->script.statuses = {SpeechAssetStatus::installed};
    EXPECT_EQ(describe(run(engine->start({}))), "ok");
    EXPECT_EQ(framework->record().statusReads, 2);
}

TEST_F(SpeechEngineTest, RecordsATakeAndFinishesWithItsText)
{
    // Two partial results, at 0.3 s and 0.5 s, precede a final result with confidence 0.3 that is
    // delivered when the take finishes.
    framework->script.results = {{core::seconds(0.3), result("今日は", 0, 0.3, false)},
                                 {core::seconds(0.5), result("今日は晴れ", 0, 0.5, false)}};
    framework->script.finalResults = {result("今日は晴れ", 0, 0.5, true, 0.3)};
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    // Starting a take first pushes an empty update, clearing any earlier text.
    EXPECT_EQ(updates.first(), "");
    EXPECT_EQ(statuses.last(), "聞き取り中… ショートカットをもう一度押すと入力します");
    EXPECT_EQ(engine->state(), State::recording);
    // A second start while recording fails with a message instead of restarting the take.
    EXPECT_EQ(describe(run(engine->start({}))), "音声認識はすでに動作中です。");

    speak(6);
    EXPECT_TRUE(waitUntil([this] { return updates.last() == "今日は晴れ"; }));
    EXPECT_EQ(describe(run(engine->finish({}))), "text:今日は晴れ");
    EXPECT_EQ(engine->state(), State::idle);
    EXPECT_EQ(engine->lastCandidateSegments(), (QList<QStringList> {{"今日は晴れ", "今日は晴れ？"}}));
    EXPECT_EQ(engine->lastLowConfidenceSpans(), QStringList {"今日は晴れ"}); // every character below 0.6
    EXPECT_FALSE(engine->lastResultWasPartial());
    // Six buffers of 0.1 s were spoken, so the framework was fed about 0.6 s of audio.
    EXPECT_NEAR(std::chrono::duration<double>(framework->record().fedAudio).count(), 0.6, 0.01);
    ASSERT_FALSE(readings.empty());
    EXPECT_TRUE(readings.back().isFinal);
    EXPECT_EQ(readings.back().bufferCount, 12u); // two buffers per 0.1 s
    // After finish, deliverSamples returns false and no stream runs, so finish has closed the
    // microphone.
    EXPECT_FALSE(capture->deliverSamples(std::vector<float>(480, 0.1f))); // the microphone is stopped
    EXPECT_EQ(capture->runningStreams(), 0);
}

TEST_F(SpeechEngineTest, FinishWhileIdleReportsThatNothingRecords)
{
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    // Final results set after start still reach finish. After that the engine is idle, so another
    // finish fails with a message.
    framework->script.finalResults = {result("前回", 0, 0.1, true)};
    ASSERT_EQ(describe(run(engine->finish({}))), "text:前回");
    EXPECT_EQ(describe(run(engine->finish({}))), "音声認識が開始されていません。");
}

// Access still to be given is asked for before the microphone opens, once.
TEST_F(SpeechEngineTest, UndecidedAccessIsAskedForFirst)
{
    // Builds its own dependencies with a permission pair: a status getter, and a request coroutine
    // that checks the microphone isn't open yet and then switches the status to authorized.
    SpeechEngine::Dependencies dependencies;
    dependencies.framework = framework;
    dependencies.microphone.capture = capture;
    MicrophonePermission::Status access = MicrophonePermission::Status::notDetermined;
    int requests = 0;
    dependencies.microphone.permission = {[&access] { return access; },
                                          [&]() -> QCoro::Task<bool> {
                                              ++requests;
                                              EXPECT_EQ(capture->opens(), 0);
                                              access = MicrophonePermission::Status::authorized;
                                              co_return true;
                                          }};
    dependencies.environment = [](const QString&) { return std::optional<QString> {}; };
    SpeechEngine asking(dependencies);
    // The undecided status causes one request, and the microphone opens only after it.
    EXPECT_EQ(describe(run(asking.start({}))), "ok");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(capture->opens(), 1);
    run(asking.cancel());
    // The status is now authorized, so a second start doesn't ask again.
    EXPECT_EQ(describe(run(asking.start({}))), "ok");
    EXPECT_EQ(requests, 1);
    run(asking.cancel());
}

TEST_F(SpeechEngineTest, FallsBackToTheDefaultInputAndKeepsTheBoost)
{
    engine->setInputDeviceID(42); // unknown to the capture: fails
    // A gain of 25 is clamped to 10, and 20·log10(10) gives the 20 dB expected. A gain of 0.5
    // later reports 0 dB rather than a negative value.
    engine->setInitialBoostGain(25);
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    EXPECT_TRUE(engine->microphoneFellBackToDefault());
    ASSERT_TRUE(run(engine->finish({})));
    EXPECT_NEAR(engine->lastBoostDecibels(), 20, 1e-9); // gain clamped to 10, no audio to lower it

    engine->setInitialBoostGain(0.5);
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    ASSERT_TRUE(run(engine->finish({})));
    EXPECT_EQ(engine->lastBoostDecibels(), 0);
}

TEST_F(SpeechEngineTest, VocabularyHintsOnlyForTheDictationModule)
{
    // The speech module receives no context hints. With the variable set to "1" the dictation
    // module is given the cleaned terms.
    engine->setVocabulary({"Parlo", "  Core   ML "});
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    EXPECT_TRUE(framework->record().contexts.empty());
    EXPECT_TRUE(statuses.contains("SpeechTranscriber を起動しています…"));
    run(engine->cancel());

    dictationVariable = "1";
    engine = makeEngine();
    // A snapshot of the record, so analyser counts are compared with the run earlier in this test.
    const auto before = framework->record();
    engine->setVocabulary({"Parlo", "  Core   ML "});
    // The context error makes the hinted analyser fail. The engine cancels it, reports the
    // fallback status and then starts a plain DictationTranscriber, which gives one more cancelled
    // and one more started analyser.
    framework->script.contextError = core::Error {"hints"};
    statuses.clear();
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    EXPECT_EQ(framework->record().contexts, (std::vector<QStringList> {{"Parlo", "Core ML"}}));
    const qsizetype fallback = statuses.indexOf("単語ヒントを適用できなかったため、通常の音声認識を使用します");
    ASSERT_GE(fallback, 0);
    EXPECT_EQ(statuses.at(fallback + 1), "DictationTranscriber を起動しています…");
    EXPECT_EQ(framework->record().cancelledAnalyzers, before.cancelledAnalyzers + 1); // the one with hints
    EXPECT_EQ(framework->record().startedAnalyzers, before.startedAnalyzers + 1);
}

TEST_F(SpeechEngineTest, FinishingOutOfTimeKeepsTheTextSoFar)
{
    // finalizeHangs stops the fake from ever delivering a final result, so finish must give up and
    // use the latest partial text.
    framework->script.results = {{core::seconds(0.1), result("途中まで", 0, 0.1, false)}};
    framework->script.finalizeHangs = true;
    engine->setKeepsCapturedSamples(true);
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    speak(3);
    ASSERT_TRUE(waitUntil([this] { return updates.last() == "途中まで"; }));
    const auto started = core::Clock::now();
    EXPECT_EQ(describe(run(engine->finish({}))), "text:途中まで");
    const double waited = std::chrono::duration<double>(core::Clock::now() - started).count();
    EXPECT_GE(waited, 8); // 8 s when keeping samples, not 20
    EXPECT_LT(waited, 16);
    EXPECT_TRUE(engine->lastResultWasPartial());
    EXPECT_EQ(statuses.last(), "文章の確定が間に合わなかったため、途中までの認識で続けます");
    EXPECT_NEAR(double(engine->lastCapturedSamples().size()), 4800, 100); // 0.3 s at 16 kHz, kept

    // This take has no partial text, so the hang ends in a timeout error, and lastResultWasPartial
    // goes back to false.
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    EXPECT_EQ(describe(run(engine->finish({}))), "音声認識の処理がタイムアウトしました。もう一度お試しください。");
    EXPECT_FALSE(engine->lastResultWasPartial());
}

TEST_F(SpeechEngineTest, StopCaptureHandsOverTheSamples)
{
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    EXPECT_EQ(run(engine->stopCapture()), std::nullopt); // not keeping samples: still recording
    EXPECT_EQ(engine->state(), State::recording);
    run(engine->cancel());

    // With samples kept, stopCapture returns the two spoken buffers as about 3200 samples at 16
    // kHz and leaves the engine in the captured state.
    engine->setKeepsCapturedSamples(true);
    framework->script.finalResults = {result("比較", 0, 0.2, true)};
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    speak(2);
    const auto samples = run(engine->stopCapture());
    ASSERT_TRUE(samples);
    EXPECT_NEAR(double(samples->size()), 3200, 100);
    EXPECT_EQ(engine->state(), State::captured);
    // A captured take can still be finished, giving the final text.
    EXPECT_EQ(describe(run(engine->finish({}))), "text:比較");
}

TEST_F(SpeechEngineTest, AudioPathFailureWhileRecordingFailsTheTakeOnce)
{
    // The error fires 0.1 s into the take.
    framework->script.resultError = {core::seconds(0.1), core::Error {"解析に失敗しました。"}};
    ASSERT_EQ(describe(run(engine->start({}))), "ok");
    speak(2);
    ASSERT_TRUE(waitUntil([this] { return !failures.isEmpty(); }));
    // The failure is reported once. The engine goes idle, stops the microphone and keeps the error
    // for the next finish.
    EXPECT_EQ(failures, QStringList {"解析に失敗しました。"});
    EXPECT_EQ(engine->state(), State::idle);
    EXPECT_EQ(capture->runningStreams(), 0);
    EXPECT_EQ(describe(run(engine->finish({}))), "解析に失敗しました。"); // the stored error
}

TEST_F(SpeechEngineTest, StartSupersededWhileTheMicrophoneOpensReleasesIt)
{
    FakeMicrophoneCapture::Input slow;
    // openBlocks makes the default input's open wait until releaseBlocked. The loop below polls up
    // to 200 times, 10 ms apart, until the open has been requested.
    slow.openBlocks = true;
    capture->setDefaultInput(slow);
    core::ScopedTimeScale normal {1.0}; // the 4 s deadline must not strike first
    auto starting = later<OperationResult<void>>([this] { return engine->start({}); });
    for (int i = 0; i < 200 && capture->openRequests().empty(); ++i)
        run(core::sleepFor(core::seconds(0.01)));
    run(engine->cancel()); // supersedes the start while the open blocks
    capture->releaseBlocked();
    EXPECT_EQ(describe(await(starting)), "cancelled");
    // The microphone opened once and was torn down once, so the late open is released rather than
    // leaked.
    EXPECT_EQ(capture->opens(), 1);
    EXPECT_EQ(capture->teardowns(), 1); // the late microphone was closed, not stored
    EXPECT_EQ(engine->state(), State::idle);
}

TEST(SpeechEngineHints, CleansLimitsAndDeduplicates)
{
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many.append(QStringLiteral("term%1").arg(i));
    const QString long64 = QString(64, QLatin1Char('a'));
    // Whitespace runs collapse and are trimmed. Seven words and 65 characters are dropped while
    // six words and 64 characters are kept. Blank terms and terms containing a zero-width space
    // are dropped. Case and width variants collapse to the first form seen, and か followed by a
    // combining mark becomes が.
    const std::pair<QStringList, QStringList> cases[] = {
        {{"  Core   ML"}, {"Core ML"}},
        {{"a b c d e f g", "a b c d e f"}, {"a b c d e f"}},
        {{long64 + "b", long64}, {long64}},
        {{" \n\t"}, {}},
        {{QStringLiteral("ゼロ\u200B幅")}, {}},
        {{"Parlo", "ＰＡＲＬＯ", "parlo"}, {"Parlo"}},
        {{QStringLiteral("か\u3099")}, {QStringLiteral("が")}},
    };
    for (const auto& [terms, expected] : cases) {
        SCOPED_TRACE(terms.join("|").toStdString());
        EXPECT_EQ(SpeechEngine::vocabularyHints(terms), expected);
    }
    // 150 terms are cut to the first 100 in their original order, so the last one kept is term99.
    const QStringList hundred = SpeechEngine::vocabularyHints(many);
    EXPECT_EQ(hundred.size(), 100);
    EXPECT_EQ(hundred.last(), "term99");
}
