/*
 * Tests the first-run guide in two parts. The launch step decides whether the guide is due and, if
 * so, defers the microphone request. The guide window is built on first show, reused while open,
 * and torn down by each way of closing. The fixture supplies a session model and a defaults store,
 * and the completed and pending marks are read back from the defaults under the Onboarding keys. A
 * fake desktop settings object is handed to each window.
 */
#include "app/OnboardingWindow.h"

#include "platform/FakeDesktopSettings.h"
#include "session/OnboardingStep.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/OnboardingView.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace parlo;

namespace {

// The constructor calls build() so the model used below exists before each test body runs.
struct Guide : test::SessionFixture, ::testing::Test {
    Guide() { build(); }

    // The guide counts as completed only when the stored completed version is exactly 1.
    bool completed() const { return defaults.integerValue(Onboarding::completedVersionKey) == 1; }
    // Pending is a presence check: any value stored under the pending key counts.
    bool pending() const { return defaults.contains(Onboarding::pendingVersionKey); }

    platform::FakeDesktopSettings desktopSettings;
};

TEST_F(Guide, TheLaunchStepDefersTheMicrophoneOnlyWhenTheGuideIsDue)
{
    // Fresh defaults hold no completed mark, so the guide is due, the microphone is deferred and a
    // pending mark is written.
    EXPECT_TRUE(app::prepareGuideAtLaunch(*model, defaults, false));
    EXPECT_TRUE(model->microphoneRequestDeferred);
    EXPECT_TRUE(pending());

    // With the guide completed it is not due, and a stale pending mark goes.
    defaults.set(Onboarding::completedVersionKey, std::int64_t(1));
    // Resets the flag so that the next call's effect on it can be seen.
    model->microphoneRequestDeferred = false;
    EXPECT_FALSE(app::prepareGuideAtLaunch(*model, defaults, false));
    EXPECT_FALSE(model->microphoneRequestDeferred);
    EXPECT_FALSE(pending()); // a stale pending mark goes with a completed guide
}

TEST_F(Guide, TheWindowIsBuiltOnceAndBroughtForward)
{
    app::OnboardingWindow guide(*model, defaults, desktopSettings);
    // No window exists until show() is called for the first time.
    EXPECT_EQ(guide.window(), nullptr);
    guide.show();
    QWidget* window = guide.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Parlo — はじめに"_qs);
    EXPECT_EQ(window->size(), QSize(580, 560));
    // Equal minimum and maximum sizes pin the window at 580 by 560.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // not resizable
    ASSERT_NE(guide.view(), nullptr);
    // Moving to step 1 before the second show tells a reused view from a rebuilt one, which would
    // start at 0.
    guide.view()->goForward();
    guide.show();
    EXPECT_EQ(guide.window(), window);
    EXPECT_EQ(guide.view()->index(), 1);
}

TEST_F(Guide, EveryWayOfClosingRecordsTheGuideAndEndsTheDeferral)
{
    app::OnboardingWindow guide(*model, defaults, desktopSettings);
    QSignalSpy closed(&guide, &app::OnboardingWindow::closed);
    // Way 0 is the later button, way 1 the window's close button and way 2 finishing the last
    // step. Each round first restores the due state so that every way starts alike.
    for (int way = 0; way < 3; ++way) {
        model->microphoneRequestDeferred = true;
        defaults.set(Onboarding::pendingVersionKey, std::int64_t(1));
        defaults.remove(Onboarding::completedVersionKey);
        guide.show();
        // A QPointer reads as null once the window is deleted, so holding one is harmless when
        // closing destroys the window.
        QPointer<QWidget> window = guide.window();
        switch (way) {
        case 0:
            guide.view()->laterButton()->click(); // "あとで"
            break;
        case 1:
            window->close(); // the window's close button
            break;
        case 2:
            // Steps forward until the view is on the last entry of guideSteps, where the primary
            // button finishes the guide.
            while (guide.view()->index() + 1 < qsizetype(guideSteps.size()))
                guide.view()->goForward();
            guide.view()->primaryButton()->click(); // "完了"
            break;
        }
        EXPECT_TRUE(completed()) << way;
        EXPECT_FALSE(pending()) << way;
        EXPECT_FALSE(model->microphoneRequestDeferred) << way;
        EXPECT_EQ(guide.window(), nullptr) << way;
        // The closed signal fires once per close, so after round way the spy holds way + 1
        // emissions.
        EXPECT_EQ(closed.size(), way + 1);
    }
    // The next guide starts afresh.
    guide.show();
    // A guide reopened after any close starts again from the first step.
    EXPECT_EQ(guide.view()->index(), 0);
}

} // namespace
