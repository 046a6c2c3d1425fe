/*
 * Tests DialogMovePresenter, which shows a MoveAlert as a modal QMessageBox and returns a number
 * for the button chosen. Because ask blocks in the box's own event loop, each test queues its
 * action with whenShown before calling ask.
 */
#include "updates/ApplicationsFolderPhrases.h"
#include "updates/DialogMovePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Acts on the message box once it is up.
void whenShown(std::function<void(QMessageBox&)> act)
{
    // The zero-delay timer fires once the modal loop is running. If no modal QMessageBox is active
    // at that point, the action is skipped.
    QTimer::singleShot(0, [act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            act(*box);
    });
}

} // namespace

TEST(DialogMovePresenter, AnswersWithTheChosenButton)
{
    DialogMovePresenter presenter;
    const MoveAlert offer = ApplicationsFolderPolicy::launchOfferAlert(u"Parlo は「<b>~/x</b>」から開かれています。"_s);

    Qt::TextFormat informativeFormat = Qt::AutoText;
    whenShown([&](QMessageBox& box) {
        // The informative label is found by Qt's internal object name and must be plain text, so
        // the bold tags in the location text show as written.
        informativeFormat = box.findChild<QLabel*>(u"qt_msgbox_informativelabel"_s)->textFormat();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    // Escape answers 1, the same answer the window's close gives below.
    EXPECT_EQ(presenter.ask(offer), 1); // あとで
    EXPECT_EQ(informativeFormat, Qt::PlainText);

    whenShown([](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == u"今後は確認しない"_s)
                button->click();
    });
    EXPECT_EQ(presenter.ask(offer), 2);
}

// The application's end stops the dialog's event loop with the box still up: that is no
// answer, unlike the window's ×, which is Escape's あとで.
TEST(DialogMovePresenter, AnAlertCutOffByTheApplicationsEndAnswersNothing)
{
    DialogMovePresenter presenter;
    const MoveAlert offer = ApplicationsFolderPolicy::launchOfferAlert(u"Parlo は「~/x」から開かれています。"_s);

    whenShown([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(presenter.ask(offer), 1);

    std::optional<int> answer;
    // ask is started from a timer inside exec so that exit ends the loop while the box is still
    // open; ask then returns MovePresenter::cutOff instead of a button.
    QTimer::singleShot(0, [&] { answer = presenter.ask(offer); });
    whenShown([](QMessageBox&) { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(answer, MovePresenter::cutOff);
}
