/*
 * Keeps the three start and stop flags under one mutex, so that a stop arriving during a blocked
 * start is handed on to endStart, and only the first call that sets stopped is told to tear down.
 */
#include "audio/MicrophoneStartGate.h"

namespace parlo {

bool MicrophoneStartGate::beginStart()
{
    std::lock_guard lock(mutex_);
    if (state_.stopRequested)
        return false;
    state_.starting = true;
    return true;
}

bool MicrophoneStartGate::endStart()
{
    std::lock_guard lock(mutex_);
    state_.starting = false;
    if (state_.stopRequested && !state_.stopped) {
        state_.stopped = true;
        return true;
    }
    return false;
}

bool MicrophoneStartGate::requestStop()
{
    std::lock_guard lock(mutex_);
    state_.stopRequested = true;
    // While a start runs, the teardown is left to endStart.
    if (state_.starting || state_.stopped)
        return false;
    state_.stopped = true;
    return true;
}

MicrophoneStartGate::State MicrophoneStartGate::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

} // namespace parlo
