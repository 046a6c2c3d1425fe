/*
 * Checks the recording HUD. hudFrame places the panel in a screen's visible area, and
 * hudVisualAction chooses whether to show, linger, keep or hide. HUDPanel applies that choice
 * through a HUDPresentation and its own window. The panel tests turn off the view's animations and
 * run under ScopedVirtualTime, and they wait with sleepFor run through test::run. They then check
 * the presentation flags and whether the window is visible at each step.
 */
#include "app/HUDPanel.h"
#include "core/Sleep.h"
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "ui/hud/HUDPresentation.h"
#include "ui/hud/RecordingHUD.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;

namespace {

// The frame is 680 × 150, centred across the area, with its bottom 24 above the area's bottom: for
// 0,0,1280,1024 that gives x = (1280 − 680) / 2 = 300 and y = 1024 − 150 − 24 = 850.
TEST(HUDFrame, BottomCentreOfTheVisibleArea)
{
    struct Row {
        QRect visible;
        QRect frame;
    } rows[] = {
        {{0, 0, 1280, 1024}, {300, 850, 680, 150}},
        // A secondary screen to the right (its visible area 1440, 0, 1920 × 1050).
        {{1440, 0, 1920, 1050}, {2060, 876, 680, 150}},
        // Half points round away from zero, also left of the main screen.
        {{0, 25, 1281, 775}, {301, 626, 680, 150}},
        {{-1921, 0, 1, 800}, {-2261, 626, 680, 150}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hudFrame(row.visible), row.frame);
}

TEST(HUDVisualRules, ShowsWhileWorkingLingersAfterTextAndOtherwiseHides)
{
    using enum VoicePhase;
    using A = HUDVisualAction;
    // By default the call has a non-empty transcript, shows text, is not cancelling, has no notice
    // and is not lingering.
    const auto action = [](VoicePhase phase, VoicePhase previous, QString transcript = u"こんにちは"_s,
                           bool showsText = true, bool cancelling = false, QString notice = {}, bool lingering = false) {
        return hudVisualAction({phase, previous, showsText, cancelling, transcript, notice, lingering});
    };
    for (const VoicePhase phase : {preparing, recording, finishing, polishing, inserting})
        EXPECT_EQ(action(phase, idle, {}, false, true, {}, true), A::show) << int(phase);
    for (const VoicePhase previous : {finishing, polishing, inserting})
        EXPECT_EQ(action(idle, previous), A::linger) << int(previous);
    EXPECT_EQ(action(idle, recording), A::hide); // cancelled by its own key, or no text came
    EXPECT_EQ(action(idle, translating), A::hide);
    // A transcript of only spaces, newlines and an ideographic space counts as no text, so there
    // is nothing to linger over.
    EXPECT_EQ(action(idle, polishing, u" \n\u3000"_s), A::hide);
    EXPECT_EQ(action(idle, polishing, u"文"_s, false), A::hide);
    EXPECT_EQ(action(idle, polishing, u"文"_s, true, true), A::hide);
    // An idle refresh during a linger keeps the HUD as it is.
    EXPECT_EQ(action(idle, idle, {}, true, false, {}, true), A::keep);
    EXPECT_EQ(action(translating, idle), A::hide);
    EXPECT_EQ(action(translating, idle, {}, true, false, {}, true), A::keep);
    // Translating shows only when there is a notice or a linger is under way.
    EXPECT_EQ(action(translating, idle, {}, true, false, u"翻訳中です"_s), A::show);
    // A start that failed says why while its notice lasts.
    EXPECT_EQ(action(idle, preparing, {}, true, false, u"マイクを開けませんでした。"_s), A::show);
    // Preparing a recogniser without a recording (the warm-up) is nothing to show.
    const auto preparingModel = [](bool lingering, QString notice) {
        // The eighth field set to true marks a preparing phase that has no recording behind it.
        return hudVisualAction({preparing, idle, true, false, {}, notice, lingering, true});
    };
    EXPECT_EQ(preparingModel(false, {}), A::hide);
    EXPECT_EQ(preparingModel(true, {}), A::keep);
    EXPECT_EQ(preparingModel(false, u"準備中です"_s), A::show);
}

class HUDPanelTest : public testing::Test {
protected:
    HUDPanelTest() { panel.view()->setAnimationsEnabled(false); }

    void update(VoicePhase phase, const QString& transcript = u"こんにちは"_s)
    {
        panel.update(phase, true, false, transcript, {});
    }
    static void wait(double seconds) { test::run(core::sleepFor(core::seconds(seconds))); }

    core::ScopedVirtualTime virtualTime;
    ui::HUDPresentation presentation;
    HUDPanel panel{presentation};
};

TEST_F(HUDPanelTest, IsAFloatingClickThroughPanelThatNeverTakesTheFocus)
{
    QWidget* window = panel.window();
    const Qt::WindowFlags flags = window->windowFlags();
    // Masking with WindowType_Mask compares the window type alone, apart from the hint flags.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    for (const Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
                                      Qt::WindowTransparentForInput})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(window->isVisible());

    update(VoicePhase::recording);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), hudFrame(QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    // update changes visibility and the presentation, but the view's state changes only through
    // setContent.
    EXPECT_EQ(panel.view()->state().phase, VoicePhase::idle); // the content comes from the model's values alone
    ui::RecordingHUDState content;
    content.phase = VoicePhase::recording;
    panel.setContent(content);
    EXPECT_EQ(panel.view()->state().phase, VoicePhase::recording);
    EXPECT_TRUE(panel.view()->state().isShown); // the presentation is filled in
}

TEST_F(HUDPanelTest, LingersAfterADictationWithTextThenFadesAndLeaves)
{
    update(VoicePhase::recording);
    update(VoicePhase::polishing);
    update(VoicePhase::idle);
    EXPECT_TRUE(presentation.isLingering.get());
    EXPECT_TRUE(presentation.isShown.get());
    EXPECT_TRUE(panel.view()->state().isLingering);

    // The card fades somewhere after 1.4 s and by 1.6 s, and the window leaves 0.45 s after the
    // fade. It is still up at 1.9 s and gone by 2.0 s, so the linger lasts more than 1.45 s and at
    // most 1.55 s.
    wait(1.4);
    // The refresh at 1.4 s must not restart the linger timer, or the card would still be shown at
    // 1.6 s.
    update(VoicePhase::idle); // later refreshes keep the linger
    EXPECT_TRUE(presentation.isShown.get());
    wait(0.2);
    EXPECT_FALSE(presentation.isLingering.get());
    EXPECT_FALSE(presentation.isShown.get()); // the card fades …
    EXPECT_TRUE(panel.window()->isVisible());
    wait(0.3);
    EXPECT_TRUE(panel.window()->isVisible());
    wait(0.1);
    EXPECT_FALSE(panel.window()->isVisible()); // … and the panel leaves 0.45 s later
}

TEST_F(HUDPanelTest, ANewRecordingDuringTheLingerKeepsTheHUDUp)
{
    update(VoicePhase::inserting);
    update(VoicePhase::idle);
    ASSERT_TRUE(panel.lingerPending());
    wait(0.5);
    // Preparing during the linger cancels the timer, so the HUD stays up well past the linger's
    // end.
    update(VoicePhase::preparing);
    EXPECT_FALSE(panel.lingerPending());
    EXPECT_FALSE(presentation.isLingering.get());
    wait(2);
    EXPECT_TRUE(presentation.isShown.get());
    EXPECT_TRUE(panel.window()->isVisible());
}

TEST_F(HUDPanelTest, HidingAndShowingAgainBeforeItLeavesKeepsThePanel)
{
    update(VoicePhase::recording);
    // With an empty transcript nothing lingers, and the card is hidden at once.
    update(VoicePhase::idle, {}); // no text: hide at once
    EXPECT_FALSE(presentation.isShown.get());
    EXPECT_FALSE(presentation.isLingering.get());
    wait(0.2);
    // Showing again 0.2 s after the hide, within the 0.45 s before the window leaves, cancels the
    // pending order-out.
    update(VoicePhase::preparing);
    wait(1);
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_FALSE(panel.orderOutPending());
}

} // namespace
