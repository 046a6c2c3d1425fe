#pragma once

#include "platform/desktop/XcbConnection.h"
#include "platform/input/GlobalShortcuts.h"

#include <map>
#include <memory>
#include <vector>

namespace parlo::platform {

// Global keys as passive key grabs on the X root window, over a connection of their
// own. Each key is grabbed with and without Caps Lock and Num Lock, so those locks do
// not change it; another client's grab of the same combination refuses the
// registration. XKB's detectable auto-repeat makes a held key report repeated presses
// and one release (never release-press pairs). A key pressed under one registration
// is released with that registration's id, even if the registration changed meanwhile.
// The Fn/🌐 key never reaches X11, so the lone-modifier monitor is not available.
class X11GlobalShortcuts final : public GlobalShortcuts {
public:
    X11GlobalShortcuts();
    ~X11GlobalShortcuts() override;

    QString unavailableReason() override;
    core::Expected<quint64, GlobalShortcutError> registerKey(quint32 keySym, quint32 modifiers, HotKeyID id) override;
    void unregisterKey(quint64 token) override;
    QString modifierMonitorUnavailableReason() override { return functionKeyUnavailableText(); }
    core::Expected<quint64, QString> startModifierMonitor(ModifierHandler handler) override;
    void stopModifierMonitor(quint64 token) override {}
    quint64 currentModifierFlags() override;

    // Whether the server agreed to report held keys without release-press pairs.
    bool detectsAutoRepeat() const { return detectableAutoRepeat_; }

private:
    struct Registration {
        quint64 token;
        quint32 keySym;
        quint32 modifiers;
        HotKeyID id;
        std::vector<quint8> keyCodes; // grabbed
    };

    std::vector<quint16> lockVariants() const;
    bool grab(Registration& registration);
    void ungrab(const Registration& registration);
    void regrabAll();
    void handleEvent(xcb_generic_event_t* event);

    std::unique_ptr<XcbConnection> x_;
    std::vector<Registration> registrations_;
    std::map<quint8, HotKeyID> held_; // key code → the id it was pressed under
    quint64 nextToken_ = 0;
    bool detectableAutoRepeat_ = false;
};

} // namespace parlo::platform
