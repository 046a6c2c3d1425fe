#include "X11Session.h"

#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "integration/InsertionTarget.h"
#include "integration/SelectedTextCapture.h"
#include "integration/WindowContextTarget.h"
#include "platform/AtspiAccessibility.h"
#include "platform/LinuxWorkspace.h"
#include "platform/QtClipboard.h"
#include "platform/X11Connection.h"
#include "platform/X11Keyboard.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace parlo;

namespace {

TEST(DesktopPaste, PastesIntoAnotherApplicationAndGivesTheClipboardBack)
{
    platform::AtspiAccessibility accessibility;
    ASSERT_TRUE(accessibility.isTrusted()); // starts the accessibility bus before the editor

    test::FixtureApp editor(u"field"_qs);
    ASSERT_TRUE(editor.waitReady());

    platform::X11Connection x11;
    platform::LinuxWorkspace workspace(x11);
    platform::QtClipboard clipboard;
    platform::X11Keyboard keyboard(x11);
    ClipboardPaste paste(clipboard, keyboard, workspace);

    // Without a window manager the frontmost application is the one with the input focus.
    ASSERT_TRUE(test::runUntil([&] {
        const auto front = workspace.frontmostApplication();
        return front && front->pid == editor.pid();
    }));
    EXPECT_FALSE(paste.modifiersHeld());

    // The focused field, found through AT-SPI.
    std::optional<InsertionTarget> target;
    ASSERT_TRUE(test::runUntil([&] { return (target = captureInsertionTarget(accessibility, workspace, true)).has_value(); }));
    EXPECT_EQ(target->pid, editor.pid());
    EXPECT_EQ(target->name, u"parlo_x11_fixture"_qs);
    EXPECT_EQ(target->surroundingText, u"本日は晴天なり"_qs);
    EXPECT_EQ(target->initialSelection, (platform::AccessibleRange{7, 0}));
    EXPECT_EQ(target->windowTitle, u"入力"_qs);
    EXPECT_TRUE(target->isStillFocused(accessibility, workspace));

    const auto prepared = paste.preparePaste();
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->savedItems.size(), 1);
    QStringList savedTypes;
    for (const auto& entry : prepared->savedItems.first().entries)
        savedTypes.append(entry.first + u'=' + QString::number(entry.second.size()));
    EXPECT_TRUE(savedTypes.contains(u"text/html=22"_qs)) << savedTypes.join(u' ').toStdString();
    EXPECT_TRUE(savedTypes.contains(u"application/x-parlo-test=3"_qs)) << savedTypes.join(u' ').toStdString();

    ASSERT_TRUE(paste.pasteText(*prepared, u"こんにちは Parlo"_qs, *target));
    EXPECT_TRUE(clipboard.types().contains(platform::passwordManagerHintType));

    // The field receives Ctrl+V and reads the text from this process.
    const QByteArray expected = QStringLiteral("本日は晴天なりこんにちは Parlo").toUtf8();
    EXPECT_TRUE(test::runUntil([&] { return editor.ask("field", true) == expected; })) << editor.ask("field", true).toStdString();

    test::run(paste.awaitClipboardRestore());
    // The editor notices the new clipboard owner in its own time.
    const QByteArray restored("the user's text|<b>the user's text</b>|010203");
    EXPECT_TRUE(test::runUntil([&] { return editor.ask("clipboard", true) == restored; }))
        << editor.ask("clipboard", true).toStdString();

    // A selection, read twice and confirmed; the moved caret makes the target stale.
    ASSERT_EQ(editor.ask("select"), QByteArray("selected"));
    std::optional<SelectedTextSnapshot> selection;
    ASSERT_TRUE(test::runUntil([&] { return (selection = readSelectedText(accessibility, workspace)).has_value(); }));
    EXPECT_EQ(selection->text, u"晴天"_qs);
    EXPECT_EQ(selection->windowTitle, u"入力"_qs);
    EXPECT_FALSE(target->isStillFocused(accessibility, workspace));

    // A password field is never a target, and keeps the window from being read.
    ASSERT_EQ(editor.ask("secure"), QByteArray("secure"));
    EXPECT_TRUE(test::runUntil([&] { return isSecureFieldFocused(accessibility, qint32(editor.pid())); }));
    EXPECT_FALSE(captureInsertionTarget(accessibility, workspace, true));
    EXPECT_FALSE(frontmostWindowTarget(workspace, accessibility));
}

} // namespace
