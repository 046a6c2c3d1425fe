#include "platform/accessibility/AtspiAccessibility.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// An environment variable set or removed for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

// A session bus of the test's own, from which the accessibility bus is started on demand
// (the at-spi2-core package's activation file), as a desktop session does.
struct PrivateSessionBus {
    QProcess daemon;

    std::optional<QByteArray> start()
    {
        daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!daemon.waitForStarted(5000))
            return std::nullopt;
        QByteArray address;
        QElapsedTimer clock;
        clock.start();
        while (!address.contains('\n') && clock.elapsed() < 10000 && daemon.waitForReadyRead(500))
            address += daemon.readAllStandardOutput();
        address = address.trimmed();
        if (address.isEmpty())
            return std::nullopt;
        return address;
    }
    ~PrivateSessionBus()
    {
        daemon.terminate();
        if (!daemon.waitForFinished(3000))
            daemon.kill();
        daemon.waitForFinished(2000);
    }
};

// Turning the accessibility bus on while Parlo runs: the next trust check sees it, so
// that the guide's "許可済み" and the main window's "状態を更新" follow the desktop.
TEST(AtspiAccessibility, ABusStartedAfterAFailedCheckCountsAtTheNextCheck)
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        GTEST_SKIP() << "no dbus-daemon (package dbus-daemon)";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // No bus at all: no session bus in the environment, none in the runtime folder, no X
    // server whose root window could name an accessibility bus.
    ScopedVariable atspi("AT_SPI_BUS_ADDRESS", std::nullopt);
    ScopedVariable session("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedVariable folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ScopedVariable display("DISPLAY", std::nullopt);

    platform::AtspiAccessibility accessibility;
    EXPECT_FALSE(accessibility.isTrusted());

    PrivateSessionBus bus;
    const auto address = bus.start();
    if (!address)
        GTEST_SKIP() << "dbus-daemon did not start";
    ScopedVariable started("DBUS_SESSION_BUS_ADDRESS", *address);
    EXPECT_TRUE(accessibility.isTrusted()) << "the bus answers now";
    EXPECT_TRUE(accessibility.isTrusted());
}

} // namespace
