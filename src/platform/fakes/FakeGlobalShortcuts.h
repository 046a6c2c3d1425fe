#pragma once

#include "platform/input/GlobalShortcuts.h"

#include <QList>
#include <QSet>

#include <optional>

namespace parlo::platform {

// The global keys of tests. Registrations are recorded; `press` and `release` act like
// the user's keyboard (a release goes with the id its press was delivered under);
// `deliver` sends any event, stale ids included. Combinations in `taken` are refused.
class FakeGlobalShortcuts final : public GlobalShortcuts {
public:
    struct Key {
        quint32 keySym = 0;
        quint32 modifiers = 0;
        bool operator==(const Key&) const = default;
    };
    struct Registered {
        quint64 token;
        Key key;
        HotKeyID id;
    };

    QString unavailable; // non-empty: every registration fails with it
    QList<Key> taken;
    // Non-empty: the lone-modifier monitor cannot start, with this reason.
    QString modifierMonitorUnavailable;
    quint64 modifierFlags = 0;

    QList<Registered> registered() const { return registered_; }
    bool modifierMonitorRunning() const { return modifierHandler_ != nullptr; }
    int modifierMonitorStarts() const { return modifierMonitorStarts_; }

    // The user's keyboard: false when no registration matches the press.
    bool press(Key key);
    void release(Key key);
    void deliver(HotKeyEventKind kind, HotKeyID id) { dispatch(kind, id); }
    void sendModifierEvent(const ModifierKeyEvent& event);

    QString unavailableReason() override { return unavailable; }
    core::Expected<quint64, GlobalShortcutError> registerKey(quint32 keySym, quint32 modifiers, HotKeyID id) override;
    void unregisterKey(quint64 token) override;
    QString modifierMonitorUnavailableReason() override { return modifierMonitorUnavailable; }
    core::Expected<quint64, QString> startModifierMonitor(ModifierHandler handler) override;
    void stopModifierMonitor(quint64 token) override;
    quint64 currentModifierFlags() override { return modifierFlags; }

private:
    QList<Registered> registered_;
    std::optional<std::pair<Key, HotKeyID>> held_;
    quint64 nextToken_ = 0;
    ModifierHandler modifierHandler_;
    quint64 modifierToken_ = 0;
    int modifierMonitorStarts_ = 0;
};

} // namespace parlo::platform
