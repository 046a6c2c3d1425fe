/*
 * Builds the application's store: a JsonFileSettingsStore reading settings.json in the config
 * folder of the given paths.
 */
#include "platform/settings/SettingsStoreFactory.h"

#include "platform/settings/JsonFileSettingsStore.h"

namespace parlo::platform {

std::unique_ptr<SettingsStore> makeSettingsStore(const AppPaths& paths)
{
    return std::make_unique<JsonFileSettingsStore>(paths.config);
}

} // namespace parlo::platform
