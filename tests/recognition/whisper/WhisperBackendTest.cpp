/*
 * Tests WhisperInferenceBackend against a fake inference engine and a loopback server that serves
 * one weights file. The fixture builds the backend with a per-variant folder under a temporary
 * directory, one artifact whose size and SHA-256 match the served bytes, and a URL policy that
 * accepts only 127.0.0.1. prepare downloads, loads, retries a failed load once and reports status
 * lines in order; transcribe decodes with fixed options, pads long takes, stops runaway decodes,
 * emits partial text and decodes suspect windows again. Each test queues passes on the engine
 * before transcribing, then inspects the loads and transcriptions the engine recorded.
 */
#include "WhisperTestSupport.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "platform/fakes/FakeWhisperInference.h"
#include "platform/whisper/WhisperInferenceFactory.h"
#include "recognition/whisper/WhisperInferenceBackend.h"
#include "recognition/whisper/WhisperModelStore.h"
#include "recognition/whisper/WhisperTailSegmentSeeker.h"
#include "support/Async.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::FakeWhisperInference;
using platform::WhisperSegment;
using test::LoopbackHttpServer;

namespace {

constexpr auto compact = WhisperModelVariant::largeV3Compact947;
constexpr auto large = WhisperModelVariant::largeV3;

// A take of `seconds` with a loud tone between `from` and `to` and faint noise elsewhere.
std::vector<float> take(double seconds, double from, double to)
{
    // One sample per 1/16000 s, e.g. 3 s gives 48000 samples.
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 16000;
        // A 220 Hz sine at 0.3 inside [from, to) and at 0.0005 elsewhere, so only the tone part
        // reads as an utterance.
        const double amplitude = t >= from && t < to ? 0.3 : 0.0005;
        samples[i] = float(amplitude * std::sin(2 * M_PI * 220 * t));
    }
    return samples;
}

WhisperSegment segment(const QString& text, float start, float end, int seek = 0, float temperature = 0)
{
    return test::decoded(text, start, end, seek, temperature);
}

using test::heard;

std::shared_ptr<RecognitionOperation> operation(double seconds = 60)
{
    // The deadline is now plus `seconds`; a short deadline leaves no time for a second decode.
    return std::make_shared<RecognitionOperation>(core::Clock::now() + core::seconds(seconds));
}

class Backend : public testing::Test {
protected:
    QTemporaryDir home;
    LoopbackHttpServer server;
    QByteArray weights = QByteArray(1000, 'w');
    std::shared_ptr<FakeWhisperInference> engine = std::make_shared<FakeWhisperInference>();
    // Initialised by make(), which uses `home`, `server`, `weights` and `engine`; those are
    // declared above, so they are constructed first. Moving this member up would use them before
    // they exist.
    std::shared_ptr<WhisperInferenceBackend> backend = make(compact);
    QStringList statuses;

    std::shared_ptr<WhisperInferenceBackend> make(WhisperModelVariant variant)
    {
        // Serves the same weights for every request, so the digest computed in `artifacts` matches
        // what is downloaded.
        server.setHandler([this](const LoopbackHttpServer::Request& r) { return LoopbackHttpServer::file(weights, r); });
        WhisperInferenceBackend::Sources sources;
        // One folder per variant, named by its raw value, e.g. home/largeV3Compact947.
        sources.folder = [this](WhisperModelVariant v) { return home.filePath(rawValue(v)); };
        sources.artifacts = [this](WhisperModelVariant) {
            return std::vector<WhisperModelStore::Artifact>{
                {u"weights/weight.bin"_s, server.url(u"/weight.bin"_s).toString(), weights.size(),
                 QString::fromLatin1(QCryptographicHash::hash(weights, QCryptographicHash::Sha256).toHex())}};
        };
        sources.revision = [](WhisperModelVariant) { return u"rev"_s; };
        // Only loopback URLs pass the policy, so the test server is the only host the backend may
        // reach.
        sources.policy = {[](const QUrl& url) { return url.host() == u"127.0.0.1"_s; }};
        return std::make_shared<WhisperInferenceBackend>(variant, engine, sources);
    }

    OperationResult<void> prepare(core::CancelToken token = {})
    {
        // Every status line is collected in arrival order for later checks.
        return test::run(backend->prepare([this](const QString& text) { statuses.append(text); }, token));
    }
    OperationResult<QString> transcribe(std::vector<float> samples, std::shared_ptr<RecognitionOperation> control = operation())
    {
        return test::run(backend->transcribe(std::move(samples), control));
    }
    // Builds one pass whose full text is the concatenation of its segments' texts. The engine
    // consumes queued passes in the order transcriptions are made.
    void queue(std::vector<WhisperSegment> segments, std::vector<platform::WhisperProgress> progress = {})
    {
        FakeWhisperInference::Pass pass;
        QString text;
        for (const auto& s : segments)
            text += s.text;
        pass.results = {{text, segments}};
        pass.progress = std::move(progress);
        engine->queuePass(pass);
    }
};

} // namespace

TEST_F(Backend, PreparesOnceWithTheChosenComputeUnits)
{
    // Set before preparing, so the load records the encoder on CPU and GPU.
    backend->setUsesGPU(true);
    ASSERT_TRUE(prepare().hasValue());
    ASSERT_EQ(engine->loads().size(), 1u);
    const auto loads = engine->loads();
    const auto& loaded = loads.front();
    EXPECT_EQ(loaded.modelName, u"ggml-large-v3-q5_0.bin"_s);
    EXPECT_EQ(loaded.modelFolder, home.filePath(u"largeV3Compact947"_s));
    EXPECT_EQ(loaded.tokenizerFolder, loaded.modelFolder); // the model file carries its vocabulary
    EXPECT_EQ(loaded.audioEncoderCompute, platform::WhisperComputeUnits::cpuAndGPU);
    EXPECT_FALSE(loaded.download);
    EXPECT_TRUE(dynamic_cast<WhisperTailSegmentSeeker*>(loaded.segmentSeeker.get()));
    // The folder starts empty, so the first status is download progress.
    EXPECT_TRUE(statuses.front().startsWith(u"Whisper large-v3（省メモリ版）を取得中（初回のみ）… "_s));
    EXPECT_TRUE(statuses.contains(WhisperBuilds::loadingMessage(compact)));
    EXPECT_EQ(statuses.back(), u"Whisper large-v3（省メモリ版）の準備ができました"_s);
    EXPECT_EQ(backend->loadedVariant(), compact);

    statuses.clear();
    // A second prepare with the model loaded sends no status and makes no load.
    ASSERT_TRUE(prepare().hasValue()); // already loaded: nothing happens
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(engine->loads().size(), 1u);
}

// A model that went to the processor instead of the GPU says so in the ready line. A
// decode that fails on the GPU fails as any decode and drops the model, so that the next
// preparation loads it again (onto the processor: the engine remembers the failure); one
// that fails on the processor keeps it.
TEST_F(Backend, AGPUThatFailsLeavesTheProcessor)
{
    const QString notice = u"WhisperをGPUに読み込めなかったため、CPUで計算します。"_s;
    backend->setUsesGPU(true);
    // No device and a notice: the model lands on the processor, and the notice is appended to the
    // ready line.
    engine->setPlacement({std::nullopt, notice});
    ASSERT_TRUE(prepare().hasValue());
    EXPECT_EQ(statuses.back(), u"Whisper large-v3（省メモリ版）の準備ができました。"_s + notice);
    EXPECT_TRUE(backend->usesGPU()) << "the choice is kept";

    FakeWhisperInference::Pass failing;
    failing.error = platform::WhisperInferenceError{u"Whisperの認識に失敗しました（コード -1）。"_s, false};
    // With the model on the processor a failed decode keeps it; on the GPU the failed decode drops
    // it.
    for (const bool onGPU : {false, true}) {
        // Switching off and on unloads the model, so each iteration prepares a fresh load with the
        // new placement.
        backend->setUsesGPU(false); // unloads what is loaded
        backend->setUsesGPU(true);
        engine->setPlacement({onGPU ? std::optional(u"GPU"_s) : std::nullopt, std::nullopt});
        ASSERT_TRUE(prepare().hasValue());
        engine->queuePass(failing);
        const auto failed = transcribe(take(3, 0.5, 2.5));
        ASSERT_FALSE(failed.hasValue());
        EXPECT_EQ(failed.error().message(), failing.error->description);
        EXPECT_EQ(backend->hasModel(), !onGPU) << onGPU;
    }
}

TEST_F(Backend, UnavailableEngineFetchesNothing)
{
    // Built from the platform factory with no sources; the test expects it to refuse before any
    // request reaches the server.
    backend = std::make_shared<WhisperInferenceBackend>(compact, platform::makeWhisperInference());
    const auto refused = prepare();
    ASSERT_FALSE(refused.hasValue());
    EXPECT_TRUE(refused.error().as<WhisperEngineError>());
    EXPECT_TRUE(refused.error().message().contains(u"Whisper"_s));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(backend->isBusy());
}

TEST_F(Backend, FailedLoadIsRetriedOnceAfterRehashing)
{
    // Only the first load fails. The retry succeeds, so there are two loads and two loading lines
    // but a single ready line.
    engine->queueLoad({platform::WhisperInferenceError{u"compile failed"_s}, {}});
    ASSERT_TRUE(prepare().hasValue());
    EXPECT_EQ(engine->loads().size(), 2u);
    EXPECT_EQ(statuses.count(WhisperBuilds::loadingMessage(compact)), 2);
    EXPECT_EQ(statuses.filter(u"の準備ができました"_s).size(), 1);

    backend = make(large);
    // Both the load and its single retry fail, and the error of the second is the one returned.
    engine->queueLoad({platform::WhisperInferenceError{u"first"_s}, {}});
    engine->queueLoad({platform::WhisperInferenceError{u"second"_s}, {}});
    const auto failed = prepare();
    ASSERT_FALSE(failed.hasValue());
    EXPECT_EQ(failed.error().message(), u"second"_s);
    EXPECT_FALSE(backend->loadedVariant());
    EXPECT_FALSE(backend->isBusy());

    // A failure of the files is not retried.
    backend = make(compact);
    // Every file request now fails and the folder is gone. A file failure ends the preparation
    // without any load attempt, so the load count stays put.
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::status_(404); });
    QDir(home.filePath(u"largeV3Compact947"_s)).removeRecursively();
    const auto loads = engine->loads().size();
    EXPECT_FALSE(prepare().hasValue());
    EXPECT_EQ(engine->loads().size(), loads);
}

TEST_F(Backend, OnePreparationAtATimeAndSettingsWhileBusy)
{
    auto gate = std::make_shared<platform::FakeGate>();
    // This load blocks on the gate until it is released, keeping the first preparation busy.
    engine->queueLoad({std::nullopt, gate});
    auto first = core::spawn([this]() -> QCoro::Task<OperationResult<void>> {
        co_return co_await backend->prepare({}, {});
    });
    // Events are pumped until the fake load is actually waiting, so the second prepare is sure to
    // meet a busy backend.
    while (!gate->isWaiting())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto second = prepare();
    ASSERT_FALSE(second.hasValue());
    EXPECT_EQ(second.error().message(), u"Whisperモデルは準備中です。"_s);
    // While busy, the setting is stored but nothing is unloaded, hence false; usesGPU reads true
    // once the load finishes.
    EXPECT_FALSE(backend->setUsesGPU(true)); // stored only
    gate->release();
    ASSERT_TRUE(test::run([](core::TaskHandle<OperationResult<void>> t) -> QCoro::Task<OperationResult<void>> {
        co_return co_await t;
    }(first)).hasValue());
    EXPECT_TRUE(backend->usesGPU());

    // Idle with the compact build loaded: switching unloads; switching back cannot.
    EXPECT_FALSE(backend->setUsesGPU(true));
    // True while the compact build is loaded (it is unloaded); switching back finds nothing loaded
    // and returns false.
    EXPECT_TRUE(backend->setVariant(large));
    EXPECT_FALSE(backend->setVariant(compact));
    ASSERT_TRUE(prepare().hasValue());
    EXPECT_EQ(backend->loadedVariant(), compact);
    // A model is loaded again, so changing the compute units unloads it and returns true.
    EXPECT_TRUE(backend->setUsesGPU(false));
}

TEST_F(Backend, SilentTakesAndMissingModel)
{
    // Two seconds of zeros return empty text even without a model, so the silence check runs
    // before the model check.
    EXPECT_EQ(transcribe(std::vector<float>(32000, 0.0f)).value(), QString()); // no model needed
    const auto unprepared = transcribe(take(3, 0.5, 2.5));
    ASSERT_FALSE(unprepared.hasValue());
    EXPECT_EQ(unprepared.error().message(), u"Whisperモデルの準備を先に行ってください。"_s);
}

TEST_F(Backend, DecodesWithFixedOptionsAndPadsLongTakes)
{
    ASSERT_TRUE(prepare().hasValue());
    queue({segment(u"今日は晴れです。"_s, 0.5f, 2.5f)});
    EXPECT_EQ(transcribe(take(3, 0.5, 2.5)).value(), u"今日は晴れです。"_s);
    const auto first = engine->transcriptions().front();
    EXPECT_EQ(first.options, WhisperInferenceBackend::firstPassOptions());
    EXPECT_EQ(first.options.language, u"ja"_s);
    EXPECT_EQ(first.options.temperatureFallbackCount, 2);
    // A 3 s take is passed unpadded.
    EXPECT_EQ(first.sampleCount, 48000u);

    transcribe(take(30, 0.5, 20));
    auto longer = take(30, 0.5, 20);
    longer.push_back(0.0f);
    transcribe(longer);
    // Exactly 30 s (480000 samples) is passed as is. One sample more gives 480001 + 16000 =
    // 496001, so takes over 30 s get one extra second.
    EXPECT_EQ(engine->transcriptions()[1].sampleCount, 480000u);
    EXPECT_EQ(engine->transcriptions()[2].sampleCount, 496001u);

    // No segments at all: the engine's text, cleaned.
    FakeWhisperInference::Pass bare;
    // Surrounding spaces and the U+FFFD replacement character are removed from a segment-less
    // result.
    bare.results = {{u" 晴れ\uFFFD "_s, {}}};
    engine->queuePass(bare);
    EXPECT_EQ(transcribe(take(3, 0.5, 2.5)).value(), u"晴れ"_s);
}

TEST_F(Backend, RunawayWindowEndsTheDecode)
{
    ASSERT_TRUE(prepare().hasValue());
    // The second progress report carries 440 tokens for window 1. The backend stops the decode,
    // the fake records it as stopped, and the error asks for shorter input.
    queue({segment(u"はい"_s, 0.5f, 1.0f)}, {{u"はい"_s, std::vector<int>(100, 1), 0}, {u"…"_s, std::vector<int>(440, 1), 1}});
    const auto stopped = transcribe(take(3, 0.5, 2.5));
    ASSERT_FALSE(stopped.hasValue());
    EXPECT_EQ(stopped.error().message(), u"Whisperの認識上限に達したため入力を中止しました。短く区切ってお試しください。"_s);
    EXPECT_TRUE(engine->transcriptions().back().stopped);
    EXPECT_FALSE(backend->isBusy());

    auto cancelledOperation = operation();
    cancelledOperation->cancel();
    // An operation cancelled before the call fails as a cancellation, not with a decode error.
    EXPECT_TRUE(transcribe(take(3, 0.5, 2.5), cancelledOperation).error().isCancellation());
}

TEST_F(Backend, PartialTextOnlyForTakesWithAnUtterance)
{
    ASSERT_TRUE(prepare().hasValue());
    std::mutex mutex;
    QStringList partials;
    backend->setPartialSink([&](const QString& text) {
        std::lock_guard lock(mutex);
        partials.append(text);
    });
    // The leading language tag in the first report is stripped from the partial text.
    const std::vector<platform::WhisperProgress> progress = {{u"<|ja|>今日は"_s, {1}, 0}, {u"今日は晴れ"_s, {1, 2}, 0}};
    queue({segment(u"今日は晴れ"_s, 0.5f, 2.5f)}, progress);
    transcribe(take(3, 0.5, 2.5));
    EXPECT_EQ(partials, (QStringList{u"今日は"_s, u"今日は晴れ"_s}));

    partials.clear();
    queue({segment(u"はい"_s, 0.5f, 1.5f)}, progress);
    // A one-second utterance produces no partials, while the two-second one above did.
    transcribe(take(3, 0.5, 1.5)); // one second of speech
    EXPECT_TRUE(partials.isEmpty());
}

TEST_F(Backend, SuspectWindowsAreDecodedAgain)
{
    ASSERT_TRUE(prepare().hasValue());
    const auto samples = take(6, 0.5, 4.5);
    const std::vector<WhisperSegment> first = {segment(u"会議を始めます"_s, 0.5f, 2.0f),
                                               segment(u"ご視聴ありがとうございました"_s, 2.0f, 4.5f, 0, 0.4f)};
    struct Case {
        const char* name;
        std::optional<std::vector<WhisperSegment>> again; // none: the second decode yields nothing
        double secondsLeft;
        QString text;
        std::size_t decodes;
    } cases[] = {
        {"replaced", std::vector<WhisperSegment>{segment(u"会議を始めます"_s, 0.5f, 2.0f), segment(u"資料をご覧ください"_s, 2.0f, 4.5f)},
         60, u"会議を始めます 資料をご覧ください"_s, 2},
        {"nothing again", std::nullopt, 60, u"会議を始めます"_s, 2},
        {"no time for it", std::nullopt, 4.5, u"会議を始めます"_s, 1},
    };
    for (const Case& c : cases) {
        const auto before = engine->transcriptions().size();
        // Speech presence is set anew for each case before transcribing.
        backend->setSpeechPresence(heard(6));
        queue(first);
        if (c.decodes == 2) {
            FakeWhisperInference::Pass second;
            if (c.again)
                second.results = {{QString(), *c.again}};
            engine->queuePass(second);
        }
        EXPECT_EQ(transcribe(samples, operation(c.secondsLeft)).value(), c.text) << c.name;
        EXPECT_EQ(engine->transcriptions().size() - before, c.decodes) << c.name;
        if (c.decodes == 2) {
            // The second pass uses its own options, distinct from the first pass's.
            EXPECT_EQ(engine->transcriptions().back().options, WhisperInferenceBackend::secondPassOptions()) << c.name;
        }
    }
}

TEST(TailSegmentSeeker, SliversAreNotWindowsOfTheirOwn)
{
    // Counts the questions it receives and always returns the preset answer.
    struct Base final : platform::WhisperSegmentSeeker {
        Answer answer;
        int asked = 0;
        Answer findSeekPointAndSegments(const platform::WhisperDecodingResult&, const platform::WhisperDecodingOptions&,
                                        const Window&, const platform::WhisperTokenizer*) override
        {
            ++asked;
            return answer;
        }
    };
    auto base = std::make_shared<Base>();
    WhisperTailSegmentSeeker seeker(base);
    const auto ask = [&](int count, int seek, int size) {
        // Only the first three Window fields vary here: segments found so far, the seek sample and
        // the window size.
        return seeker.findSeekPointAndSegments({}, {}, {count, seek, size, 16000, 0, 0}, nullptr);
    };
    const std::vector<WhisperSegment> words = {segment(u"今日は"_s, 0, 1)};

    // A last window of at most one second after earlier segments: skipped.
    EXPECT_EQ(ask(1, 480000, 16000), (platform::WhisperSegmentSeeker::Answer{496000, std::vector<WhisperSegment>()}));
    EXPECT_EQ(base->asked, 0);
    base->answer = {200000, words};
    // With nothing found before, or with a window one sample longer than a second, the base's
    // answer stands.
    EXPECT_EQ(ask(0, 480000, 16000).seek, 200000); // nothing found before: the base decides
    EXPECT_EQ(ask(1, 480000, 16001).seek, 200000);

    // A base answer that leaves at most a second of a short window: taken to its end.
    base->answer = {300000 - 16000, words};
    // The base leaves 300000 − 284000 = 16000 samples, at most a second, so the seek moves to the
    // window end with the same segments.
    EXPECT_EQ(ask(1, 0, 300000), (platform::WhisperSegmentSeeker::Answer{300000, words}));
    base->answer = {300000 - 16001, words};
    // Leaving 16001 samples is more than a second, so the base's seek is kept.
    EXPECT_EQ(ask(1, 0, 300000).seek, 300000 - 16001);
    base->answer = {300000 - 16000, std::vector<WhisperSegment>{segment(u" "_s, 0, 1)}}; // no text
    // Segments with only whitespace do not count as text, so the seek is not extended.
    EXPECT_EQ(ask(1, 0, 300000).seek, 300000 - 16000);
    base->answer = {480000 - 100, words}; // a full 30 s window
    // A full 480000-sample window is never extended, even with 100 samples left.
    EXPECT_EQ(ask(1, 0, 480000).seek, 480000 - 100);
}
