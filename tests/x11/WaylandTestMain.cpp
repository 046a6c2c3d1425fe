#include "WaylandCompositor.h"
#include "X11Session.h"
#include "app/QtPlatformChoice.h"
#include "support/LocalNetworkOnly.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdio>

// A Wayland session with Xwayland, as GNOME and KDE Plasma start it: a Wayland compositor
// (weston, headless) beside a private X server, XDG_SESSION_TYPE=wayland and
// WAYLAND_DISPLAY set, and no platform chosen by the user. The application object is
// made as the program's own main makes it, so the tests see the platform Parlo chooses.
int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    parlo::test::keepNetworkLocal();
    parlo::test::VirtualDisplay display;
    parlo::test::WaylandCompositor compositor;
    const auto stop = [&] {
        compositor.stop();
        display.stop();
    };
    if (!display.start()) {
        std::fprintf(stderr, "cannot start the virtual X server: %s\n", qPrintable(display.problem()));
        stop();
        return 1;
    }
    if (!compositor.start()) {
        std::fprintf(stderr, "cannot start the Wayland compositor: %s\n", qPrintable(compositor.problem()));
        stop();
        return 1;
    }
    parlo::test::SessionBus bus;
    if (!bus.start())
        std::fprintf(stderr, "cannot start a private session bus (dbus-daemon)\n");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_DISPLAY", compositor.display().toLocal8Bit());
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    int result = 1;
    {
        parlo::app::QtPlatformChoice platform;
        QApplication app(argc, argv);
        platform.restoreEnvironment();
        result = RUN_ALL_TESTS();
    }
    bus.stop();
    stop();
    return result;
}
