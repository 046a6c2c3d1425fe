#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"

#include <QCoro/QCoroTask>

namespace parlo::core {

// Sleeps for a logical duration (scaled by `Clock`). Returns true when the full time
// passed and false when `token` was cancelled first (also when it was cancelled
// before the call). Call from the main thread.
QCoro::Task<bool> sleepFor(Duration duration, CancelToken token = {});

// Gives the event loop one turn, like yielding the main actor.
QCoro::Task<void> yieldToEventLoop();

} // namespace parlo::core
