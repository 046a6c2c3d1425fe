#pragma once

#include "audio/OperationFailure.h"
#include "core/Clock.h"

#include <mutex>

namespace parlo {

// The cancel flag and deadline of one decoding, polled by the decoding steps at their
// checkpoints. The deadline is on the monotonic clock, so changes of the wall clock
// neither cut a decoding short nor extend it. Thread-safe.
class RecognitionOperation {
public:
    explicit RecognitionOperation(core::Clock::TimePoint deadline);

    void cancel();
    bool isCancelled() const;
    core::Clock::TimePoint deadline() const { return deadline_; }

    // Cancellation first, then the deadline ("音声認識がタイムアウトしました。…").
    OperationResult<void> checkpoint() const;

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    const core::Clock::TimePoint deadline_;
};

} // namespace parlo
