#include <QApplication>
#include <gmock/gmock.h>

// Every test binary runs inside one QApplication so that coroutines, timers and
// widgets have the main event loop they expect.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
