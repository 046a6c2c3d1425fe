/*
 * Tests the quit rules. It covers the pure quitAnswer and quitAfterRestore decisions for every
 * voice phase, and the confirmQuit coroutine driven through QuitHooks. The fixture's hooks read
 * its phase, its optional clipboard-restore OneShot and its shell guard at call time. A test can
 * therefore change them while confirmQuit waits on the restore, and see the answer worked out
 * again afterwards. Status text pushed by confirmQuit lands in status.
 */
#include "app/QuitRules.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;

namespace {

TEST(QuitRules, AnswersByRelaunchPhaseAndPendingRestore)
{
    // When the first argument is true, every phase quits now. Otherwise a non-idle phase refuses,
    // and an idle one with a pending restore waits for it.
    for (const VoicePhase phase : allVoicePhases) {
        const bool idle = phase == VoicePhase::idle;
        EXPECT_EQ(quitAnswer(true, phase, true), QuitAnswer::now); // the hand-over to a moved copy
        EXPECT_EQ(quitAnswer(false, phase, false), idle ? QuitAnswer::now : QuitAnswer::refuse);
        EXPECT_EQ(quitAnswer(false, phase, true), idle ? QuitAnswer::afterRestore : QuitAnswer::refuse);
        EXPECT_EQ(quitAfterRestore(true, phase), idle);
        // With false as the first argument, quitAfterRestore allows quitting in every phase; with
        // true, only when idle.
        EXPECT_TRUE(quitAfterRestore(false, phase));
    }
}

class QuitTest : public testing::Test {
protected:
    // Each hook reads fixture members when called, not when built, so changes made during a wait
    // are seen.
    QuitHooks hooks()
    {
        // The watch is empty once the shell guard has been reset, and the second hook always
        // answers false.
        return {
            shell ? shell->watch() : core::LifetimeWatch(),
            [] { return false; },
            [this] { return phase; },
            [this] { return restore.has_value(); },
            [this]() -> QCoro::Task<void> { co_await *restore; },
            [this] {
                // The status hook returns a setter that keeps the last text shown.
                return [this](const QString& text) { status = text; };
            },
        };
    }

    // Engaged from the start; resetting it stands for the shell going away.
    std::optional<core::LifetimeGuard> shell{std::in_place};
    VoicePhase phase = VoicePhase::idle;
    std::optional<core::OneShot<void>> restore;
    QString status;
};

TEST_F(QuitTest, ABusySessionRefusesWithTheBusyText)
{
    phase = VoicePhase::recording;
    // In the recording phase, confirmQuit finishes with false and never awaits the restore.
    EXPECT_FALSE(test::run(confirmQuit(hooks())));
    EXPECT_EQ(status, u"処理が終わってから終了・更新できます。録音中はキーを離して終了してください。"_s);
}

TEST_F(QuitTest, WaitsForTheClipboardRestoreAndLooksAgain)
{
    restore.emplace();
    auto quit = test::start([this] { return confirmQuit(hooks()); });
    // One pass of the event loop lets confirmQuit reach its await on the restore.
    test::run(core::yieldToEventLoop());
    EXPECT_FALSE(quit.isFinished());
    restore->resume();
    EXPECT_TRUE(test::resultOf(quit));
    EXPECT_TRUE(status.isEmpty());

    // A dictation that started during the wait refuses once the restore has run.
    restore.emplace();
    quit = test::start([this] { return confirmQuit(hooks()); });
    test::run(core::yieldToEventLoop());
    // The phase changes after the await began but before resume, so the answer rests on the check
    // made after the wait.
    phase = VoicePhase::preparing;
    restore->resume();
    EXPECT_FALSE(test::resultOf(quit));
    EXPECT_EQ(status, quitBusyText());

    // A shell that went away meanwhile lets the application end.
    phase = VoicePhase::idle;
    restore.emplace();
    quit = test::start([this] { return confirmQuit(hooks()); });
    test::run(core::yieldToEventLoop());
    // The shell guard ends while confirmQuit is still waiting, before the restore resumes.
    shell.reset();
    restore->resume();
    EXPECT_TRUE(test::resultOf(quit));
}

} // namespace
