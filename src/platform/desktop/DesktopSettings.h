#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace parlo::platform {

// The pages of the desktop's own settings where the user grants what Parlo needs.
enum class SettingsPane {
    microphone, // sound input devices
    accessibility, // assistive technologies (the accessibility bus)
};

inline constexpr std::array<SettingsPane, 2> allSettingsPanes{SettingsPane::microphone, SettingsPane::accessibility};

// The desktop's settings application, as far as Parlo can reach it.
//
// Contract: main thread only; every call returns at once (the settings application is
// started detached, never waited for). A pane that `canOpen` denies has no button.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;

    // Whether this desktop has a known settings page for the pane and its program exists.
    virtual bool canOpen(SettingsPane pane) const = 0;
    // Starts the settings page; false when it is unknown or could not be started.
    virtual bool open(SettingsPane pane) = 0;

    // Whether the desktop can ask the user, in a prompt of its own, to let Parlo use
    // accessibility. Desktops without per-application trust have no such prompt.
    virtual bool canPromptForAccessibility() const = 0;
    // Shows that prompt; does nothing where there is none. The answer is read later
    // through the accessibility trust check, never from here.
    virtual void promptForAccessibility() = 0;
};

// Asking for accessibility: the desktop's own prompt where it has one, else its
// settings page.
inline bool canRequestAccessibility(const DesktopSettings& settings)
{
    return settings.canPromptForAccessibility() || settings.canOpen(SettingsPane::accessibility);
}

// Whether a prompt or a settings page was started; false where neither could be, so
// nothing appears and the caller has to say how to allow it instead.
inline bool requestAccessibility(DesktopSettings& settings)
{
    if (settings.canPromptForAccessibility()) {
        settings.promptForAccessibility();
        return true;
    }
    return settings.open(SettingsPane::accessibility);
}

} // namespace parlo::platform
