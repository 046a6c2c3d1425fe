#pragma once

#include "platform/settings/SettingsStore.h"

#include <vector>

namespace parlo::platform {

// The settings store of tests: nothing is saved. It can start with any values,
// including ones of the "wrong" type, and records every write in order.
class InMemorySettingsStore final : public SettingsStore {
public:
    struct Write {
        QString key;
        std::optional<SettingValue> value; // nothing for a removal

        bool operator==(const Write&) const = default;
    };

    InMemorySettingsStore() = default;
    // Seeded values are not recorded as writes:
    //   InMemorySettingsStore store {{"autoPaste", "yes"}, {"polishStyle", 3}};
    InMemorySettingsStore(std::initializer_list<SettingDictionary::value_type> seeded)
        : values_(seeded)
    {
    }

    std::optional<SettingValue> object(const QString& key) const override;
    void set(const QString& key, SettingValue value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    std::optional<SettingsRecovery> recovery() const override { return recovery_; }

    const std::vector<Write>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }
    // Makes the store report a start-up recovery, as the file store does.
    void setRecovery(std::optional<SettingsRecovery> recovery) { recovery_ = std::move(recovery); }
    // Makes every later write report a save to the observer, as the file store does:
    // this failure, or a save that reached the disk (nothing). Until called, no write
    // reports a save.
    void reportSaves(std::optional<SettingsSaveFailure> outcome)
    {
        reportsSaves_ = true;
        saveOutcome_ = std::move(outcome);
    }

private:
    SettingDictionary values_;
    std::vector<Write> writes_;
    std::optional<SettingsRecovery> recovery_;
    bool reportsSaves_ = false;
    std::optional<SettingsSaveFailure> saveOutcome_;
};

} // namespace parlo::platform
