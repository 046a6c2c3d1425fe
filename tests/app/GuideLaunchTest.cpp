/*
 * Checks how the onboarding guide is prepared at launch and what its content does.
 * prepareGuideAtLaunch decides whether the guide is due; when it is, the microphone request is
 * deferred and a pending-version mark is stored. guideContent returns a factory that takes a close
 * callback and builds the view.
 */
#include "app/GuideLaunch.h"

#include "platform/fakes/FakeDesktopSettings.h"
#include "session/OnboardingStep.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/onboarding/AppOnboardingModel.h"
#include "ui/onboarding/OnboardingView.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace parlo;

namespace {

struct GuideLaunch : test::SessionFixture, ::testing::Test {
    GuideLaunch() { build(); }
    // The guide counts as pending exactly while the defaults hold the pending-version key.
    bool pending() const { return defaults.contains(Onboarding::pendingVersionKey); }
};

TEST_F(GuideLaunch, TheMicrophoneIsLeftToTheGuideOnlyWhenItIsDue)
{
    EXPECT_TRUE(app::prepareGuideAtLaunch(*model, defaults, false));
    EXPECT_TRUE(model->microphoneRequestDeferred());
    EXPECT_TRUE(pending());

    // A completed guide is not due, and a stale pending mark goes with it.
    markGuideCompleted(defaults);
    defaults.set(Onboarding::pendingVersionKey, std::int64_t(1));
    // Ending the deferral first means a false reading below shows that prepareGuideAtLaunch did
    // not defer again.
    model->endMicrophoneRequestDeferral();
    EXPECT_FALSE(app::prepareGuideAtLaunch(*model, defaults, false));
    EXPECT_FALSE(model->microphoneRequestDeferred());
    EXPECT_FALSE(pending());
}

TEST_F(GuideLaunch, TheContentIsTheGuideClosingItsWindow)
{
    ui::AppOnboardingModel guideModel(*model);
    platform::FakeDesktopSettings desktop;
    int closes = 0;
    // The factory is called at once with a callback that counts closes; the widget it returns is
    // owned here.
    std::unique_ptr<QWidget> content(app::guideContent(guideModel, desktop, platform::DesktopSessionKind::x11)([&] { ++closes; }));
    auto* view = dynamic_cast<ui::OnboardingView*>(content.get());
    ASSERT_NE(view, nullptr);
    // The guide's Later button must close its window through the given callback, once.
    view->laterButton()->click();
    EXPECT_EQ(closes, 1);
}

} // namespace
