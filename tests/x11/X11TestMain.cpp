#include "X11Session.h"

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

    parlo::test::VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start the virtual X server: %s\n", qPrintable(display.problem()));
        display.stop();
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    display.stop();
    return result;
}
