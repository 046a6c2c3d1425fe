#include "core/MainThread.h"
#include "support/LocalNetworkOnly.h"

#include <QApplication>
#include <gmock/gmock.h>

// Every test binary runs inside one QApplication so that coroutines, timers and
// widgets have the main event loop they expect.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    parlo::test::keepNetworkLocal();
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the application does at exit: coroutines cancelled as the tests' objects went
    // away end now, so that no frame is left behind.
    parlo::core::drainMainThreadWork();
    return result;
}
