#pragma once

#include <mutex>

namespace parlo {

// The start and stop flags of one microphone session: a stop requested while a start
// is still blocked takes effect as soon as that start returns, and the teardown runs
// at most once. Thread-safe; the lock is held only to read and set the flags.
class MicrophoneStartGate {
public:
    struct State {
        bool starting = false;
        bool stopRequested = false;
        bool stopped = false;
    };

    // A start may begin: false (and nothing changes) when a stop was requested.
    bool beginStart();
    // The start returned: true when the caller must now tear down (a stop came meanwhile).
    bool endStart();
    // A stop: true when the caller must tear down now (no start runs, not yet stopped).
    bool requestStop();

    State state() const;

private:
    mutable std::mutex mutex_;
    State state_;
};

} // namespace parlo
