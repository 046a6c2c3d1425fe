#pragma once

#include "platform/input/GlobalShortcuts.h"
#include "platform/input/KeyMonitor.h"

namespace parlo::platform {

// A desktop that gives applications no global keys (a Wayland session): every
// registration fails with the reason, so the shortcut settings say why no key works.
class UnavailableGlobalShortcuts final : public GlobalShortcuts {
public:
    explicit UnavailableGlobalShortcuts(QString reason)
        : reason_(std::move(reason))
    {
    }

    QString unavailableReason() override { return reason_; }
    core::Expected<quint64, GlobalShortcutError> registerKey(quint32, quint32, HotKeyID) override
    {
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::unavailable, reason_});
    }
    void unregisterKey(quint64) override {}
    QString modifierMonitorUnavailableReason() override { return reason_; }
    core::Expected<quint64, QString> startModifierMonitor(ModifierHandler) override { return core::unexpected(reason_); }
    void stopModifierMonitor(quint64) override {}
    quint64 currentModifierFlags() override { return 0; }

private:
    QString reason_;
};

// A desktop whose keys an application cannot watch (a Wayland session).
class UnavailableKeyMonitor final : public KeyMonitor {
public:
    explicit UnavailableKeyMonitor(QString reason)
        : reason_(std::move(reason))
    {
    }

    QString unavailableReason() override { return reason_; }
    bool start(Handler) override { return false; }
    void stop() override {}
    bool isRunning() const override { return false; }

private:
    QString reason_;
};

} // namespace parlo::platform
