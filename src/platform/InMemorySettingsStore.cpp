/*
 * Keeps settings in a map in memory and appends every set and removal, in call order, to
 * `writes_`, a removal as the key with no value. A caller can then check what was written and in
 * which sequence.
 */
#include "platform/InMemorySettingsStore.h"

namespace parlo::platform {

std::optional<SettingValue> InMemorySettingsStore::object(const QString& key) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void InMemorySettingsStore::set(const QString& key, SettingValue value)
{
    // The write is logged before the value is moved into the map, so the log keeps its own copy.
    writes_.push_back({key, value});
    values_.insert_or_assign(key, std::move(value));
}

void InMemorySettingsStore::remove(const QString& key)
{
    writes_.push_back({key, std::nullopt});
    values_.erase(key);
}

QStringList InMemorySettingsStore::keys() const
{
    QStringList result;
    for (const auto& [key, value] : values_)
        result.append(key);
    return result;
}

} // namespace parlo::platform
