#pragma once

#include <chrono>

namespace parlo::core {

using Duration = std::chrono::nanoseconds;

// The application's sense of time. Production runs at scale 1.0; tests shrink the
// scale so that waits of seconds take milliseconds. Every sleep, time-out and timer
// interval goes through `toReal`, and every measured span through `now`, so logical
// durations stay consistent at any scale. Thread-safe.
class Clock {
public:
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

    // Monotonic logical time; never goes backwards, also across scale changes.
    static TimePoint now();

    // Real (wall) duration of a logical duration at the current scale.
    static Duration toReal(Duration logical);
    // Real duration in whole milliseconds, rounded up, for timer APIs; at least 0.
    static int toRealMilliseconds(Duration logical);

    static double timeScale();
    static void setTimeScale(double scale);
};

// Sets the time scale for the lifetime of the object and restores the previous one.
class ScopedTimeScale {
public:
    explicit ScopedTimeScale(double scale);
    ~ScopedTimeScale();
    ScopedTimeScale(const ScopedTimeScale&) = delete;
    ScopedTimeScale& operator=(const ScopedTimeScale&) = delete;

private:
    double previous_;
};

namespace detail {
// Virtual time (see ScopedVirtualTime in Sleep.h): while it is on, `Clock::now` stands
// still until advanced, and the scale does not apply.
void startVirtualTime();
void stopVirtualTime();
bool virtualTimeIsOn();
// Moves virtual time forward to `to` (never backwards).
void advanceVirtualTime(Clock::TimePoint to);
} // namespace detail

// Seconds as a logical duration, for values given in seconds (Double) by callers.
constexpr Duration seconds(double s)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

// The logical seconds gone by since `started`.
inline double secondsSince(Clock::TimePoint started)
{
    return std::chrono::duration<double>(Clock::now() - started).count();
}

} // namespace parlo::core
