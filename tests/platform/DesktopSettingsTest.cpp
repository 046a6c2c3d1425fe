#include "platform/desktop/LinuxDesktopSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlo::platform;

namespace {

TEST(LinuxDesktopSettings, KnownSettingsPagesOfGnomeAndKde)
{
    const auto installed = [](QStringList programs) {
        return [programs](const QString& program) { return programs.contains(program); };
    };
    const auto gnome = installed({u"gnome-control-center"_qs});
    EXPECT_EQ(settingsCommand(u"ubuntu:GNOME"_qs, SettingsPane::microphone, gnome),
              (SettingsCommand{u"gnome-control-center"_qs, {u"sound"_qs}}));
    EXPECT_EQ(settingsCommand(u"gnome"_qs, SettingsPane::accessibility, gnome),
              (SettingsCommand{u"gnome-control-center"_qs, {u"universal-access"_qs}}));
    EXPECT_EQ(settingsCommand(u"GNOME"_qs, SettingsPane::microphone, installed({})), std::nullopt);

    EXPECT_EQ(settingsCommand(u"KDE"_qs, SettingsPane::accessibility, installed({u"systemsettings5"_qs})),
              (SettingsCommand{u"systemsettings5"_qs, {u"kcm_access"_qs}}));
    EXPECT_EQ(settingsCommand(u"KDE"_qs, SettingsPane::microphone,
                              installed({u"systemsettings"_qs, u"systemsettings5"_qs})),
              (SettingsCommand{u"systemsettings"_qs, {u"kcm_pulseaudio"_qs}}));

    // Other desktops, and names that only contain a known one, have no page.
    EXPECT_EQ(settingsCommand(u"XFCE"_qs, SettingsPane::microphone, gnome), std::nullopt);
    EXPECT_EQ(settingsCommand(u"NOTGNOME"_qs, SettingsPane::microphone, gnome), std::nullopt);
    EXPECT_EQ(settingsCommand({}, SettingsPane::microphone, gnome), std::nullopt);

    const LinuxDesktopSettings desktop(u"X-Cinnamon"_qs, gnome);
    EXPECT_FALSE(desktop.canOpen(SettingsPane::accessibility));
    EXPECT_FALSE(desktop.canPromptForAccessibility());
}

} // namespace
