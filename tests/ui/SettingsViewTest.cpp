/*
 * Tests SettingsView on its own with stub pages, plus the status bar and its presentation rules.
 * For every group, the fixture's pages() gives a factory that counts its builds and returns a 500
 * px label. The app group instead gets a column holding a details section named
 * advancedSettingsAnchor, bound to navigation.showDetails, between two such labels. The tests can
 * then check that asking for the details opens the app group and scrolls that anchor to the top of
 * the viewport.
 */
#include "ui/settings/SettingsView.h"
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "ui/design/ClampedText.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloSection.h"
#include "ui/design/TextStyles.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/settings/SettingsStatusBar.h"

#include "platform/settings/InMemorySettingsStore.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// A tall page, so that the page can scroll.
QWidget* tallPage(const QString& text)
{
    auto* page = new QLabel(text);
    // 500 px per page, so a few open groups overflow the 600 px view and the scroll bar gets a
    // non-zero range.
    page->setMinimumHeight(500);
    return page;
}

class SettingsViewTest : public testing::Test {
protected:
    // navigation is built from store, which works because store is declared, and so constructed,
    // before it.
    SettingsViewTest()
        : navigation(store)
    {
    }

    // Pages that count their builds; the app page holds the advanced settings, below a
    // tall part and above another.
    SettingsView::Pages pages()
    {
        SettingsView::Pages result;
        for (SettingsGroup group : allSettingsGroups) {
            // Captures this and the group, so each factory counts its own builds in builds.
            result[group] = [this, group](SettingsView&) -> QWidget* {
                ++builds[group];
                if (group != SettingsGroup::app)
                    return tallPage(title(group));
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                column->addWidget(tallPage(u"権限"_s));
                // Bound to showDetails and refreshed on every navigation change; the anchor name
                // is what lets the view, and anchorOffset, find it.
                auto* details = new ParloSection(u"詳細"_s, bindingTo(navigation.showDetails), TextStyles::body(),
                                                 [] { return tallPage(u"このMac"_s); }, page);
                details->setObjectName(advancedSettingsAnchor);
                QObject::connect(&navigation, &AppNavigation::changed, details, &ParloSection::refresh);
                column->addWidget(details);
                column->addWidget(tallPage(u"余白"_s));
                return page;
            };
        }
        return result;
    }

    std::unique_ptr<SettingsView> makeView()
    {
        // The label shows "v" plus the short version, while its accessible name is the long text,
        // as the first test checks.
        auto view = std::make_unique<SettingsView>(navigation, pages(), SettingsView::Version{u"1.2"_s, u"バージョン 1.2（ビルド 7）"_s});
        view->setAnimationsEnabled(false);
        view->resize(640, 600);
        return view;
    }

    // The anchor's distance from the top of the visible area.
    int anchorOffset(SettingsView& view)
    {
        auto* anchor = view.section(SettingsGroup::app)->content()->findChild<QWidget*>(advancedSettingsAnchor);
        // 0 means the anchor sits exactly at the top edge of the viewport.
        return anchor->mapTo(view.scrollArea()->viewport(), QPoint()).y();
    }

    platform::InMemorySettingsStore store;
    AppNavigation navigation;
    std::map<SettingsGroup, int> builds;
};

TEST_F(SettingsViewTest, AFreshPageOpensOnlyTheVoiceInputGroup)
{
    auto view = makeView();
    view->show();
    for (SettingsGroup group : allSettingsGroups) {
        EXPECT_EQ(view->isGroupOpen(group), group == SettingsGroup::voiceInput) << title(group).toStdString();
        EXPECT_EQ(builds[group], group == SettingsGroup::voiceInput ? 1 : 0) << title(group).toStdString();
    }
    EXPECT_EQ(view->versionLabel()->text(), u"v1.2"_s);
    EXPECT_EQ(view->versionLabel()->accessibleName(), u"バージョン 1.2（ビルド 7）"_s);
}

TEST_F(SettingsViewTest, ShowingDetailsOpensTheAppGroupAndScrollsItsAnchorToTheTop)
{
    auto view = makeView();
    view->show();

    // Asked for the settings while the details are not wanted: nothing moves.
    view->revealRequestedSettings();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isGroupOpen(SettingsGroup::app));
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);

    navigation.showDetails.set(true);
    EXPECT_TRUE(view->isGroupOpen(SettingsGroup::app)); // at once; the scroll follows a turn later
    ASSERT_TRUE(test::runUntil([&] { return view->scrollArea()->verticalScrollBar()->value() > 0; }, 2000));
    EXPECT_EQ(anchorOffset(*view), 0);

    // The user closes the group and asks again: it opens again and scrolls back.
    view->section(SettingsGroup::app)->header()->click();
    view->scrollArea()->verticalScrollBar()->setValue(0);
    navigation.showDetails.set(false);
    navigation.showDetails.set(true);
    ASSERT_TRUE(test::runUntil([&] { return view->scrollArea()->verticalScrollBar()->value() > 0; }, 2000));
    EXPECT_TRUE(view->isGroupOpen(SettingsGroup::app));
    EXPECT_EQ(anchorOffset(*view), 0);
}

TEST_F(SettingsViewTest, OpensAtTheDetailsWhenTheyAreWantedAsItComesOnScreen)
{
    // The flag is set before the view exists, yet the group opens only after show, and only then
    // does the scroll follow.
    navigation.showDetails.set(true);
    auto view = makeView();
    EXPECT_FALSE(view->isGroupOpen(SettingsGroup::app));
    view->show();
    ASSERT_TRUE(test::runUntil([&] { return view->scrollArea()->verticalScrollBar()->value() > 0; }, 2000));
    EXPECT_EQ(anchorOffset(*view), 0);
}

TEST_F(SettingsViewTest, WhileRecordingThePresentationChoiceAndTheGuardedGroupsAreDisabled)
{
    auto view = makeView();
    view->section(SettingsGroup::writing)->header()->click();
    view->section(SettingsGroup::translation)->header()->click();
    // Status fields: phase, text, elapsed seconds and a flag. Writing is guarded and disabled;
    // translation, voice input and the appearance picker stay enabled.
    view->setStatus({VoicePhase::recording, u"録音中"_s, 65, false});

    EXPECT_FALSE(view->presentationPicker()->isEnabled());
    EXPECT_TRUE(view->appearancePicker()->isEnabled());
    EXPECT_FALSE(view->section(SettingsGroup::writing)->content()->isEnabled());
    EXPECT_TRUE(view->section(SettingsGroup::translation)->content()->isEnabled());
    EXPECT_TRUE(view->section(SettingsGroup::voiceInput)->content()->isEnabled());
    // A group opened during the recording starts disabled too.
    view->section(SettingsGroup::dictionary)->header()->click();
    // A group opened during the recording starts out disabled, because the guard applies to new
    // content too.
    EXPECT_FALSE(view->section(SettingsGroup::dictionary)->content()->isEnabled());

    view->setStatus({});
    EXPECT_TRUE(view->presentationPicker()->isEnabled());
    EXPECT_TRUE(view->section(SettingsGroup::writing)->content()->isEnabled());
}

TEST_F(SettingsViewTest, WindowChoicesGoToTheNavigationAndTheModel)
{
    auto view = makeView();
    QSignalSpy appearance(view.get(), &SettingsView::appearanceChosen);
    QComboBox* presentation = view->presentationPicker();
    EXPECT_EQ(presentation->currentText(), u"同じ画面の右側"_s);

    // setCurrentIndex followed by activated stands in for a user's choice. Index 1 selects
    // separate windows and also switches the pane to the settings.
    presentation->setCurrentIndex(1);
    emit presentation->activated(1);
    EXPECT_EQ(navigation.presentation.get(), AuxiliaryPresentation::windows);
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::settings);

    // Index 2 is dark; with no model here, the view reports the choice through appearanceChosen
    // rather than storing it.
    view->appearancePicker()->setCurrentIndex(2);
    emit view->appearancePicker()->activated(2);
    ASSERT_EQ(appearance.size(), 1);
    EXPECT_EQ(appearance[0][0].value<AppAppearance>(), AppAppearance::dark);
}

TEST(SettingsPresentation, StatusBarFollowsThePhase)
{
    struct Case {
        SettingsStatus status;
        SettingsStatusBarPresentation expected;
    };
    // Elapsed seconds become minutes and seconds: 65 gives "1:05", and 3600 gives "60:00" with no
    // hour part. An idle status has no elapsed text, and the recording rows use a cancel label
    // different from the other phases.
    const Case cases[] = {
        {{VoicePhase::idle, {}, 0, false}, {PhaseMark::idleDot, std::nullopt, false, u"中止"_s, false}},
        {{VoicePhase::recording, {}, 65, false}, {PhaseMark::recordingDot, u"1:05"_s, true, u"破棄"_s, true}},
        {{VoicePhase::recording, {}, 3600, true}, {PhaseMark::recordingDot, u"60:00"_s, true, u"破棄"_s, false}},
        {{VoicePhase::polishing, {}, 0, false}, {PhaseMark::spinner, std::nullopt, true, u"中止"_s, true}},
        {{VoicePhase::inserting, {}, 0, false}, {PhaseMark::spinner, std::nullopt, true, u"中止"_s, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presentSettingsStatusBar(c.status), c.expected) << int(c.status.phase);
    EXPECT_EQ(elapsedText(0), u"0:00"_s);
    // No version gives the development label, and a version gets a "v" prefix.
    EXPECT_EQ(settingsVersionText(std::nullopt), u"開発版"_s);
    EXPECT_EQ(settingsVersionText(u"1.2"_s), u"v1.2"_s);
}

TEST(SettingsStatusBar, CancelsAndOpensTheRecordingWindow)
{
    SettingsStatusBar bar;
    QSignalSpy cancel(&bar, &SettingsStatusBar::cancelRequested);
    QSignalSpy mainWindow(&bar, &SettingsStatusBar::mainWindowRequested);
    bar.setStatus({VoicePhase::recording, u"録音中です。"_s, 5, false});
    EXPECT_FALSE(bar.cancelButton()->isHidden());
    EXPECT_EQ(bar.cancelButton()->text(), u"破棄"_s);
    EXPECT_EQ(bar.elapsedLabel()->text(), u"0:05"_s);
    bar.cancelButton()->click();
    bar.mainWindowButton()->click();
    EXPECT_EQ(cancel.size(), 1);
    EXPECT_EQ(mainWindow.size(), 1);

    // An empty status hides both the cancel button and the elapsed time.
    bar.setStatus({});
    EXPECT_TRUE(bar.cancelButton()->isHidden());
    EXPECT_TRUE(bar.elapsedLabel()->isHidden());
}

// A status longer than the footer's lines: the beginning shows, and hovering shows the
// whole text.
TEST(SettingsStatusBar, ALongStatusCanBeReadWhole)
{
    // The stretch pushes the bar to the bottom of a window at the view's minimum size, and the six
    // repeats make a status longer than the footer's lines.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* bar = new SettingsStatusBar(&window);
    column->addStretch(1);
    column->addWidget(bar);
    window.resize(SettingsView::minimumWidth, SettingsView::minimumHeight);
    window.show();
    QString text;
    for (int i = 0; i < 6; ++i)
        text += u"Whisperのモデルをダウンロードできませんでした。インターネットに接続できません。"_s;
    bar->setStatus({VoicePhase::idle, text, 0, false});
    // Several event turns let layout finish and the text be clamped before it is inspected.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    ClampedText* status = bar->statusText();
    ASSERT_TRUE(status->isTruncated());
    // The first 40 characters must show, to prove the clamp keeps the beginning.
    EXPECT_TRUE(status->displayedText().startsWith(text.left(40))) << status->displayedText().toStdString();
    EXPECT_EQ(status->hoverText(), text);
    // A ToolTip event sent straight to the status makes it show its hover text, which must be the
    // whole status in plain-tooltip form.
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), status->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(status, &hover);
    EXPECT_EQ(QToolTip::text(), plainToolTip(text));

    bar->setStatus({VoicePhase::idle, u"準備ができました。"_s, 0, false});
    // A short status fits, so it has no hover text.
    EXPECT_EQ(status->hoverText(), QString()); // nothing more to read
}

} // namespace
