/*
 * Runs mail-application scripts through a MailScriptRunner on one background thread and hands
 * their results back to coroutines. run submits each call as a job to Queue and also spawns a
 * timer task. Both can resume the same OneShot, which run awaits. compose is the caller here: it
 * sends subject, content and sender to the composemail handler and reduces the result to an
 * optional failure text.
 */
#include "integration/MailComposer.h"

#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "integration/IntegrationTexts.h"
#include "integration/MailScripts.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace parlo {

// One worker thread that runs the calls in the order they were submitted. It is
// detached: a mail application that never answers holds only this thread.
struct MailComposer::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // The worker thread starts on the first submit and only once.
    bool started = false;

    static void submit(const std::shared_ptr<Queue>& queue, std::function<void()> job)
    {
        std::lock_guard lock(queue->mutex);
        queue->jobs.push_back(std::move(job));
        if (!queue->started) {
            queue->started = true;
            // The thread captures the shared_ptr, so the Queue lives as long as the worker, even
            // after the MailComposer is destroyed.
            std::thread([queue] { queue->work(); }).detach();
        }
        queue->wake.notify_one();
    }

    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                // Stopping is checked before a job is taken, so jobs still queued when stop is
                // called are dropped, not run.
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The job runs outside the lock, so submit never waits behind a slow script.
            job();
        }
    }

    void stop()
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // stop does not wait for a running job; the loop ends when the worker next checks.
        wake.notify_all();
    }
};

MailComposer::MailComposer(std::shared_ptr<platform::MailScriptRunner> runner, core::Duration timeout)
    : runner_(std::move(runner))
    , timeout_(timeout)
    , queue_(std::make_shared<Queue>())
{
}

MailComposer::~MailComposer()
{
    // The destructor never joins: a job blocked in the runner keeps running on the detached
    // thread.
    queue_->stop();
}

MailComposer::ScriptFailure MailComposer::failureFor(const platform::MailScriptError& error)
{
    if (error.scriptNotMade)
        return {IntegrationTexts::mailScriptNotMade()};
    // A message takes precedence. Without one, the text is "エラー " followed by the number, 0 when
    // absent.
    const qint64 number = error.number.value_or(0);
    if (error.message)
        return {*error.message};
    return {QStringLiteral("エラー ") + QString::number(number)};
}

QCoro::Task<MailComposer::Result> MailComposer::run(QString source, QString handler, QStringList parameters)
{
    core::OneShot<Result> done;
    // Everything is captured by value, so the job does not refer to the composer or to this
    // coroutine frame.
    Queue::submit(queue_, [runner = runner_, done, source, handler, parameters] {
        auto result = runner->callHandler(source, handler, parameters);
        if (result)
            done.resume(std::move(*result));
        else
            done.resume(core::unexpected(failureFor(result.error())));
    });
    // A call the mail application never answers ends like one its own automation
    // time-out ends: as a script error.
    core::CancellationSource timer;
    core::spawn([done, timer, limit = timeout_]() -> QCoro::Task<void> {
        // `elapsed` is false when the sleep was cancelled, and then nothing is resumed.
        const bool elapsed = co_await core::sleepFor(limit, timer.token());
        if (elapsed)
            done.resume(core::unexpected(failureFor(platform::MailScriptError{
                false, -1712, QStringLiteral("メールの応答が時間切れになりました")})));
    });
    Result result = co_await done;
    // Cancelling ends the sleeping timer task early once a result has arrived.
    timer.cancel();
    co_return result;
}

QCoro::Task<std::optional<QString>> MailComposer::compose(QString subject, QString content, QString sender)
{
    QStringList parameters{std::move(subject), std::move(content), std::move(sender)};
    const Result result = co_await run(MailScripts::composeMail(), QStringLiteral("composemail"), std::move(parameters));
    // Success gives nullopt; a failure gives the reason text to show.
    if (!result)
        co_return result.error().reason;
    co_return std::nullopt;
}

} // namespace parlo
