/*
 * Drives WhisperSpeechEngine through a fake microphone and a scripted backend, checking the texts,
 * statuses and failures it reports. The backend's gates hold prepare and transcribe until a test
 * resumes them, so the tests can time cancels, timeouts and build changes against a decode or
 * preparation in flight. The fixture's callbacks gather every update, status and failure into
 * lists that the tests compare. The helpers start and finish takes through test::run. settle pumps
 * the Qt event loop so that queued work can land. The last test checks the logging rule that turns
 * Whisper diagnostics on.
 */
#include "core/Clock.h"
#include "core/OneShot.h"
#include "core/Task.h"
#include "platform/fakes/FakeMicrophoneCapture.h"
#include "platform/fakes/FakeMicrophoneReader.h"
#include "recognition/whisper/WhisperDiagnostics.h"
#include "recognition/whisper/WhisperSpeechEngine.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// A backend whose preparation and decodes the test steers.
struct ScriptedBackend final : WhisperRecognitionBackend {
    // Counts prepare calls, so a test can see whether preparation ran again or was shared.
    int prepares = 0;
    // When set, prepare awaits this gate and returns the result the test resumes it with.
    std::optional<core::OneShot<OperationResult<void>>> preparing; // holds prepare until resumed
    QString text = u"今日は晴れです"_s;
    std::optional<QString> error; // the decode fails with it instead
    // Lets the partial sink run from inside transcribe, before the decode's outcome is returned.
    std::optional<QString> partialBeforeReturning; // sent to the partial sink as the decode returns
    TextHandler sink;
    // When set, every transcribe waits on it until resumed, which is how a decode is made to hang.
    std::optional<core::OneShot<>> decoding; // holds transcribe until resumed
    // Size of each sample vector handed to transcribe, in order; a test reads its length to count
    // decodes.
    std::vector<std::size_t> decoded;
    // The last presence report the engine passed in, kept so tests can check what the classifier
    // measured.
    std::optional<SpeechPresence::Report> report;
    std::vector<WhisperModelVariant> variants;

    bool setUsesGPU(bool) override { return false; }
    bool setVariant(WhisperModelVariant variant) override
    {
        variants.push_back(variant);
        return true;
    }
    QCoro::Task<OperationResult<void>> prepare(TextHandler status, core::CancelToken) override
    {
        ++prepares;
        status(u"準備中"_s);
        if (preparing) {
            // The coroutine awaits a copy, and the tests resume it through the stored optional, so
            // the field can later be reset without touching the suspended frame.
            const auto gate = *preparing;
            co_return co_await gate;
        }
        co_return OperationResult<void>();
    }
    QCoro::Task<OperationResult<QString>> transcribe(std::vector<float> samples, std::shared_ptr<RecognitionOperation>) override
    {
        decoded.push_back(samples.size());
        if (decoding) {
            const auto gate = *decoding;
            co_await gate;
        }
        // A partial sent here reaches the engine while the decode is still unfinished, which lets
        // a handler cancel before the error is returned.
        if (partialBeforeReturning && sink)
            sink(*partialBeforeReturning);
        if (error)
            co_return failure(core::Error{*error});
        co_return QString(text); // a copy: the promise moves what it is given
    }
    // Reflects the model flag, so a test can have a failed decode look as if it dropped the model.
    bool hasModel() const override { return model; }
    void setPartialSink(TextHandler partial) override { sink = std::move(partial); }
    void setSpeechPresence(std::optional<SpeechPresence::Report> presence) override { report = std::move(presence); }

    bool model = true; // false: dropped, as after a decode that failed on the GPU
};

// The classifier ignores the samples and reports a single window from 0 to 1 with the given
// confidence; for example, speechAt(0.9) makes the report's maxSpeech 0.9.
SpeechPresence::Classifier speechAt(double confidence)
{
    return [confidence](const std::vector<float>&, const std::function<bool()>&)
               -> core::Expected<std::vector<SpeechPresence::Window>, QString> {
        return std::vector<SpeechPresence::Window>{{0, 1, confidence}};
    };
}

// One second of a quiet tone at 48 kHz (the fake microphone's rate).
std::vector<float> quietTone()
{
    // 48000 samples are one second at 48 kHz; the engine hands the backend 16000 of them, as
    // RecordsAndDecodesATake expects.
    std::vector<float> samples(48000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.02 * std::sin(2 * M_PI * 300 * double(i) / 48000));
    return samples;
}

// The members are initialized in declaration order, and make() reads capture, backend and
// classifier, so these must stay declared above engine.
class Engine : public testing::Test {
protected:
    std::shared_ptr<platform::FakeMicrophoneCapture> capture = std::make_shared<platform::FakeMicrophoneCapture>();
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    // Read through the options lambda at each decode, so a test may change it after the engine is
    // built.
    double timeout = 60;
    // Shared with the engine's measuring threads, which may outlive a test.
    std::shared_ptr<SpeechPresence::Classifier> classifier = std::make_shared<SpeechPresence::Classifier>(speechAt(0.9));
    // Every test starts with an engine already wired to the fixture's callbacks.
    std::shared_ptr<WhisperSpeechEngine> engine = make();
    QStringList updates;
    QStringList statuses;
    QStringList failures;

    std::shared_ptr<WhisperSpeechEngine> make()
    {
        MicrophoneServices services{capture, std::make_shared<platform::FakeMicrophoneReader>(),
                                    MicrophonePermission::systemDefault(), nullptr};
        // The classifier lambda dereferences the shared pointer on each call, so assigning
        // *classifier in a test changes what the running engine measures.
        WhisperSpeechEngine::Options options{backend, std::nullopt, [this](double) { return timeout; },
                                             [classifier = classifier](const std::vector<float>& s,
                                                                       const std::function<bool()>& stop) {
                                                 return (*classifier)(s, stop);
                                             }};
        auto made = std::make_shared<WhisperSpeechEngine>(services, WhisperModelVariant::largeV3, options);
        made->setOnUpdate([this](const QString& text) { updates.append(text); });
        made->setOnStatus([this](const QString& text) { statuses.append(text); });
        made->setOnFailure([this](const QString& text) { failures.append(text); });
        return made;
    }

    // Runs the engine's task until it completes and returns its result.
    OperationResult<void> start() { return test::run(engine->start({})); }
    OperationResult<QString> finish(core::CancelToken token = {}) { return test::run(engine->finish(token)); }
    OperationResult<QString> transcribe(std::vector<float> samples, core::CancelToken token = {})
    {
        return test::run(engine->transcribeSamples(std::move(samples), token));
    }
    // Hands the samples to the running microphone in buffers of its size.
    void deliver(const std::vector<float>& samples)
    {
        // Cuts the samples into 4096-sample buffers; one second of 48000 gives 11 full buffers and
        // a last one of 2944.
        for (std::size_t at = 0; at < samples.size(); at += 4096) {
            const auto end = std::min(samples.size(), at + 4096);
            // A refused delivery fails the test at once, so later checks never run against a
            // microphone that took nothing.
            ASSERT_TRUE(capture->deliverSamples(std::vector<float>(samples.begin() + long(at), samples.begin() + long(end))));
        }
    }
    // A whole take: start, feed the samples, then finish and return the decode's outcome.
    OperationResult<QString> record(const std::vector<float>& samples)
    {
        EXPECT_TRUE(start().hasValue());
        deliver(samples);
        return finish();
    }
    void settle()
    {
        // Five rounds of event processing give queued signals and resumed coroutines time to run
        // before the next check.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

template<typename T>
T await(const core::TaskHandle<T>& handle)
{
    // Wraps the handle in a coroutine so that test::run can drive it and hand back its value.
    return test::run([](core::TaskHandle<T> h) -> QCoro::Task<T> { co_return co_await h; }(handle));
}

} // namespace

TEST_F(Engine, RecordsAndDecodesATake)
{
    // Without this, lastCapturedSamples would have nothing to check.
    engine->setKeepsCapturedSamples(true);
    const auto text = record(quietTone());
    ASSERT_TRUE(text.hasValue());
    EXPECT_EQ(*text, u"今日は晴れです"_s);
    // An empty update clears the text when the take starts; the decoded text follows it.
    EXPECT_EQ(updates, (QStringList{QString(), u"今日は晴れです"_s}));
    EXPECT_TRUE(statuses.contains(u"Whisper large-v3で録音中… 離した後にこのコンピューター内で認識します（最大5分）"_s));
    EXPECT_TRUE(statuses.contains(u"Whisper large-v3で認識しています…"_s));
    // The 48 kHz second reaches the backend as 16000 samples.
    EXPECT_EQ(backend->decoded, std::vector<std::size_t>{16000});
    EXPECT_GT(engine->lastBoostDecibels(), 10); // a quiet take is raised
    EXPECT_EQ(engine->lastCapturedSamples().size(), 16000u);
    EXPECT_EQ(engine->state(), WhisperSpeechEngine::State::idle);
    ASSERT_TRUE(backend->report);
    EXPECT_EQ(backend->report->maxSpeech(), 0.9);

    // With boosting off the same quiet take gets 0 dB; afterwards no stream is left running.
    engine->setBoostsQuietInput(false);
    record(quietTone());
    EXPECT_EQ(engine->lastBoostDecibels(), 0);
    EXPECT_EQ(capture->runningStreams(), 0);
}

TEST_F(Engine, SessionRulesAndErrors)
{
    // finish before any start fails with the not-started message instead of decoding.
    const auto notStarted = finish();
    ASSERT_FALSE(notStarted.hasValue());
    EXPECT_EQ(notStarted.error().message(), u"Whisper large-v3の録音は開始されていません。"_s);

    ASSERT_TRUE(start().hasValue());
    // A second start while recording is refused and leaves the session recording.
    const auto again = start();
    ASSERT_FALSE(again.hasValue());
    EXPECT_EQ(again.error().message(), u"Whisper large-v3の音声認識はすでに動作中です。"_s);
    EXPECT_EQ(engine->state(), WhisperSpeechEngine::State::recording);

    // A collector failure ends the recording at once; finish reports it.
    deliver(std::vector<float>(4800, std::numeric_limits<float>::quiet_NaN()));
    settle();
    EXPECT_EQ(failures, QStringList{u"音声データに無効な値が含まれています。"_s});
    EXPECT_EQ(engine->state(), WhisperSpeechEngine::State::idle);
    EXPECT_EQ(finish().error().message(), u"音声データに無効な値が含まれています。"_s);

    // Access still to be given is asked for before the microphone opens.
    engine = make();
    int requests = 0;
    const int opensBefore = capture->opens();
    // The permission reports notDetermined, so start must call the request coroutine, once, before
    // opening the microphone once.
    auto asking = std::make_shared<WhisperSpeechEngine>(
        MicrophoneServices{capture,
                           nullptr,
                           {[] { return MicrophonePermission::Status::notDetermined; },
                            [&]() -> QCoro::Task<bool> {
                                ++requests;
                                co_return true;
                            }},
                           nullptr},
        WhisperModelVariant::largeV3, WhisperSpeechEngine::Options{backend, std::nullopt, {}, *classifier});
    ASSERT_TRUE(test::run(asking->start({})).hasValue());
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(capture->opens(), opensBefore + 1);
    EXPECT_EQ(asking->state(), WhisperSpeechEngine::State::recording);
    // Cancel ends the recording this engine started.
    test::run(asking->cancel());
}

TEST_F(Engine, TakesWithoutSpeechAreNotDecoded)
{
    // Each case sets the classifier's confidence and says whether the backend must decode and
    // whether the recognizing status must appear.
    struct Case {
        const char* name;
        std::vector<float> samples;
        double confidence;
        bool decoded;
        bool status;
    } cases[] = {
        {"1,599 samples", std::vector<float>(1599, 0.3f), 0.9, false, false},
        {"digital silence", std::vector<float>(1600, 0.0f), 0.9, false, false},
        {"last sample audible", [] { std::vector<float> s(1600, 0.0f); s.back() = 0.001f; return s; }(), 0.9, true, true},
        {"speech 0.099", std::vector<float>(16000, 0.1f), 0.099, false, true},
        {"speech 0.1", std::vector<float>(16000, 0.1f), 0.1, true, true},
    };
    // The cases show the limits the engine keeps: 1599 samples and all-zero audio are skipped
    // without a status, while a single audible sample is enough; confidence 0.099 shows the status
    // but skips the decode, and 0.1 decodes.
    for (const Case& c : cases) {
        *classifier = speechAt(c.confidence);
        statuses.clear();
        const auto before = backend->decoded.size();
        const auto text = transcribe(c.samples);
        ASSERT_TRUE(text.hasValue()) << c.name;
        EXPECT_EQ(text->isEmpty(), !c.decoded) << c.name;
        EXPECT_EQ(backend->decoded.size() - before, c.decoded ? 1u : 0u) << c.name;
        EXPECT_EQ(statuses.contains(u"Whisper large-v3で認識しています…"_s), c.status) << c.name;
    }
    // A measurement that fails lets the decode go on.
    *classifier = [](const std::vector<float>&, const std::function<bool()>&)
        -> core::Expected<std::vector<SpeechPresence::Window>, QString> { return core::unexpected(u"broken"_s); };
    EXPECT_EQ(transcribe(std::vector<float>(16000, 0.1f)).value(), u"今日は晴れです"_s);
    EXPECT_EQ(backend->report->failure, u"broken"_s);
    EXPECT_TRUE(updates.isEmpty() || updates.back().isEmpty()); // kept samples never call onUpdate with text
}

TEST_F(Engine, DefaultTimeouts)
{
    // Each expectation fits three times the argument, held between 60 and 600: for example, 30
    // gives 90, 10 is raised to 60, and 5000 is capped at 600.
    EXPECT_EQ(WhisperSpeechEngine::defaultRecognitionTimeout(10), 60);
    EXPECT_EQ(WhisperSpeechEngine::defaultRecognitionTimeout(30), 90);
    EXPECT_EQ(WhisperSpeechEngine::defaultRecognitionTimeout(100), 300);
    EXPECT_EQ(WhisperSpeechEngine::defaultRecognitionTimeout(200), 600);
    EXPECT_EQ(WhisperSpeechEngine::defaultRecognitionTimeout(5000), 600);
}

TEST_F(Engine, HungDecodeTimesOutAndBlocksNewSessionsUntilItReturns)
{
    // The scaled clock lets the 60 s timeout pass quickly while the gated decode never returns.
    core::ScopedTimeScale fast(0.001);
    timeout = 60;
    backend->decoding.emplace();
    const auto timedOut = transcribe(std::vector<float>(16000, 0.1f));
    ASSERT_FALSE(timedOut.hasValue());
    EXPECT_EQ(timedOut.error().message(),
              u"Whisper large-v3の認識がタイムアウトしました。しばらく待つか、別のモデルに切り替えてください。続く場合はParloを再起動してください。"_s);
    // The decode that timed out is still running in the backend, and the engine tracks it.
    EXPECT_TRUE(engine->hasOutlivingDecode());

    // While that decode is still running, a new session is refused.
    const auto refused = start();
    ASSERT_FALSE(refused.hasValue());
    EXPECT_TRUE(refused.error().message().contains(u"の前の処理が終了していません。"_s));

    // A decode of kept samples waits for it; a cancel ends that wait.
    auto waiting = core::spawn([this](core::CancelToken) -> QCoro::Task<OperationResult<QString>> {
        co_return co_await engine->transcribeSamples(std::vector<float>(16000, 0.1f), {});
    });
    settle();
    EXPECT_FALSE(waiting.isFinished());
    test::run(engine->cancel());
    EXPECT_TRUE(await(waiting).error().isCancellation());

    // Once the backend returns, its late text is dropped and sessions may begin.
    backend->decoding->resume();
    settle();
    EXPECT_FALSE(engine->hasOutlivingDecode());
    // Clearing the gate lets the next decode return at once.
    backend->decoding.reset();
    EXPECT_EQ(transcribe(std::vector<float>(16000, 0.1f)).value(), u"今日は晴れです"_s);
}

TEST_F(Engine, CancelDuringADecodeDropsItsText)
{
    // The gate holds the decode, so cancel can arrive while it runs.
    backend->decoding.emplace();
    ASSERT_TRUE(start().hasValue());
    deliver(quietTone());
    auto finishing = core::spawn([this](core::CancelToken) -> QCoro::Task<OperationResult<QString>> {
        co_return co_await engine->finish({});
    });
    // Bounded: a finish that never reaches the decode fails here instead of hanging.
    ASSERT_TRUE(test::runUntil([this] { return !backend->decoded.empty(); }, 10000)) << "the decode never started";
    backend->decoding->resume(); // the text is ready, but the cancel comes first
    test::run(engine->cancel());
    EXPECT_TRUE(await(finishing).error().isCancellation());
    // Only the empty update sent when the take started; the decoded text never reaches onUpdate.
    EXPECT_EQ(updates, QStringList{QString()});
    EXPECT_EQ(engine->state(), WhisperSpeechEngine::State::idle);
}

// A failed decode keeps the engine prepared while the backend keeps its model; one whose
// model the backend dropped (a failing GPU) is prepared again by the next take.
TEST_F(Engine, AFailedDecodeThatDroppedTheModelPreparesTheNextTake)
{
    // The first take fails while the backend keeps its model: the engine stays prepared and does
    // not prepare again.
    backend->error = u"Whisperの認識に失敗しました（コード -1）。"_s;
    const auto kept = record(quietTone());
    ASSERT_FALSE(kept.hasValue());
    EXPECT_EQ(kept.error().message(), *backend->error);
    EXPECT_TRUE(engine->isPrepared());
    EXPECT_EQ(backend->prepares, 1);

    // With the model gone, the failure marks the engine unprepared, but preparing waits for the
    // next take.
    backend->model = false; // this failure drops it
    ASSERT_FALSE(record(quietTone()).hasValue());
    EXPECT_FALSE(engine->isPrepared());
    EXPECT_EQ(backend->prepares, 1);

    backend->model = true;
    backend->error.reset();
    // The third take prepares again, so prepares becomes 2, and then decodes.
    EXPECT_EQ(record(quietTone()).value(), u"今日は晴れです"_s);
    EXPECT_EQ(backend->prepares, 2);
}

TEST_F(Engine, ADecodeErrorThatMeetsACancelEndsAsTheCancel)
{
    // The backend fails just as the user cancels: the failure is already the decode's
    // outcome when the cancel replaces the session, before the decode reads it.
    backend->error = u"壊れた"_s;
    // The partial arrives inside transcribe, before its error is returned, and the handler cancels
    // right then.
    backend->partialBeforeReturning = u"late"_s;
    // Holds the cancel's task so it is not destroyed before it finishes; settle at the end lets it
    // run.
    std::optional<QCoro::Task<void>> cancelling;
    engine->setOnPartial([&](const QString& text) {
        if (text == u"late"_s)
            cancelling.emplace(engine->cancel());
    });
    ASSERT_TRUE(start().hasValue());
    deliver(quietTone());
    const auto finished = finish();
    ASSERT_FALSE(finished.hasValue());
    EXPECT_TRUE(finished.error().isCancellation()) << finished.error().message().toStdString();
    EXPECT_EQ(updates, QStringList{QString()});
    settle();
}

TEST_F(Engine, PreparationIsSharedAndMarksOnlyTheBuildItLoaded)
{
    // With the gate held, both callers must join one preparation rather than start two.
    backend->preparing.emplace();
    auto creator = core::spawn([this](core::CancelToken) -> QCoro::Task<OperationResult<void>> {
        co_return co_await engine->prepare({});
    });
    auto joiner = core::spawn([this](core::CancelToken) -> QCoro::Task<OperationResult<void>> {
        co_return co_await engine->prepare({});
    });
    settle();
    EXPECT_EQ(backend->prepares, 1);
    backend->preparing->resume({});
    EXPECT_TRUE(await(creator).hasValue());
    EXPECT_TRUE(await(joiner).hasValue());
    EXPECT_TRUE(engine->isPrepared());
    // The backend's status is relayed once even though two callers awaited it.
    EXPECT_EQ(statuses, QStringList{u"準備中"_s});

    // The same build keeps the state; another build clears it, and a preparation that
    // was running for the old build does not mark the new one prepared.
    test::run(engine->setWhisperBuild(WhisperModelVariant::largeV3));
    EXPECT_TRUE(engine->isPrepared());
    test::run(engine->setWhisperBuild(WhisperModelVariant::largeV3Compact947));
    EXPECT_FALSE(engine->isPrepared());
    backend->preparing.emplace();
    // This preparation starts for the compact build; switching back to largeV3 while it runs must
    // cancel it and leave nothing marked prepared.
    auto stale = core::spawn([this](core::CancelToken) -> QCoro::Task<OperationResult<void>> {
        co_return co_await engine->prepare({});
    });
    settle();
    test::run(engine->setWhisperBuild(WhisperModelVariant::largeV3));
    backend->preparing->resume({});
    EXPECT_TRUE(await(stale).error().isCancellation());
    EXPECT_FALSE(engine->isPrepared());
    EXPECT_EQ(engine->displayName(), u"Whisper large-v3"_s);
}

// The diagnostics follow the logging rules of the whisper category: off unless its debug
// level is turned on by name.
TEST(WhisperDiagnostics, OnlyWhenTheWhisperDebugRuleIsOn)
{
    // Rules that turn the category off, name another level or category, disable every debug level,
    // or are empty all leave the diagnostics off.
    for (const char* rules : {"parlo.whisper.debug=false", "parlo.whisper.info=true", "parlo.session.debug=true",
                              "*.debug=false", ""}) {
        QLoggingCategory::setFilterRules(QString::fromLatin1(rules));
        EXPECT_FALSE(WhisperDiagnostics::enabled()) << rules;
    }
    QLoggingCategory::setFilterRules(u"parlo.whisper.debug=true"_s);
    EXPECT_TRUE(WhisperDiagnostics::enabled());
    // Clearing the rules turns them off again, so later tests are not affected.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(WhisperDiagnostics::enabled());
}
