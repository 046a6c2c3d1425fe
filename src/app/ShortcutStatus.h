#pragma once

#include "app/HotKey.h"
#include "session/VoicePhase.h"
#include "shortcuts/ShortcutChoices.h"

#include <QString>

#include <optional>

// What the status line says after a shortcut was registered, from plain values of the
// model and the registration's outcome.
namespace parlo::app::ShortcutStatus {

// The inputs of the recording key's status.
struct RecordingKey {
    HotKeyShortcut shortcut = HotKeyShortcut::controlOptionSpace;
    bool hasCombination = false;
    bool accessibility = true; // Parlo may read and send input (the Fn key needs it)
    QString label; // the shortcut's label
};

// The status after a failed registration: the desktop's own reason when it cannot
// deliver the key at all, else the Fn permission instruction, the missing recording,
// or the label that could not be registered.
QString recordingKeyFailure(const RecordingKey& key, const HotKeyRegistration& outcome);

// The status after a successful registration, or nothing to leave the status as it
// is: only when the key was not live before, the session is idle and the status still
// shows the Fn permission instruction (the user has just granted it).
std::optional<QString> recordingKeySuccess(bool wasReady, VoicePhase phase, const QString& currentStatus, const QString& label);

// Once a key is live again: a notice about the key it replaced (a failure, or the Fn
// key's fallback) still on the status line gives way to `idleStatus` while the session
// is idle; nothing otherwise.
std::optional<QString> replacedKeyNotice(const QString& previousNotice, VoicePhase phase, const QString& currentStatus,
                                         const QString& idleStatus);

// The note when a stored Fn key, which this desktop cannot watch, gave way to the key
// with `label`.
QString functionKeyFallback(const QString& label);

// The status after a failed registration of the translation key.
QString translateKeyFailure(TranslateShortcut shortcut, bool hasCombination, const QString& label,
                            const HotKeyRegistration& outcome);

// The status item's tool tip.
QString statusToolTip(const QString& label);

} // namespace parlo::app::ShortcutStatus
