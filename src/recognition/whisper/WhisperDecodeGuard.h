#pragma once

#include "audio/RecognitionOperation.h"

#include <memory>
#include <mutex>

namespace parlo {

// The stop rule of one decode, shared between the decode and the engine's progress
// reports: a report with `tokenLimit` tokens or more, or (with a positive reserve) less
// than `reserveSeconds` left before the operation's deadline, stops the decode and
// marks it exhausted; a cancelled or overdue operation stops it without the mark.
// Thread-safe.
class WhisperDecodeGuard {
public:
    WhisperDecodeGuard(std::shared_ptr<RecognitionOperation> control, int tokenLimit, double reserveSeconds);

    bool shouldContinue(int tokenCount);
    bool exhausted() const;

private:
    std::shared_ptr<RecognitionOperation> control_;
    const int tokenLimit_;
    const double reserveSeconds_;
    mutable std::mutex lock_;
    bool exhausted_ = false;
};

} // namespace parlo
