#include "platform/whisper/WhisperThreads.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace parlo::platform {
namespace {

using WhisperThreads::CpuTimes;
using WhisperThreads::Processors;

TEST(WhisperThreadsTest, UsesTheCoresOtherWorkLeavesIdleAtMostAllButOne)
{
    struct Case {
        Processors processors;
        std::optional<double> busyCpus;
        int threads;
    };
    const Processors eight{8, 8};
    const Processors smt{8, 16}; // two logical CPUs per core
    const std::vector<Case> cases = {
        {eight, std::nullopt, 7}, // load unknown: as on an idle machine
        {eight, 0.0, 7}, // idle: all cores but one
        {eight, 0.4, 7}, // the desktop's own trickle
        {eight, 1.0, 7}, // one busy core is the one left to the user interface
        {eight, 1.1, 6}, // a core shared with other work is not counted
        {eight, 4.0, 4}, // half the machine busy
        {eight, 6.5, 1}, // less than two idle cores
        {eight, 8.0, 1}, // every core busy: one thread, never several waiting on each other
        {eight, 26.0, 1}, // overloaded
        {eight, -0.5, 7}, // a measuring error counts as idle
        {smt, 0.0, 7}, // two logical CPUs per core: counted by cores
        {smt, 8.0, 4}, // half the logical CPUs busy: half the cores
        {smt, 16.0, 1}, // all busy
        {{1, 1}, 0.0, 1}, // a single core still decodes
        {{2, 2}, 0.0, 1}, // two cores: one left to the user interface
        {{4, 4}, 1.5, 2}, // partly busy small machine
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhisperThreads::forWindow(c.processors, c.busyCpus), c.threads)
            << c.processors.physicalCores << "/" << c.processors.logicalCpus << " busy " << c.busyCpus.value_or(-1);
    }
}

TEST(WhisperThreadsTest, ReadsTheMachinesCpuTimesFromProcStat)
{
    const std::vector<std::pair<QByteArray, std::optional<CpuTimes>>> cases = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"cpu  100 2 30 500 7 1 4 6 50 0\ncpu0 50 1 15 250 3 0 2 3 25 0\n", CpuTimes{143, 650}},
        {"cpu 1 0 0 9 0 0 0 0", CpuTimes{1, 10}},
        {"cpu0 1 0 0 9 0 0 0 0\n", std::nullopt},
        {"cpu  1 0 0 9 0 0 0\n", std::nullopt}, // too few fields
        {"cpu  1 x 0 9 0 0 0 0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, times] : cases)
        EXPECT_EQ(WhisperThreads::parseCpuTimes(text), times) << text.toStdString();
}

TEST(WhisperThreadsTest, OtherProcessesKeepingEveryCpuBusyLeaveOneThread)
{
    const Processors processors = WhisperThreads::machine();
    EXPECT_GE(processors.physicalCores, 1);
    EXPECT_GE(processors.logicalCpus, processors.physicalCores);

    std::vector<pid_t> spinners;
    for (int i = 0; i < processors.logicalCpus; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            volatile unsigned n = 0;
            for (;;)
                n = n + 1;
        }
        spinners.push_back(pid);
    }
    const auto busy = WhisperThreads::busyCpusOfOthers(processors, std::chrono::milliseconds(300));
    for (const pid_t pid : spinners) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(busy);
    EXPECT_GE(*busy, processors.logicalCpus - 1.0);
    EXPECT_LE(*busy, double(processors.logicalCpus) + 1e-9);
    EXPECT_EQ(WhisperThreads::forWindow(processors, busy), 1);
}

} // namespace
} // namespace parlo::platform
