#include "X11Session.h"
#include "support/LocalNetworkOnly.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>

// Starts a private X server before the application object, so the test process uses
// the real X clipboard, and stops it at the end. Listing the tests needs no server.
int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    parlo::test::keepNetworkLocal();
    parlo::test::VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start the virtual X server: %s\n", qPrintable(display.problem()));
        display.stop();
        return 1;
    }
    // The accessibility service runs on a session bus of this test's own.
    parlo::test::SessionBus bus;
    if (!bus.start())
        std::fprintf(stderr, "cannot start a private session bus (dbus-daemon)\n");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    int result = 1;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    bus.stop();
    display.stop();
    return result;
}
