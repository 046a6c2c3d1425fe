#pragma once

#include "platform/settings/SettingsStore.h"

#include <QString>

#include <optional>
#include <set>

namespace parlo {

// What the user is told about the settings file: that it could not be read at start, so
// that the settings and the vocabulary (which it holds) begin anew, and where the old file
// went; and saves that did not reach the disk. The model shows
// `text()` in the settings window and each new note once in its status.
class SettingsFileNotes {
public:
    explicit SettingsFileNotes(const std::optional<platform::SettingsRecovery>& recovery = std::nullopt);

    // The note about the file found at start; empty when it was read or there was none.
    const QString& startNote() const { return startNote_; }
    // Takes a save's outcome. Gives the note for the status when the failure is new:
    // each kind of failure once, until a save reaches the disk again.
    std::optional<QString> saved(const std::optional<platform::SettingsSaveFailure>& failure);
    // What the settings window shows now: the start note, then the failure of the last
    // save while saves fail; empty when all is well.
    QString text() const;

    static QString recoveryMessage(const platform::SettingsRecovery& recovery);
    // The same for the vocabulary screen: the user's words and packs went with the file.
    static QString vocabularyResetMessage(const platform::SettingsRecovery& recovery);
    static QString saveFailureMessage(const platform::SettingsSaveFailure& failure);

private:
    QString startNote_;
    std::optional<platform::SettingsSaveFailure> failure_;
    std::set<platform::SettingsSaveFailure::Kind> noted_;
};

} // namespace parlo
