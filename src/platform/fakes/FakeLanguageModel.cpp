/*
 * Scripts a language model whose sessions answer from a queue of prepared responses on logical
 * time, recording each session, request and token-counting text. The model and every session share
 * one State through shared_ptr, so sessions and their running streams keep it alive after the
 * model is gone. A stream takes the next response when it starts, emits its snapshots after their
 * delays, then fails, succeeds or waits forever. It can stop early through the caller's token or
 * through `endStreams`, and the running and cancelled counters follow each stream.
 */
#include "platform/fakes/FakeLanguageModel.h"

#include "core/Cancellation.h"
#include "core/OneShot.h"
#include "core/Sleep.h"

#include <utility>

namespace parlo::platform {

// State shared by the model, its sessions and their coroutine frames.
struct FakeLanguageModel::State {
    LanguageModelStatus status{LanguageModelStatus::Availability::available, {}};
    std::optional<qint64> contextSize; // set when counting tokens
    std::function<core::Expected<qint64, LanguageModelError>(const QString&)> count;
    // Example: with A and B queued, the first request gets A, the second B, and a third the
    // default response.
    std::deque<Response> queued;
    Response defaultResponse = Response::answer({});
    std::vector<SessionRecord> sessions;
    std::vector<Request> requests;
    QStringList countedTexts;
    // Raised at stream start and lowered once when the stream ends, by success, error or
    // cancellation.
    int running = 0;
    int cancelled = 0;
    // Cancelled by endStreams, then replaced for the streams after it.
    core::CancellationSource ending;

    Response next()
    {
        if (queued.empty())
            return defaultResponse;
        const Response response = queued.front();
        queued.pop_front();
        return response;
    }
};

namespace {

using StreamResult = core::Expected<void, LanguageModelError>;

StreamResult cancelledResult()
{
    return core::unexpected(LanguageModelError{LanguageModelError::Kind::cancelled, QStringLiteral("cancelled")});
}

class FakeSession final : public LanguageModelSession {
public:
    FakeSession(std::shared_ptr<FakeLanguageModel::State> state, int index)
        : state_(std::move(state))
        , index_(index)
    {
    }

    void prewarm(const QString& promptPrefix) override
    {
        // Sessions are only ever appended, so this session's index stays valid.
        state_->sessions[size_t(index_)].prewarmPrefixes.append(promptPrefix);
    }

    QCoro::Task<StreamResult> streamResponse(QString prompt, GenerationOptions options,
                                             SnapshotHandler onSnapshot, core::CancelToken token) override
    {
        // The frame holds its own shared_ptr, so the State lives through every suspension even if
        // the session is destroyed.
        auto state = state_; // the frame keeps the record alive
        // The session's instructions are copied into the request as they are at that moment.
        state->requests.push_back({index_, state->sessions[size_t(index_)].instructions, prompt, options});
        const FakeLanguageModel::Response response = state->next();
        // When cancellation is honoured, `ends` follows the caller's token; otherwise it starts
        // from an empty token, so only `endStreams` can cancel it.
        const core::CancellationSource ends(response.honoursCancellation ? token : core::CancelToken());
        // The registration lives as long as the frame, so `endStreams` reaches this stream until
        // it returns.
        auto ended = state->ending.token().onCancel([ends] { ends.cancel(); });
        const core::CancelToken heeded = ends.token();
        ++state->running;
        // Every cancelled path returns through here, so a cancelled stream is taken out of
        // `running` once and counted in `cancelled` once.
        auto stop = [&state] {
            --state->running;
            ++state->cancelled;
            return cancelledResult();
        };

        for (const auto& snapshot : response.snapshots) {
            // A false result from the sleep is handled as cancellation.
            if (!co_await core::sleepFor(snapshot.delay, heeded))
                co_return stop();
            onSnapshot(snapshot.content);
        }
        if (response.silent) {
            // Nothing else resumes `never`, so a silent stream ends only when `heeded` is
            // cancelled.
            core::OneShot<> never;
            auto registration = heeded.onCancel([never] { never.resume(); });
            co_await never;
            co_return stop();
        }
        // `running` drops before the error too, so a failed stream is not counted as running or
        // cancelled.
        if (!co_await core::sleepFor(response.endDelay, heeded))
            co_return stop();
        --state->running;
        if (response.error)
            co_return core::unexpected(*response.error);
        co_return StreamResult();
    }

private:
    std::shared_ptr<FakeLanguageModel::State> state_;
    int index_;
};

} // namespace

FakeLanguageModel::Response FakeLanguageModel::Response::answer(QString text, core::Duration delay)
{
    Response response;
    response.snapshots.push_back({delay, std::move(text)});
    return response;
}

FakeLanguageModel::Response FakeLanguageModel::Response::streamed(std::vector<Snapshot> snapshots)
{
    Response response;
    response.snapshots = std::move(snapshots);
    return response;
}

FakeLanguageModel::Response FakeLanguageModel::Response::failure(LanguageModelError error, core::Duration delay)
{
    Response response;
    response.endDelay = delay;
    response.error = std::move(error);
    return response;
}

FakeLanguageModel::Response FakeLanguageModel::Response::silence()
{
    Response response;
    response.silent = true;
    return response;
}

FakeLanguageModel::Response FakeLanguageModel::Response::ignoringCancellation() const
{
    Response response = *this;
    response.honoursCancellation = false;
    return response;
}

FakeLanguageModel::FakeLanguageModel()
    : state_(std::make_shared<State>())
{
}

void FakeLanguageModel::endStreams()
{
    // A fresh source is put in place before the old one is cancelled, so streams started later are
    // unaffected by this call.
    const core::CancellationSource ending = std::exchange(state_->ending, core::CancellationSource());
    ending.cancel();
}

void FakeLanguageModel::setStatus(LanguageModelStatus status)
{
    state_->status = std::move(status);
}

void FakeLanguageModel::setAvailable(bool available)
{
    state_->status = available
        ? LanguageModelStatus{LanguageModelStatus::Availability::available, {}}
        : LanguageModelStatus{LanguageModelStatus::Availability::unavailable, QStringLiteral("switched off in the test")};
}

void FakeLanguageModel::setTokenCounting(qint64 contextSize,
                                         std::function<core::Expected<qint64, LanguageModelError>(const QString&)> count)
{
    state_->contextSize = contextSize;
    state_->count = std::move(count);
}

void FakeLanguageModel::queue(Response response)
{
    state_->queued.push_back(std::move(response));
}

void FakeLanguageModel::setDefaultResponse(Response response)
{
    state_->defaultResponse = std::move(response);
}

const std::vector<FakeLanguageModel::SessionRecord>& FakeLanguageModel::sessions() const
{
    return state_->sessions;
}

const std::vector<FakeLanguageModel::Request>& FakeLanguageModel::requests() const
{
    return state_->requests;
}

const QStringList& FakeLanguageModel::countedTexts() const
{
    return state_->countedTexts;
}

int FakeLanguageModel::runningStreams() const
{
    return state_->running;
}

int FakeLanguageModel::cancelledStreams() const
{
    return state_->cancelled;
}

LanguageModelStatus FakeLanguageModel::status() const
{
    return state_->status;
}

std::shared_ptr<LanguageModelSession> FakeLanguageModel::makeSession(const QString& instructions)
{
    state_->sessions.push_back({instructions, {}});
    // The index is that of the record just appended.
    return std::make_shared<FakeSession>(state_, int(state_->sessions.size()) - 1);
}

bool FakeLanguageModel::countsTokens() const
{
    return state_->contextSize.has_value();
}

qint64 FakeLanguageModel::contextSize() const
{
    return state_->contextSize.value_or(0);
}

QCoro::Task<core::Expected<qint64, LanguageModelError>> FakeLanguageModel::tokenCount(QString text)
{
    // The frame keeps its own reference to State across the suspension.
    auto state = state_;
    // Every text is recorded, even when counting is off.
    state->countedTexts.append(text);
    if (!state->count)
        co_return core::unexpected(LanguageModelError{LanguageModelError::Kind::processing,
                                                      QStringLiteral("token counting is off")});
    co_return state->count(text);
}

} // namespace parlo::platform
