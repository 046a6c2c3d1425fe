#include "platform/desktop/LinuxDesktopSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::platform;

namespace {

TEST(LinuxDesktopSettings, KnownSettingsPagesOfGnomeAndKde)
{
    const auto installed = [](QStringList programs) {
        return [programs](const QString& program) { return programs.contains(program); };
    };
    const auto gnome = installed({u"gnome-control-center"_s});
    EXPECT_EQ(settingsCommand(u"ubuntu:GNOME"_s, SettingsPane::microphone, gnome),
              (SettingsCommand{u"gnome-control-center"_s, {u"sound"_s}}));
    EXPECT_EQ(settingsCommand(u"gnome"_s, SettingsPane::accessibility, gnome),
              (SettingsCommand{u"gnome-control-center"_s, {u"universal-access"_s}}));
    EXPECT_EQ(settingsCommand(u"GNOME"_s, SettingsPane::microphone, installed({})), std::nullopt);

    EXPECT_EQ(settingsCommand(u"KDE"_s, SettingsPane::accessibility, installed({u"systemsettings5"_s})),
              (SettingsCommand{u"systemsettings5"_s, {u"kcm_access"_s}}));
    EXPECT_EQ(settingsCommand(u"KDE"_s, SettingsPane::microphone,
                              installed({u"systemsettings"_s, u"systemsettings5"_s})),
              (SettingsCommand{u"systemsettings"_s, {u"kcm_pulseaudio"_s}}));

    // Other desktops, and names that only contain a known one, have no page.
    EXPECT_EQ(settingsCommand(u"XFCE"_s, SettingsPane::microphone, gnome), std::nullopt);
    EXPECT_EQ(settingsCommand(u"NOTGNOME"_s, SettingsPane::microphone, gnome), std::nullopt);
    EXPECT_EQ(settingsCommand({}, SettingsPane::microphone, gnome), std::nullopt);

    const LinuxDesktopSettings desktop(u"X-Cinnamon"_s, gnome);
    EXPECT_FALSE(desktop.canOpen(SettingsPane::accessibility));
    EXPECT_FALSE(desktop.canPromptForAccessibility());
}

} // namespace
