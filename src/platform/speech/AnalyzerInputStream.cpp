/*
 * One mutex guards the queue, the finished flag and the wake callback. yield and finish change
 * state under it and then call notify, which runs the callback after the lock is released.
 */
#include "platform/speech/AnalyzerInputStream.h"

namespace parlo::platform {

AnalyzerInputStream::AnalyzerInputStream(size_t capacity)
    : capacity_(capacity)
{
}

AnalyzerInputStream::YieldResult AnalyzerInputStream::yield(std::unique_ptr<AudioBuffer> buffer)
{
    {
        std::lock_guard lock(mutex_);
        if (finished_)
            return YieldResult::terminated;
        // A full queue refuses the new buffer and keeps the older ones. Neither a refusal nor a
        // yield after finish wakes the consumer.
        if (waiting_.size() >= capacity_)
            return YieldResult::dropped;
        waiting_.push_back(std::move(buffer));
    }
    notify();
    return YieldResult::enqueued;
}

void AnalyzerInputStream::finish()
{
    {
        std::lock_guard lock(mutex_);
        if (finished_)
            return;
        finished_ = true;
    }
    notify();
}

std::unique_ptr<AudioBuffer> AnalyzerInputStream::pop()
{
    std::lock_guard lock(mutex_);
    if (waiting_.empty())
        return nullptr;
    auto buffer = std::move(waiting_.front());
    waiting_.pop_front();
    return buffer;
}

bool AnalyzerInputStream::isFinished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

void AnalyzerInputStream::setOnActivity(std::function<void()> wake)
{
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void AnalyzerInputStream::notify()
{
    // Copied under the lock and called outside it, so the callback may call pop or isFinished
    // without deadlocking on the same mutex.
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        wake = wake_;
    }
    if (wake)
        wake();
}

} // namespace parlo::platform
