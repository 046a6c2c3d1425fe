/*
 * Checks the rules for when Escape aborts the voice work, and the EscapeMonitor that applies them.
 * The monitor is given a fake desktop key monitor, a reader for the current phase and a cancel
 * callback. update(true) installs it and update(false) removes it. When the desktop monitor cannot
 * start, it watches key events in the app's own windows instead.
 */
#include "app/EscapeMonitor.h"
#include "platform/fakes/FakeKeyMonitor.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;
using platform::MonitoredKey;

namespace {

// X11 keysym and modifier mask values, in the form the fake monitor delivers key events.
constexpr quint32 escape = 0xff1b;
constexpr quint32 shiftMask = 0x1;
constexpr quint32 capsLockMask = 0x2;
constexpr quint32 superMask = 0x40;

TEST(EscapeRules, MonitorsOnlyInAbortablePhasesWithoutACancel)
{
    // Every phase is checked. With the second argument true, no phase wants monitors at all.
    for (const VoicePhase phase : allVoicePhases) {
        const bool abortable = phase == VoicePhase::preparing || phase == VoicePhase::finishing
            || phase == VoicePhase::polishing || phase == VoicePhase::translating;
        EXPECT_EQ(wantsAbortMonitors(phase, false), abortable) << int(phase);
        EXPECT_FALSE(wantsAbortMonitors(phase, true));
        // A plain Escape press cancels in exactly the phases where monitors are wanted.
        EXPECT_EQ(escapeCancels({escape, true, 0}, phase, false), abortable) << int(phase);
    }
}

TEST(EscapeRules, OnlyAPlainEscapePressOutsideParlosModalWindowsCancels)
{
    struct Row {
        MonitoredKey key;
        bool toModal;
        bool cancels;
    } rows[] = {
        {{escape, true, 0}, false, true},
        {{escape, true, capsLockMask | 0x10}, false, true}, // Caps Lock and Num Lock do not count
        {{escape, true, shiftMask}, false, false},
        {{escape, true, superMask}, false, false},
        {{escape, false, 0}, false, false}, // a release
        {{0x61, true, 0}, false, false},
        {{escape, true, 0}, true, false},
    };
    // Every row is tried in the finishing phase, which is abortable, so only the key and the modal
    // flag decide the result.
    for (const Row& row : rows)
        EXPECT_EQ(escapeCancels(row.key, VoicePhase::finishing, row.toModal), row.cancels) << row.key.modifiers;
}

class EscapeMonitorTest : public testing::Test {
protected:
    platform::FakeKeyMonitor keys;
    VoicePhase phase = VoicePhase::polishing;
    int cancels = 0;
    // The monitor reads the phase through the lambda each time a key arrives, so a test can change
    // phase between keys.
    EscapeMonitor monitor{keys, [this] { return phase; }, [this] { ++cancels; }};
};

TEST_F(EscapeMonitorTest, WatchesTheDesktopOnlyWhileInstalled)
{
    keys.type({escape, true, 0});
    EXPECT_EQ(cancels, 0);

    monitor.update(true);
    // A second install while already installed must not start the desktop monitor again.
    monitor.update(true);
    EXPECT_EQ(keys.starts, 1);
    EXPECT_TRUE(monitor.watchesDesktop());
    keys.type({escape, true, 0});
    // Shift+Escape is not a plain Escape, so the count stays at one.
    keys.type({escape, true, shiftMask});
    EXPECT_EQ(cancels, 1);
    phase = VoicePhase::recording; // the phase is read when the key comes
    keys.type({escape, true, 0});
    EXPECT_EQ(cancels, 1);

    monitor.update(false);
    EXPECT_FALSE(keys.isRunning());
    EXPECT_FALSE(monitor.isInstalled());
}

TEST_F(EscapeMonitorTest, WithoutTheDesktopMonitorItWatchesParlosOwnWindows)
{
    // A non-empty reason makes the fake refuse to start, which forces the fallback to the app's
    // own windows.
    keys.unavailable = u"no desktop keys"_s;
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    monitor.update(true);
    // The monitor still counts as installed even though it is not watching the desktop.
    EXPECT_TRUE(monitor.isInstalled());
    EXPECT_FALSE(monitor.watchesDesktop());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(cancels, 1);

    // An alert of Parlo's own takes its Escape itself.
    QDialog alert(&window);
    alert.setModal(true);
    alert.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
    QTest::keyClick(alert.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    alert.hide();

    // Once removed, Escape in the app's window no longer cancels either.
    monitor.update(false);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

} // namespace
