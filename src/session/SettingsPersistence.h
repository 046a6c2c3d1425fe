#pragma once

#include "integration/EmailFormat.h"
#include "platform/settings/SettingsStore.h"
#include "recognition/ModelComparison.h"
#include "session/SettingsFileNotes.h"
#include "shortcuts/KeyCombo.h"

#include <QString>

#include <optional>

namespace parlo {

class AppModel;
class DictationEngine;
class RunIdentity;

// The model's settings in the store: every setting read at start (with the defaults
// of this machine and the migrations of older values), each setting stored when it is
// written, and what the user is told about the settings file. The model and its
// controllers store settings only through it.
//
// Owned by the model; main thread only.
class SettingsPersistence {
public:
    // `store`: where the settings are kept; it must outlive this.
    SettingsPersistence(AppModel& model, RunIdentity& run, platform::SettingsStore& store, DictationEngine& engine);
    SettingsPersistence(const SettingsPersistence&) = delete;
    SettingsPersistence& operator=(const SettingsPersistence&) = delete;

    // Watches the store's saves and reads every setting into the model, silently.
    void start();
    // Stores one setting: a value as given, a combination as its JSON (none removes
    // nothing), the mail format and the comparison tally under their keys.
    void store(const QString& key, platform::SettingValue value);
    void store(const QString& key, const std::optional<KeyCombo>& combo);
    void store(const EmailFormat& format);
    void store(const ComparisonTally& tally);
    // The input gain remembered for a microphone (its key: MicrophoneController::key);
    // 0 when none was, any number as stored.
    double inputBoost(const QString& microphoneKey) const;
    void storeInputBoost(const QString& microphoneKey, double gain);
    // The start note of the settings file in front of the status, once.
    void showPendingNote();
    void dismissVocabularyResetNotice();

private:
    void loadRecognition();
    void loadVocabulary();
    void loadPreferences();
    void loadShortcuts();
    // Comparison mode and a recogniser this machine cannot run never survive a restart.
    void settleStartValues();
    void settleRecogniser();
    // An unreadable file set aside now, or one whose loss the user has not yet seen.
    static std::optional<platform::SettingsRecovery> pendingReset(platform::SettingsStore& store);
    void saved(const std::optional<platform::SettingsSaveFailure>& failure);

    AppModel& model_;
    RunIdentity& run_;
    platform::SettingsStore& store_;
    DictationEngine& engine_;
    SettingsFileNotes notes_;
    QString pendingNote_; // shown again once the first preparation has written its status
};

} // namespace parlo
