/*
 * Tests the green glow shown around a window or across the screens. It covers the pulse opacity
 * curve, the ring drawn by GlowFrameView, and the lifetimes of ScreenGlowController's panels under
 * scoped virtual time. Time moves only through wait(), which runs a sleep to its end, so the
 * timing checks step through the fades by the stated seconds. A new window mark replaces the
 * previous panel at once, while screen panels fade out and are deleted some time after hide.
 */
#include "app/GlowFrameView.h"
#include "app/ScreenGlowController.h"
#include "core/Sleep.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::app;

namespace {

// Runs a sleep of the given length to completion; under the fixture's virtual time this advances
// the clock.
void wait(double seconds)
{
    test::run(core::sleepFor(core::seconds(seconds)));
}

bool shown(QWidget* panel)
{
    // Null counts as not shown, since a panel may already be deleted.
    return panel && panel->isVisible();
}

TEST(GlowPulse, BreathesBetweenDimAndFullOnceEveryWay)
{
    struct Row {
        double seconds;
        double opacity;
    } rows[] = {{0, 0.45}, {0.55, 0.725}, {1.1, 1}, {1.65, 0.725}, {2.2, 0.45}, {3.3, 1}};
    for (const Row& row : rows)
        EXPECT_NEAR(glowPulseOpacity(row.seconds), row.opacity, 1e-9) << row.seconds;
    // At 0.2 s the value stays below 0.45 + 0.55 × 0.2 = 0.56.
    EXPECT_LT(glowPulseOpacity(0.2), 0.45 + 0.55 * 0.2); // eases in
}

TEST(GlowFrame, DrawsAGreenRingAlongTheEdgesOnly)
{
    GlowFrameView view(14, 8, false, 6);
    view.resize(200, 120);
    const QImage frame = view.render();
    // The strongest point across the left edge lies on the stroke, just inside the margin.
    int strongest = 0;
    // Scans the middle row (y = 60) from x = 1 for the highest alpha. The strongest point must
    // fall between 6 and 14.
    for (int x = 1; x < 30; ++x) {
        if (frame.pixelColor(x, 60).alpha() > frame.pixelColor(strongest, 60).alpha())
            strongest = x;
    }
    EXPECT_GE(strongest, 6);
    EXPECT_LE(strongest, 6 + 8);
    const QColor onStroke = frame.pixelColor(strongest, 60);
    EXPECT_GT(onStroke.alpha(), 200);
    EXPECT_GT(onStroke.green(), onStroke.red());
    EXPECT_GT(onStroke.green(), onStroke.blue());
    EXPECT_EQ(frame.pixelColor(100, 60).alpha(), 0); // the window itself stays visible
    // drawnRegion limits painting to the ring, so the centre lies outside it while x = 10 near the
    // edge lies inside.
    EXPECT_FALSE(view.drawnRegion().contains(QPoint(100, 60)));
    EXPECT_TRUE(view.drawnRegion().contains(QPoint(10, 60)));
}

class ScreenGlowTest : public testing::Test {
protected:
    core::ScopedVirtualTime virtualTime;
    ScreenGlowController glow;
};

TEST_F(ScreenGlowTest, AWindowMarkFlashesAroundTheWindowAndANewOneReplacesIt)
{
    glow.showWindowGlow(QRect(100, 0, 400, 300));
    QWidget* first = glow.windowPanel();
    ASSERT_TRUE(shown(first));
    // The panel grows by 14 on every side: 100 − 14 = 86, 0 − 14 = −14, 400 + 28 = 428 and 300 +
    // 28 = 328.
    EXPECT_EQ(first->geometry(), QRect(86, -14, 428, 328)); // 14 points above the display's top edge
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowTransparentForInput));

    wait(0.5);
    glow.showWindowGlow(QRect(600, 400, 300, 200));
    QWidget* second = glow.windowPanel();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isVisible()); // gone at once

    // Brings the total to 0.5 + 1.15 = 1.65 s, which is 1.15 s after the second call.
    wait(1.15); // 1.65 s: 1.2 s after the second call is still ahead
    EXPECT_TRUE(shown(second));
    wait(0.1); // the fade-out runs
    EXPECT_TRUE(shown(second));
    EXPECT_EQ(glow.windowPanel(), second);
    // At 1.7 s after the second call the panel is gone and windowPanel returns null.
    wait(0.45);
    EXPECT_EQ(glow.windowPanel(), nullptr);
}

TEST_F(ScreenGlowTest, ScreenMarksCoverEveryScreenOnceAndFadeTogether)
{
    // Hiding with nothing shown does nothing, and the second show below adds no further panels.
    glow.hideScreenGlow(); // nothing shown: nothing happens
    glow.showScreenGlow();
    glow.showScreenGlow();
    const QList<QWidget*> panels = glow.screenPanels();
    const auto screens = QGuiApplication::screens();
    // Two shows still yield exactly one panel per screen, each matching its screen's geometry.
    ASSERT_EQ(panels.size(), screens.size());
    for (qsizetype i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(panels[i]->geometry(), screens[i]->geometry());
        EXPECT_TRUE(panels[i]->isVisible());
    }

    // A QPointer lets the test see the panel's later deletion as null.
    const QPointer<QWidget> firstPanel = panels.front();
    glow.hideScreenGlow();
    // Hide forgets the panels at once, while they keep fading on their own.
    EXPECT_TRUE(glow.screenPanels().isEmpty());
    wait(0.3);
    EXPECT_TRUE(firstPanel->isVisible()); // fading
    wait(0.2);
    // Deletion comes after the fade, so the event loop runs for up to 2000 ms until the pointer
    // clears.
    EXPECT_TRUE(test::runUntil([&] { return firstPanel.isNull(); }, 2000));
    // A new show builds new panels for the screens of now.
    glow.showScreenGlow();
    EXPECT_EQ(glow.screenPanels().size(), screens.size());
}

} // namespace
