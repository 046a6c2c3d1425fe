#include "X11Session.h"

#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "integration/InsertionTarget.h"
#include "integration/SelectedTextCapture.h"
#include "integration/WindowContextTarget.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/desktop/LinuxWorkspace.h"
#include "platform/desktop/QtClipboard.h"
#include "platform/desktop/X11Connection.h"
#include "platform/input/X11Keyboard.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

TEST(DesktopPaste, PastesIntoAnotherApplicationAndGivesTheClipboardBack)
{
    platform::AtspiAccessibility accessibility;
    ASSERT_TRUE(accessibility.isTrusted()); // starts the accessibility bus before the editor

    test::FixtureApp editor(u"field"_s);
    ASSERT_TRUE(editor.waitFrontmost());

    platform::X11Connection x11;
    platform::LinuxWorkspace workspace(x11);
    platform::QtClipboard clipboard;
    platform::X11Keyboard keyboard(x11);
    ClipboardPaste paste(clipboard, keyboard, workspace);
    EXPECT_FALSE(paste.modifiersHeld());

    // The focused field, found through AT-SPI.
    std::optional<InsertionTarget> target;
    ASSERT_TRUE(test::runUntil([&] { return (target = captureInsertionTarget(accessibility, workspace, true)).has_value(); }));
    EXPECT_EQ(target->pid, editor.pid());
    EXPECT_EQ(target->name, u"parlo_x11_fixture"_s);
    EXPECT_EQ(target->surroundingText, u"本日は晴天なり"_s);
    EXPECT_EQ(target->initialSelection, (platform::AccessibleRange{7, 0}));
    EXPECT_EQ(target->windowTitle, u"入力"_s);
    EXPECT_TRUE(target->isStillFocused(accessibility, workspace));

    const auto prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->savedItems.size(), 1);
    QStringList savedTypes;
    for (const auto& entry : prepared->savedItems.first().entries)
        savedTypes.append(entry.first + u'=' + QString::number(entry.second.size()));
    EXPECT_TRUE(savedTypes.contains(u"text/html=22"_s)) << savedTypes.join(u' ').toStdString();
    EXPECT_TRUE(savedTypes.contains(u"application/x-parlo-test=3"_s)) << savedTypes.join(u' ').toStdString();

    ASSERT_TRUE(test::run(paste.pasteText(*prepared, u"こんにちは Parlo"_s, *target)));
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
    EXPECT_EQ(selection->text, u"晴天"_s);
    EXPECT_EQ(selection->windowTitle, u"入力"_s);
    EXPECT_FALSE(target->isStillFocused(accessibility, workspace));

    // A password field is never a target, and keeps the window from being read.
    ASSERT_EQ(editor.ask("secure"), QByteArray("secure"));
    EXPECT_TRUE(test::runUntil([&] { return isSecureFieldFocused(accessibility, qint32(editor.pid())); }));
    EXPECT_FALSE(captureInsertionTarget(accessibility, workspace, true));
    EXPECT_FALSE(frontmostWindowTarget(workspace, accessibility));
}

// The state letter of a process ('T' when stopped), from /proc.
char processState(qint64 pid)
{
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')'); // the name in parentheses may hold spaces
    return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : '?';
}

// A picture copied in a toolkit application is offered in a dozen encodings, each made
// on request. The saved copy holds one lossless picture, read while the main thread goes
// on, and the restored clipboard offers no type without data.
TEST(DesktopPaste, APictureIsSavedOnceWithoutHoldingUpTheMainThread)
{
    test::FixtureApp viewer(u"picture"_s);
    ASSERT_TRUE(viewer.waitReady());
    platform::QtClipboard clipboard;
    ASSERT_TRUE(test::runUntil([&] { return clipboard.types().contains(u"image/bmp"_s); }));

    // The owner stops answering, so the read cannot end before it goes on again; the
    // main thread has to keep turning meanwhile.
    ASSERT_EQ(::kill(pid_t(viewer.pid()), SIGSTOP), 0);
    ASSERT_TRUE(test::runUntil([&] { return processState(viewer.pid()) == 'T'; }));
    const auto reading = test::start([&] { return clipboard.snapshot(); });
    int turns = 0;
    ASSERT_TRUE(test::runUntil([&] { return ++turns > 3; }));
    EXPECT_FALSE(reading.isFinished()) << "the read held up the main thread until it ended";
    ASSERT_EQ(::kill(pid_t(viewer.pid()), SIGCONT), 0);
    const QList<platform::ClipboardItem> saved = test::resultOf(reading);

    ASSERT_EQ(saved.size(), 1);
    QStringList types;
    for (const auto& entry : saved.first().entries)
        types << entry.first;
    EXPECT_EQ(types, QStringList{u"image/png"_s});
    const QByteArray png = saved.first().entries.value(0).second;
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(1920, 1080));

    // Put back as the restore does: every type offered for the content carries data.
    clipboard.write(saved);
    const QString formats = QString::fromUtf8(viewer.ask("formats", true));
    EXPECT_TRUE(formats.contains(u"image/png="_s + QString::number(png.size()))) << formats.toStdString();
    EXPECT_FALSE(formats.contains(u"image/bmp"_s)) << formats.toStdString();
    const QStringList protocol{u"TARGETS"_s, u"MULTIPLE"_s, u"TIMESTAMP"_s, u"SAVE_TARGETS"_s};
    for (const QString& entry : formats.split(u' ', Qt::SkipEmptyParts)) {
        if (!protocol.contains(entry.section(u'=', 0, 0))) {
            EXPECT_FALSE(entry.endsWith(u"=0"_s)) << entry.toStdString();
        }
    }
}

} // namespace
