#include "platform/desktop/DesktopColorSchemeProbe.h"

#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::platform;

namespace {

TEST(DesktopColorSchemeProbe, PortalValues)
{
    EXPECT_EQ(DesktopColorSchemeProbe::fromPortalValue(QVariant(1u)), ColorScheme::dark);
    EXPECT_EQ(DesktopColorSchemeProbe::fromPortalValue(QVariant(2u)), ColorScheme::light);
    EXPECT_EQ(DesktopColorSchemeProbe::fromPortalValue(QVariant(0u)), std::nullopt); // no preference
    EXPECT_EQ(DesktopColorSchemeProbe::fromPortalValue(QVariant(7u)), std::nullopt);
    EXPECT_EQ(DesktopColorSchemeProbe::fromPortalValue(QVariant(u"dark"_s)), std::nullopt);
    // Older portals wrap the value twice.
    const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant(1u)));
    EXPECT_EQ(DesktopColorSchemeProbe::fromPortalValue(QVariant::fromValue(QDBusVariant(inner))), ColorScheme::dark);
}

// Without a desktop session the probe keeps to the look the application started with,
// and never contacts (or launches) a bus.
TEST(DesktopColorSchemeProbe, WithoutABusFollowsTheStartingLook)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray theme = qgetenv("GTK_THEME");
    const QPalette palette = QGuiApplication::palette();
    QTemporaryDir emptyRuntime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("GTK_THEME");
    qputenv("XDG_RUNTIME_DIR", emptyRuntime.path().toUtf8());

    QGuiApplication::setPalette(QPalette(QColor(30, 30, 30)));
    EXPECT_EQ(DesktopColorSchemeProbe().current(), ColorScheme::dark);
    QGuiApplication::setPalette(QPalette(QColor(240, 240, 240)));
    EXPECT_EQ(DesktopColorSchemeProbe().current(), ColorScheme::light);
    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_EQ(DesktopColorSchemeProbe().current(), ColorScheme::dark);

    QGuiApplication::setPalette(palette);
    bus.isNull() ? qunsetenv("DBUS_SESSION_BUS_ADDRESS") : qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
    theme.isNull() ? qunsetenv("GTK_THEME") : qputenv("GTK_THEME", theme);
}

} // namespace
