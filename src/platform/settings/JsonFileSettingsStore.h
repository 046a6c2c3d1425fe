#pragma once

#include "core/Files.h"
#include "platform/settings/SettingsStore.h"

namespace parlo::platform {

// Settings in one JSON file, "settings.json" in the given folder (the config folder in
// the application). Every value is saved with its type tag, so data and text, and
// integers and doubles, come back as they were stored:
//
//   {"schemaVersion" : 1, "values" : {"autoPaste" : {"bool" : true}, "emailFormat" : {"data" : "<base64>"}}}
//
// The whole file is rewritten atomically, readable by the owner only, on every change.
// A file that cannot be read or decoded is never overwritten: it is moved aside as
// settings.broken-<yyyyMMdd-HHmmss>[-n].json, the store starts empty and `recovery`
// says so. If it cannot even be moved, the store keeps changes in memory only. Settings
// that would make the file larger than it may be read back are not saved either. Every
// save's outcome goes to the save observer.
class JsonFileSettingsStore final : public SettingsStore {
public:
    static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

    explicit JsonFileSettingsStore(const QString& folder);

    std::optional<SettingValue> object(const QString& key) const override;
    void set(const QString& key, SettingValue value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    std::optional<SettingsRecovery> recovery() const override { return recovery_; }

    QString filePath() const { return path_; }
    // The failure of the last save; cleared by the next successful one.
    const std::optional<SettingsSaveFailure>& lastSaveFailure() const { return lastSaveFailure_; }

private:
    void load();
    void save();
    // Writes the file; why not, when it was not written.
    std::optional<SettingsSaveFailure> write() const;

    QString folder_;
    QString path_;
    SettingDictionary values_;
    std::optional<SettingsRecovery> recovery_;
    std::optional<SettingsSaveFailure> lastSaveFailure_;
    bool mayWrite_ = true;
};

} // namespace parlo::platform
