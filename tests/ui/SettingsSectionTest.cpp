/*
 * Exercises ParloSection and ParloFoldout, collapsible headers whose body is built by a factory
 * only while open. A section is bound to a flag that the caller owns, either a plain bool or a
 * published setting. It reads the flag on refresh, and its header click writes it. A foldout keeps
 * its own state and starts closed each time it is created. CountingContent proves the building is
 * lazy, and flushDeletions makes the deferred deletion of a closed body visible.
 */
#include "support/QtPrinters.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/ParloSection.h"
#include "ui/design/TextStyles.h"
#include "ui/mainwindow/AppNavigation.h"

#include "platform/settings/InMemorySettingsStore.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// A content factory that counts how often it builds.
struct CountingContent {
    int builds = 0;
    ParloSection::ContentFactory factory()
    {
        // Captures this, so the CountingContent must outlive every section built from the factory.
        return [this] {
            ++builds;
            return new QLabel(u"中身"_s);
        };
    }
};

QString accessibleValue(QWidget* widget)
{
    // The header reports its open or closed state through the Value text, which the tests read
    // here.
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Value);
}

void flushDeletions()
{
    // Closing a section takes its body away by deferred deletion, so only after the posted
    // DeferredDelete events are delivered does a QPointer to it turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ParloSection, BuildsItsContentOnlyWhileOpenAndAnewOnEveryOpening)
{
    bool open = false;
    CountingContent content;
    ParloSection section(u"音声入力"_s, bindingTo(open), TextStyles::headline(), content.factory());
    EXPECT_EQ(content.builds, 0);
    EXPECT_EQ(section.content(), nullptr);

    section.header()->click();
    EXPECT_TRUE(open);
    EXPECT_EQ(content.builds, 1);
    // A QPointer, so the later deletion of this body can be observed.
    QPointer<QWidget> first = section.content();
    ASSERT_NE(first, nullptr);

    section.header()->click();
    EXPECT_FALSE(open);
    EXPECT_EQ(section.content(), nullptr);
    flushDeletions();
    EXPECT_TRUE(first.isNull());

    section.header()->click();
    // Reopening builds a new body, so the count reaches 2 rather than reusing the first.
    EXPECT_EQ(content.builds, 2);
    EXPECT_NE(section.content(), nullptr);
}

TEST(ParloSection, FollowsTheCallersFlagAtOnceAndReportsItsStateToAssistiveTechnology)
{
    bool open = false;
    CountingContent content;
    ParloSection section(u"詳細"_s, bindingTo(open), TextStyles::headline(), content.factory());
    // Animations are turned on on purpose: refresh must still jump straight to the end state.
    section.setAnimationsEnabled(true);
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(section.header());
    EXPECT_EQ(header->text(QAccessible::Name), u"詳細"_s);
    EXPECT_EQ(accessibleValue(section.header()), u"閉じています"_s);
    EXPECT_TRUE(header->state().expandable);
    EXPECT_FALSE(header->state().expanded);

    // The caller opens it: no animation, the chevron points down at once.
    open = true;
    section.refresh();
    // 90 is the down-pointing angle that an open header's chevron takes.
    EXPECT_EQ(section.header()->chevronAngle(), 90);
    EXPECT_EQ(content.builds, 1);
    EXPECT_EQ(accessibleValue(section.header()), u"開いています"_s);
    EXPECT_TRUE(header->state().expanded);

    // The press action of assistive technology toggles like a click.
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(open);
    EXPECT_EQ(accessibleValue(section.header()), u"閉じています"_s);
}

TEST(ParloSection, ABoundPublishedFlagOpensAndClosesFromEitherSide)
{
    platform::InMemorySettingsStore store;
    AppNavigation navigation(store);
    CountingContent content;
    ParloSection details(u"詳細"_s, bindingTo(navigation.showDetails), TextStyles::body(), content.factory());
    // This connection is how the section follows the published flag; without it, setting
    // showDetails would not open the section.
    QObject::connect(&navigation, &AppNavigation::changed, &details, &ParloSection::refresh);

    navigation.showDetails.set(true);
    EXPECT_TRUE(details.isExpanded());
    EXPECT_EQ(content.builds, 1);

    details.header()->click();
    EXPECT_FALSE(navigation.showDetails.get());
    EXPECT_FALSE(details.isExpanded());
}

TEST(ParloFoldout, StartsClosedEveryTimeItIsCreated)
{
    CountingContent content;
    {
        // Three clicks open, close and reopen it, so the factory runs twice. The new foldout below
        // starts closed and builds nothing.
        ParloFoldout foldout(u"マイク・モデル・キーの使い方"_s, TextStyles::body(), content.factory());
        EXPECT_FALSE(foldout.isExpanded());
        foldout.header()->click();
        foldout.header()->click();
        foldout.header()->click();
        EXPECT_TRUE(foldout.isExpanded());
        EXPECT_EQ(content.builds, 2);
    }
    ParloFoldout again(u"マイク・モデル・キーの使い方"_s, TextStyles::body(), content.factory());
    EXPECT_FALSE(again.isExpanded());
    EXPECT_EQ(content.builds, 2);
}

} // namespace
