/*
 * Scripted speech recognition for tests: the framework answers from its public script, and every
 * object it makes shares one Shared block holding the record and a cancellation source that fires
 * when the framework is destroyed. makeModule creates a module that owns a result stream, and
 * makeAnalyzer ties an analyser to that module. The analyser pushes results into the stream as fed
 * audio passes their times, and again at finalisation. Calls scripted to hang wait on
 * Shared::untilGone, so destroying the framework releases them.
 */
#include "platform/fakes/FakeSpeechFramework.h"

#include "core/MainThread.h"
#include "core/OneShot.h"
#include "core/Sleep.h"

namespace parlo::platform {
namespace {

using Next = core::Expected<std::optional<SpeechResult>, core::Error>;

class FakeResults final : public SpeechResultStream {
public:
    // Once the stream has ended (an error or an empty optional was pushed), later items are
    // dropped, so nothing ever follows the end marker.
    void push(Next item)
    {
        if (ended_)
            return;
        if (!item || !*item)
            ended_ = true;
        queue_.push_back(std::move(item));
        wake();
    }
    void end() { push(std::optional<SpeechResult> {}); }

    // Waits while the queue is empty and resumes on a push or on cancellation; a cancelled token
    // with nothing queued yields end of stream rather than an error, while queued items are still
    // delivered after cancellation.
    QCoro::Task<Next> next(core::CancelToken token) override
    {
        while (queue_.empty()) {
            if (token.isCancelled())
                co_return std::optional<SpeechResult> {};
            core::OneShot<> arrived;
            // wake resumes and clears this one-shot, so each push resumes at most one waiting
            // call.
            waiter_ = arrived;
            // The registration lives until the await ends, so a cancellation during the wait
            // resumes it and the loop then rechecks the token.
            auto registration = token.onCancel([arrived] { arrived.resume(); });
            co_await arrived;
        }
        Next item = std::move(queue_.front());
        queue_.pop_front();
        // Putting the end marker back after the last item of an ended stream makes every later
        // next return end of stream at once instead of waiting.
        if (queue_.empty() && ended_)
            queue_.push_back(std::optional<SpeechResult> {}); // stays ended
        co_return item;
    }

private:
    void wake()
    {
        if (waiter_)
            std::exchange(waiter_, std::nullopt)->resume();
    }

    std::deque<Next> queue_;
    bool ended_ = false;
    std::optional<core::OneShot<>> waiter_;
};

class FakeModule final : public SpeechModule {
public:
    explicit FakeModule(SpeechModuleConfiguration configuration)
        : configuration_(std::move(configuration))
    {
    }
    const SpeechModuleConfiguration& configuration() const override { return configuration_; }
    // Every call returns the same stream, which the analyser pushes into through stream().
    std::shared_ptr<SpeechResultStream> results() override { return results_; }
    FakeResults& stream() { return *results_; }

private:
    SpeechModuleConfiguration configuration_;
    std::shared_ptr<FakeResults> results_ = std::make_shared<FakeResults>();
};

class FakeRequest final : public AssetInstallationRequest {
public:
    FakeRequest(std::shared_ptr<FakeSpeechFramework::Shared> shared, core::Duration time, std::optional<core::Error> error)
        : shared_(std::move(shared))
        , time_(time)
        , error_(std::move(error))
    {
    }
    // Reads 0 before downloadAndInstall starts, then rises linearly with logical time, capped at
    // 1: with a 10 s download, 4 s after the start it reads 0.4. A zero or negative duration reads
    // 1 at once.
    double fractionCompleted() const override
    {
        if (!started_)
            return 0;
        if (time_.count() <= 0)
            return 1;
        return std::min(1.0, double((core::Clock::now() - *started_).count()) / double(time_.count()));
    }
    // Counts every call and cancels the sleep of a running download, which then fails.
    void cancelProgress() override
    {
        ++shared_->record.cancelledDownloads;
        cancellation_.cancel();
    }
    QCoro::Task<core::Expected<void, core::Error>> downloadAndInstall() override
    {
        ++shared_->record.downloads;
        started_ = core::Clock::now();
        // sleepFor returns false when cancellation came first; the scripted download error is
        // reported only after the full wait.
        const bool completed = co_await core::sleepFor(time_, cancellation_.token());
        if (!completed)
            co_return core::fail(QStringLiteral("ダウンロードが中止されました。"));
        if (error_)
            co_return core::unexpected(*error_);
        co_return core::Expected<void, core::Error> {};
    }

private:
    std::shared_ptr<FakeSpeechFramework::Shared> shared_;
    core::Duration time_;
    std::optional<core::Error> error_;
    std::optional<core::Clock::TimePoint> started_;
    core::CancellationSource cancellation_;
};

class FakeAnalyzer final : public SpeechAnalyzer, public std::enable_shared_from_this<FakeAnalyzer> {
public:
    FakeAnalyzer(std::shared_ptr<FakeSpeechFramework::Shared> shared, std::shared_ptr<FakeModule> module)
        : shared_(std::move(shared))
        , module_(std::move(module))
    {
    }

    QCoro::Task<core::Expected<void, core::Error>> setContext(QStringList strings) override
    {
        // The context is recorded before the scripted error is checked, so failed calls appear in
        // the record too.
        shared_->record.contexts.push_back(strings);
        if (script().contextError)
            co_return core::unexpected(*script().contextError);
        co_return core::Expected<void, core::Error> {};
    }
    QCoro::Task<core::Expected<void, core::Error>> prepareToAnalyze(AudioFormat format) override
    {
        shared_->record.preparedFormats.push_back(format);
        format_ = format;
        if (script().prepareError)
            co_return core::unexpected(*script().prepareError);
        co_return core::Expected<void, core::Error> {};
    }
    QCoro::Task<core::Expected<void, core::Error>> start(std::shared_ptr<AnalyzerInputStream> input) override
    {
        // A scripted start error returns before anything is counted or attached, so
        // startedAnalyzers counts only successful starts.
        if (script().startError)
            co_return core::unexpected(*script().startError);
        ++shared_->record.startedAnalyzers;
        input_ = input;
        // The activity callback holds only a weak reference and hops to the main thread, so
        // buffers are consumed there, and a callback that arrives after the analyser is destroyed
        // does nothing.
        std::weak_ptr<FakeAnalyzer> weak = weak_from_this();
        input->setOnActivity([weak] {
            core::postToMain([weak] {
                if (auto self = weak.lock())
                    self->consume();
            });
        });
        co_return core::Expected<void, core::Error> {};
    }
    QCoro::Task<core::Expected<void, core::Error>> finalizeAndFinishThroughEndOfInput() override
    {
        ++shared_->record.finalizations;
        // A hanging finalisation is counted first, then waits until the framework is destroyed and
        // fails.
        if (script().finalizeHangs) {
            co_await shared_->untilGone();
            co_return core::fail(QStringLiteral("the speech framework went away"));
        }
        co_await core::yieldToEventLoop(); // the last conversions reach the analyser first
        // Drains the remaining input, so results whose times fall within the fed audio are pushed
        // in order before the rest.
        consume();
        if (script().finalizeError)
            co_return core::unexpected(*script().finalizeError);
        // Results whose time the fed audio never reached are delivered here in script order,
        // followed by finalResults and the end marker. A scripted finalisation error returns
        // before this point and leaves the stream open.
        for (const auto& [at, result] : script().results)
            module_->stream().push(std::optional<SpeechResult>(result));
        script().results.clear();
        for (const SpeechResult& result : script().finalResults)
            module_->stream().push(std::optional<SpeechResult>(result));
        module_->stream().end();
        co_return core::Expected<void, core::Error> {};
    }
    QCoro::Task<void> cancelAndFinishNow() override
    {
        ++shared_->record.cancelledAnalyzers;
        // The stream is ended before any hang, so a reader of results stops even while this call
        // waits for the framework to go.
        module_->stream().end();
        if (script().cancelHangs)
            co_await shared_->untilGone();
    }

private:
    // Reads the framework's live script, so edits made after the analyser was created still take
    // effect.
    FakeSpeechFramework::Script& script() { return shared_->owner->script; }

    void consume()
    {
        if (!input_)
            return;
        while (auto buffer = input_->pop()) {
            ++shared_->record.fedBuffers;
            // Each buffer adds frameLength / sampleRate seconds: 1600 frames at 16000 Hz add 0.1
            // s.
            fed_ += core::seconds(double(buffer->frameLength()) / buffer->format().sampleRate);
            shared_->record.fedAudio = fed_;
        }
        // The scripted error is pushed at most once, when the fed audio first reaches its time; it
        // ends the stream, so push drops every later result.
        if (script().resultError && fed_ >= script().resultError->first) {
            module_->stream().push(core::unexpected(script().resultError->second));
            script().resultError.reset();
        }
        auto& pending = script().results;
        // Results are taken only from the front, so they must be listed in rising time: an entry
        // behind one that is not yet reached waits, even if its own time has passed.
        while (!pending.empty() && pending.front().first <= fed_) {
            module_->stream().push(std::optional<SpeechResult>(pending.front().second));
            pending.erase(pending.begin());
        }
    }

    std::shared_ptr<FakeSpeechFramework::Shared> shared_;
    std::shared_ptr<FakeModule> module_;
    std::shared_ptr<AnalyzerInputStream> input_;
    AudioFormat format_;
    core::Duration fed_ {};
};

} // namespace

QCoro::Task<void> FakeSpeechFramework::Shared::untilGone()
{
    core::OneShot<> gone;
    auto registration = going.token().onCancel([gone] { gone.resume(); });
    co_await gone;
}

FakeSpeechFramework::~FakeSpeechFramework()
{
    // The owner is cleared before cancelling, so tasks resumed by the cancellation see no
    // framework.
    shared_->owner = nullptr;
    shared_->going.cancel();
}

const FakeSpeechFramework::Record& FakeSpeechFramework::record() const
{
    return shared_->record;
}

QCoro::Task<std::optional<QString>> FakeSpeechFramework::supportedLocale(SpeechModuleKind kind, QString)
{
    // The requested locale is ignored; only the module kind selects the scripted answer.
    co_return kind == SpeechModuleKind::speech ? script.speechLocale : script.dictationLocale;
}

std::shared_ptr<SpeechModule> FakeSpeechFramework::makeModule(const SpeechModuleConfiguration& configuration)
{
    shared_->record.modules.push_back(configuration);
    return std::make_shared<FakeModule>(configuration);
}

QCoro::Task<SpeechAssetStatus> FakeSpeechFramework::assetStatus(std::shared_ptr<SpeechModule>)
{
    ++shared_->record.statusReads;
    // The last status is never popped: with two scripted statuses, the first read gets the first
    // and every later read gets the second.
    const SpeechAssetStatus status = script.statuses.front();
    if (script.statuses.size() > 1)
        script.statuses.pop_front();
    co_return status;
}

QCoro::Task<core::Expected<void, core::Error>> FakeSpeechFramework::reserve(QString)
{
    ++shared_->record.reservations;
    if (script.reserveError)
        co_return core::unexpected(*script.reserveError);
    co_return core::Expected<void, core::Error> {};
}

QCoro::Task<core::Expected<std::shared_ptr<AssetInstallationRequest>, core::Error>>
FakeSpeechFramework::assetInstallationRequest(std::shared_ptr<SpeechModule>)
{
    // A request error wins over offersRequest; without an offer the result is a successful null
    // request.
    if (script.requestError)
        co_return core::unexpected(*script.requestError);
    if (!script.offersRequest)
        co_return std::shared_ptr<AssetInstallationRequest> {};
    // The download time and error are copied into the request when it is made, so later script
    // edits do not change it.
    co_return std::shared_ptr<AssetInstallationRequest>(
        std::make_shared<FakeRequest>(shared_, script.downloadTime, script.downloadError));
}

QCoro::Task<std::optional<AudioFormat>> FakeSpeechFramework::bestAvailableAudioFormat(std::shared_ptr<SpeechModule>,
                                                                                      AudioFormat)
{
    co_return script.bestFormat;
}

std::shared_ptr<SpeechAnalyzer> FakeSpeechFramework::makeAnalyzer(std::shared_ptr<SpeechModule> module)
{
    ++shared_->record.analyzers;
    // The module must come from makeModule, because it is cast to FakeModule without a check.
    return std::make_shared<FakeAnalyzer>(shared_, std::static_pointer_cast<FakeModule>(module));
}

} // namespace parlo::platform
