/*
 * Reads the three quiet-input thresholds from the settings store, each with a fixed fallback.
 */
#include "audio/QuietInputSettings.h"

#include <limits>

namespace parlo {
namespace {

// A number stored as a double or as an integer.
double doubleSetting(const platform::SettingsStore& settings, const QString& key, double fallback)
{
    // A double is tried first, then an integer, so a whole number stored as an integer still
    // counts.
    if (const auto value = settings.value<double>(key))
        return *value;
    if (const auto value = settings.value<std::int64_t>(key))
        return double(*value);
    return fallback;
}

} // namespace

double quietInputPeakDecibels(const platform::SettingsStore& settings)
{
    return doubleSetting(settings, QStringLiteral("quietInputPeakDecibels"), -50.0);
}

int quietInputMinimumWindows(const platform::SettingsStore& settings)
{
    const auto value = settings.value<std::int64_t>(QStringLiteral("quietInputMinimumWindows"));
    // An integer outside int's range gives the default 3 rather than a truncated value.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return 3;
    return int(*value);
}

double quietInputWindowDecibels(const platform::SettingsStore& settings)
{
    return doubleSetting(settings, QStringLiteral("quietInputWindowDecibels"), -60.0);
}

} // namespace parlo
