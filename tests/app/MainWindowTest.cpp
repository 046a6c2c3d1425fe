/*
 * Shows the main window, waits until it is exposed, then checks its title "Parlo" and that closing
 * succeeds.
 */
#include "app/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledAndCloses)
{
    parlo::app::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Parlo"));
    EXPECT_TRUE(window.close());
}
