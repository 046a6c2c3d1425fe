#pragma once

#include "platform/settings/SettingsStore.h"

namespace parlo {

// The quiet-input thresholds in the user defaults. Nothing writes them; a missing value,
// or one of another type, gives the default.

// "quietInputPeakDecibels", −50: a final reading whose peak is below this is quiet.
double quietInputPeakDecibels(const platform::SettingsStore& settings);
// "quietInputMinimumWindows", 3: a final reading with fewer loud windows is quiet.
int quietInputMinimumWindows(const platform::SettingsStore& settings);
// "quietInputWindowDecibels", −60: the level above which a 0.1 s window counts as speech.
double quietInputWindowDecibels(const platform::SettingsStore& settings);

} // namespace parlo
