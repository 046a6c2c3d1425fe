/*
 * Checks the Linux view of running programs against real processes: this test's own process and a
 * sleep child started for it.
 */
#include "platform/desktop/RunningApplicationsFactory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace parlo::platform;

TEST(LinuxRunningApplications, SeesProgramsOfThisUserAndAsksThemToQuit)
{
    const auto applications = makeRunningApplications();
    const qint64 self = applications->currentProcessId();
    EXPECT_EQ(self, QCoreApplication::applicationPid());
    EXPECT_EQ(applications->executablePath(self), QCoreApplication::applicationFilePath());
    // Zero, minus one and an id far beyond any real process all yield no executable path.
    for (const qint64 nobody : {qint64(0), qint64(-1), qint64(1) << 40})
        EXPECT_FALSE(applications->executablePath(nobody)) << nobody;

    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    QProcess child;
    child.start(sleep, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    // The expected path is canonical, so a symlinked sleep binary is resolved before it is
    // compared with the listed entry.
    const RunningProcess expected{child.processId(), QFileInfo(sleep).canonicalFilePath()};
    const auto processes = applications->processes();
    EXPECT_NE(std::find(processes.begin(), processes.end(), expected), processes.end());

    EXPECT_TRUE(applications->requestTermination(child.processId()));
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // ended by the signal
    // Once the child has exited, its id no longer resolves to a path.
    EXPECT_FALSE(applications->executablePath(expected.processId));
}
