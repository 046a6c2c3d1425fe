/*
 * Tests SingleInstance, which claims a named local socket in a given folder so that one copy runs
 * and later starts hand over to it. A later start runs on its own thread, so that this thread's
 * event loop can serve the first copy's listener. That listener answers the later start and emits
 * activateRequested. The tests cover the primary and anotherRunning outcomes, a hand-over by
 * process id that takes the name over, and reuse of a socket file left by an ended copy. They also
 * cover a folder that others can reach, which is reported as a problem and leaves the copy running
 * without a listener.
 */
#include "app/SingleInstance.h"
#include "support/Async.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;

namespace {

class SingleInstanceTest : public testing::Test {
protected:
    // Limits the folder to its owner, since the last test shows that a folder open to others is
    // refused.
    SingleInstanceTest() { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    // A later start, in a thread of its own so this thread's event loop can answer it.
    SingleInstance::Claim startAgain(std::optional<qint64> handingOver = {})
    {
        // Atomic because the worker thread writes it while this thread reads it; it stays at -1
        // until claim returns.
        std::atomic<int> result = -1;
        QThread* thread = QThread::create([&] {
            SingleInstance later(u"parlo-test"_s, folder.path());
            result = int(later.claim(handingOver));
        });
        thread->start();
        // Runs this thread's event loop for up to 20 s, so the first copy can answer while the
        // worker is inside claim.
        EXPECT_TRUE(test::runUntil([&] { return thread->isFinished(); }, 20000));
        thread->wait();
        delete thread;
        // Converts the stored int back to the Claim enum.
        return SingleInstance::Claim(result.load());
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, ALaterStartBringsTheRunningCopyForward)
{
    SingleInstance first(u"parlo-test"_s, folder.path());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });
    // The first claim in an empty folder wins.
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    EXPECT_TRUE(first.isListening());
    EXPECT_TRUE(first.socketPath().startsWith(folder.path()));

    EXPECT_EQ(startAgain(), SingleInstance::Claim::anotherRunning);
    // The activation arrives asynchronously, so the test waits up to 5 s for the signal.
    EXPECT_TRUE(test::runUntil([&] { return activations == 1; }, 5000));

    // The copy that hands over after a move does not count: its name is taken over.
    EXPECT_EQ(startAgain(QCoreApplication::applicationPid()), SingleInstance::Claim::primary);
    // The hand-over start sends no activation.
    EXPECT_EQ(activations, 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedCopyIsReused)
{
    // A socket bound and never closed properly, as a crashed copy leaves it.
    const QByteArray path = QFile::encodeName(folder.filePath(u"parlo-test.socket"_s));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most the size of sun_path minus one bytes, so the zero-initialised address keeps
    // its terminator.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
    // Closing the descriptor without unlinking leaves the socket file on disk with nothing
    // listening.
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    SingleInstance copy(u"parlo-test"_s, folder.path());
    EXPECT_EQ(copy.claim(), SingleInstance::Claim::primary);
    EXPECT_TRUE(copy.isListening());
}

TEST_F(SingleInstanceTest, RefusesAFolderOthersCanReach)
{
    // Adds read, write and execute rights for others.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::WriteOther | QFile::ExeOther);
    SingleInstance copy(u"parlo-test"_s, folder.path());
    EXPECT_FALSE(copy.problem().isEmpty());
    // A problem does not stop the copy: claim still answers primary, but no listener is set up.
    EXPECT_EQ(copy.claim(), SingleInstance::Claim::primary); // runs, unchecked
    EXPECT_FALSE(copy.isListening());
}

} // namespace
