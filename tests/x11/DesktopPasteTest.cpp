#include "X11Session.h"

#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "integration/InsertionTarget.h"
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

// Waits (turning the event loop) until `condition` holds or the time is up.
bool eventually(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        test::run(core::sleepFor(std::chrono::milliseconds(50)));
    }
    return true;
}

TEST(DesktopPaste, PastesIntoAnotherApplicationAndGivesTheClipboardBack)
{
    test::FixtureApp editor(u"field"_qs);
    ASSERT_TRUE(editor.waitReady());

    platform::X11Connection x11;
    platform::LinuxWorkspace workspace(x11);
    platform::QtClipboard clipboard;
    platform::X11Keyboard keyboard(x11);
    ClipboardPaste paste(clipboard, keyboard, workspace);

    // Without a window manager the frontmost application is the one with the input focus.
    ASSERT_TRUE(eventually([&] {
        const auto front = workspace.frontmostApplication();
        return front && front->pid == editor.pid();
    }));
    EXPECT_FALSE(paste.modifiersHeld());
    EXPECT_EQ(workspace.frontmostApplication()->localizedName, u"parlo_x11_fixture"_qs);

    const auto prepared = paste.preparePaste();
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->savedItems.size(), 1);
    QStringList savedTypes;
    for (const auto& entry : prepared->savedItems.first().entries)
        savedTypes.append(entry.first);
    EXPECT_TRUE(savedTypes.contains(u"text/html"_qs)) << savedTypes.join(u' ').toStdString();
    EXPECT_TRUE(savedTypes.contains(u"application/x-parlo-test"_qs)) << savedTypes.join(u' ').toStdString();

    InsertionTarget target;
    target.pid = qint32(editor.pid());
    ASSERT_TRUE(paste.pasteText(*prepared, u"こんにちは Parlo"_qs, target));
    EXPECT_EQ(clipboard.types().contains(platform::passwordManagerHintType), true);

    // The field receives Ctrl+V and reads the text from this process.
    EXPECT_TRUE(eventually([&] { return editor.ask("field", true) == QStringLiteral("こんにちは Parlo").toUtf8(); }));

    test::run(paste.awaitClipboardRestore());
    EXPECT_EQ(editor.ask("clipboard", true), QByteArray("the user's text|<b>the user's text</b>|010203"));
}

} // namespace
