#pragma once

#include <functional>

namespace parlo::core {

// True on the thread that runs the Qt application's event loop.
bool isMainThread();

// Queues `work` to run on the main thread in a later turn of the event loop, also
// when called from the main thread itself (so nothing runs re-entrantly inside the
// caller). Thread-safe. Dropped silently when no application object exists.
void postToMain(std::function<void()> work);

// For shutdown, once the event loop has ended: runs the work queued for the main thread
// and the deferred deletions, again and again until none is left (at most `maximumRounds`
// times, in case work keeps queueing more), and no timer or input. Coroutines whose
// resumption was queued by a cancellation at shutdown then run to their end, and their
// frames are freed. A sleep that starts meanwhile ends at once, as if cancelled: no
// timer fires any more. Main thread only.
void drainMainThreadWork(int maximumRounds = 1000);

namespace detail {
// True while drainMainThreadWork runs.
bool isDraining();
// Work queued by postToMain that has not run yet (any thread may read it).
int queuedMainThreadWork();
} // namespace detail

} // namespace parlo::core
