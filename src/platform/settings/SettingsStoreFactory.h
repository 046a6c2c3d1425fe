#pragma once

#include "platform/settings/SettingsStore.h"
#include "platform/system/AppPaths.h"

#include <memory>

namespace parlo::platform {

// The application's settings store: the JSON file store in the config folder.
std::unique_ptr<SettingsStore> makeSettingsStore(const AppPaths& paths = AppPaths::standard());

} // namespace parlo::platform
