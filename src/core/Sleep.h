#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"

#include <QCoro/QCoroTask>

namespace parlo::core {

// Sleeps for a logical duration (scaled by `Clock`). Returns true when the full time
// passed and false when `token` was cancelled first (also when it was cancelled
// before the call, and while drainMainThreadWork runs). Call from the main thread.
QCoro::Task<bool> sleepFor(Duration duration, CancelToken token = {});

// Gives the event loop one turn, like yielding the main actor.
QCoro::Task<void> yieldToEventLoop();

// Virtual time for tests, for as long as the object lives: logical time stands still
// until the main thread's event loop is about to wait with no work queued through
// postToMain (which every resumption of a coroutine here uses), and then jumps to the
// end of the earliest sleep. Events are then ordered by logical time alone, however
// slow or loaded the machine is, and long waits take no real time. Work on other
// threads does not hold time back; a main thread that never runs out of work never
// lets it move. Sleeps still waiting at the end return false. Create on the main
// thread once the application object exists; scopes nest.
class ScopedVirtualTime {
public:
    ScopedVirtualTime();
    ~ScopedVirtualTime();
    ScopedVirtualTime(const ScopedVirtualTime&) = delete;
    ScopedVirtualTime& operator=(const ScopedVirtualTime&) = delete;
};

} // namespace parlo::core
