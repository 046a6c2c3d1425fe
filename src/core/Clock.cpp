/*
 * Keeps one process-wide ClockState behind a mutex. It holds the scale, a real steady_clock anchor
 * paired with the logical time at that instant, and an optional frozen virtual time. now adds real
 * time elapsed since the anchor, divided by the scale, to the logical anchor. Scale changes and
 * the end of virtual time re-anchor first, so now does not jump back.
 */
#include "core/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace parlo::core {
namespace {

struct ClockState {
    std::mutex mutex;
    double scale = 1.0;
    // Logical time is anchored at the last scale change so it stays monotonic.
    std::chrono::steady_clock::time_point realAnchor = std::chrono::steady_clock::now();
    // Logical time starts equal to the real steady clock at first use.
    Duration logicalAnchor = realAnchor.time_since_epoch();
    std::optional<Duration> virtualNow; // set while virtual time is on
};

ClockState& state()
{
    static ClockState s;
    return s;
}

Duration logicalNow(ClockState& s, std::chrono::steady_clock::time_point real)
{
    // Scale 0.01 with 5 ms real elapsed gives 500 ms logical.
    const auto elapsed = std::chrono::duration<double, std::nano>(real - s.realAnchor).count();
    return s.logicalAnchor + Duration(static_cast<Duration::rep>(elapsed / s.scale));
}

} // namespace

Clock::TimePoint Clock::now()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.virtualNow)
        return TimePoint(*s.virtualNow);
    return TimePoint(logicalNow(s, std::chrono::steady_clock::now()));
}

Duration Clock::toReal(Duration logical)
{
    const double scale = timeScale();
    // Logical 2 s at scale 0.01 is 20 ms real; virtual time is not considered here.
    return Duration(static_cast<Duration::rep>(std::llround(static_cast<double>(logical.count()) * scale)));
}

int Clock::toRealMilliseconds(Duration logical)
{
    const auto real = toReal(logical);
    if (real.count() <= 0)
        return 0;
    // Rounding up keeps a positive span under 1 ms from becoming 0, a timer that fires at once.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(real).count();
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

double Clock::timeScale()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.scale;
}

void Clock::setTimeScale(double scale)
{
    // The negated test also rejects NaN.
    if (!(scale > 0.0))
        return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // While virtual time is on the anchors stay; stopVirtualTime re-anchors from the frozen value.
    if (!s.virtualNow) {
        const auto real = std::chrono::steady_clock::now();
        s.logicalAnchor = logicalNow(s, real);
        s.realAnchor = real;
    }
    s.scale = scale;
}

void detail::startVirtualTime()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.virtualNow)
        s.virtualNow = logicalNow(s, std::chrono::steady_clock::now());
}

void detail::stopVirtualTime()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.virtualNow)
        return;
    // Real time goes on from where virtual time stopped, so `now` stays monotonic.
    s.logicalAnchor = *s.virtualNow;
    s.realAnchor = std::chrono::steady_clock::now();
    s.virtualNow.reset();
}

bool detail::virtualTimeIsOn()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.virtualNow.has_value();
}

void detail::advanceVirtualTime(Clock::TimePoint to)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ignored unless virtual time is on, and only forward moves are taken.
    if (s.virtualNow && to.time_since_epoch() > *s.virtualNow)
        s.virtualNow = to.time_since_epoch();
}

ScopedTimeScale::ScopedTimeScale(double scale)
    : previous_(Clock::timeScale())
{
    Clock::setTimeScale(scale);
}

ScopedTimeScale::~ScopedTimeScale()
{
    Clock::setTimeScale(previous_);
}

} // namespace parlo::core
