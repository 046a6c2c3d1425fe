/*
 * Dictionary helpers for backends: findSetting returns a copy of the stored value or nothing, and
 * settingKeys lists keys in std::map order, which is sorted.
 */
#include "platform/settings/SettingValue.h"

namespace parlo::platform {

std::optional<SettingValue> findSetting(const SettingDictionary& values, const QString& key)
{
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

QStringList settingKeys(const SettingDictionary& values)
{
    QStringList result;
    result.reserve(qsizetype(values.size()));
    for (const auto& [key, value] : values)
        result.append(key);
    return result;
}

} // namespace parlo::platform
