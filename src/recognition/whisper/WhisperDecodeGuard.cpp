/*
 * Holds one decode's stop rule, asked by the progress callback with the running token count; under
 * a lock it records whether the stop came from the limits.
 */
#include "recognition/whisper/WhisperDecodeGuard.h"

namespace parlo {

WhisperDecodeGuard::WhisperDecodeGuard(std::shared_ptr<RecognitionOperation> control, int tokenLimit, double reserveSeconds)
    : control_(std::move(control))
    , tokenLimit_(tokenLimit)
    , reserveSeconds_(reserveSeconds)
{
}

bool WhisperDecodeGuard::shouldContinue(int tokenCount)
{
    const bool overLimit = tokenCount >= tokenLimit_;
    // A reserve of 0 or less turns the time check off; with a 2 s reserve and 1.5 s left, the
    // decode stops.
    const bool outOfTime = reserveSeconds_ > 0 && control_->deadline() - core::Clock::now() < core::seconds(reserveSeconds_);
    if (overLimit || outOfTime) {
        std::lock_guard guard(lock_);
        exhausted_ = true;
        return false;
    }
    // Otherwise the operation's checkpoint decides; a failing checkpoint stops the decode without
    // the exhausted mark.
    return control_->checkpoint().hasValue();
}

bool WhisperDecodeGuard::exhausted() const
{
    std::lock_guard guard(lock_);
    return exhausted_;
}

} // namespace parlo
