/*
 * Holds one decoding's cancel flag under a mutex and its fixed deadline; checkpoint turns them
 * into an operation result, testing cancellation before time so that a cancelled decoding never
 * reports a timeout.
 */
#include "audio/RecognitionOperation.h"

#include "audio/RecognitionError.h"

namespace parlo {

RecognitionOperation::RecognitionOperation(core::Clock::TimePoint deadline)
    : deadline_(deadline)
{
}

void RecognitionOperation::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
}

bool RecognitionOperation::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

OperationResult<void> RecognitionOperation::checkpoint() const
{
    if (isCancelled())
        return cancelled();
    if (core::Clock::now() >= deadline_)
        return failure(RecognitionError {QStringLiteral("音声認識がタイムアウトしました。短く区切ってお試しください。")});
    return {};
}

} // namespace parlo
