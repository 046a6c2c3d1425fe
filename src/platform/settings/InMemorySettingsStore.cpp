#include "platform/settings/InMemorySettingsStore.h"

namespace parlo::platform {

std::optional<SettingValue> InMemorySettingsStore::object(const QString& key) const
{
    return findSetting(values_, key);
}

void InMemorySettingsStore::set(const QString& key, SettingValue value)
{
    writes_.push_back({key, value});
    values_.insert_or_assign(key, std::move(value));
    if (reportsSaves_)
        reportSave(saveOutcome_);
}

void InMemorySettingsStore::remove(const QString& key)
{
    writes_.push_back({key, std::nullopt});
    values_.erase(key);
    if (reportsSaves_)
        reportSave(saveOutcome_);
}

QStringList InMemorySettingsStore::keys() const
{
    return settingKeys(values_);
}

} // namespace parlo::platform
