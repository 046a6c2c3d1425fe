/*
 * Checks capturing the text field a dictation will go into, and ClipboardPaste, which puts text
 * into that field by replacing the clipboard, posting the paste key chord and later putting the
 * user's clipboard back. Every platform service is a fake: accessibility for the focused element
 * tree, workspace for running applications, clipboard and synthetic keyboard for the paste. The
 * calls run in the order preparePaste(), then pasteText() with what it prepared, then
 * awaitClipboardRestore(); prefetchClipboard() may read the clipboard ahead of preparePaste().
 * Delays are scaled down unless a test restores real time, and readsClipboardLate is checked on
 * its own at the end.
 */
#include "core/Clock.h"
#include "core/MainThread.h"
#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "integration/InsertionTarget.h"
#include "integration/LateClipboardReaders.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeClipboard.h"
#include "platform/fakes/FakeSyntheticKeyboard.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::AccessibleRange;
using platform::AccessibleRole;
using platform::ClipboardItem;

namespace {

// Pid of the fake frontmost application; targets carry it so focus checks refer to the same
// process.
constexpr qint32 editorPid = 42;

class InsertionTargetTest : public testing::Test {
public:
    // Builds a frontmost editor whose focused text area holds 1000 x characters with the caret at
    // 10, inside a window titled メモ; tests that alter this state call SetUp() again to start
    // clean.
    void SetUp() override
    {
        ax = platform::FakeAccessibility{};
        workspace = platform::FakeWorkspace{};
        workspace.frontmost = platform::RunningApplication{editorPid, u"org.example.Editor"_s, u"Editor"_s, {}};
        ax.add(u"window"_s, {.role = AccessibleRole::window, .title = u"メモ"_s});
        ax.add(u"field"_s, {.role = AccessibleRole::textArea, .parent = u"window"_s, .value = QString(1000, QChar(u'x')),
                             .selectedRange = AccessibleRange{10, 0}});
        ax.setFocus(editorPid, u"field"_s, u"window"_s);
    }

    platform::FakeAccessibility ax;
    platform::FakeWorkspace workspace;
};

TEST_F(InsertionTargetTest, CapturesTheFocusedField)
{
    // The last argument asks for surrounding text; with false the target is captured without it.
    const auto target = captureInsertionTarget(ax, workspace, true);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pid, editorPid);
    EXPECT_EQ(target->name, u"Editor"_s);
    EXPECT_EQ(target->surroundingText.size(), 160); // units 0 … 160 around a caret at 10
    EXPECT_EQ(target->initialSelection, (AccessibleRange{10, 0}));
    EXPECT_EQ(target->windowTitle, u"メモ"_s);
    EXPECT_TRUE(captureInsertionTarget(ax, workspace, false)->surroundingText.isEmpty());

    workspace.frontmost->localizedName.reset();
    // Without a localized name the target falls back to the fixed name 入力先.
    EXPECT_EQ(captureInsertionTarget(ax, workspace, false)->name, u"入力先"_s);
}

TEST_F(InsertionTargetTest, RefusesWhatIsNoTarget)
{
    struct Case {
        const char* why;
        std::function<void(InsertionTargetTest&)> arrange;
    };
    // Each case breaks one condition of the fixture state, and any single one is enough for
    // capture to return nothing.
    const std::vector<Case> cases{
        {"not trusted", [](auto& t) { t.ax.trusted = false; }},
        {"Parlo frontmost", [](auto& t) { t.workspace.frontmost->pid = t.workspace.ownPid; }},
        {"no frontmost application", [](auto& t) { t.workspace.frontmost.reset(); }},
        {"secure field", [](auto& t) { t.ax.node(u"field"_s).role = AccessibleRole::secureTextField; }},
        {"button", [](auto& t) { t.ax.node(u"field"_s).role = AccessibleRole::other; }},
        {"web area", [](auto& t) { t.ax.node(u"field"_s).role = AccessibleRole::webArea; }},
        {"no focus", [](auto& t) { t.ax.setFocus(editorPid, {}); }},
    };
    for (const Case& c : cases) {
        // SetUp() is rerun so each arrangement starts from the untouched fixture, not from the
        // previous case's changes.
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(captureInsertionTarget(ax, workspace, true)) << c.why;
    }
}

TEST_F(InsertionTargetTest, PasswordManagersKeepTheirText)
{
    // A password manager's bundle identifier: capture still succeeds but skips the field text.
    workspace.frontmost = platform::RunningApplication{editorPid, u"org.keepassxc.KeePassXC"_s, u"KeePassXC"_s, {}};
    const auto target = captureInsertionTarget(ax, workspace, true);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->surroundingText.isEmpty());
    // The fake logs attribute reads, which shows the value was never read at all, not merely
    // discarded.
    EXPECT_FALSE(ax.reads.contains(u"value@field"_s));
}

TEST(SurroundingText, WindowAroundTheCaret)
{
    QString value;
    for (int i = 0; i < 1000; ++i)
        value.append(QChar(u'a' + i % 26));
    // The expectations fit a window of up to 300 units before the caret and 150 after: caret 10
    // gives 0 to 160, caret 900 gives 600 to the end, and with no caret or one past the text the
    // last 300 units are kept.
    EXPECT_EQ(surroundingWindow(value, 10), value.mid(0, 160));
    EXPECT_EQ(surroundingWindow(value, 900), value.mid(600));
    EXPECT_EQ(surroundingWindow(value, std::nullopt), value.mid(700));
    EXPECT_EQ(surroundingWindow(value, 5000), value.mid(700));
    // Never cuts a character in two, and keeps at most 500 characters.
    const QString emoji = QString(200, QChar(u'a')) + u"👍🏽"_s + QString(400, QChar(u'b'));
    // A start of 501 − 300 = 201 would fall inside the emoji that begins at 200, so the window
    // starts at 200 instead.
    EXPECT_TRUE(surroundingWindow(emoji, 501).startsWith(u"👍🏽"_s));
    // In a 2000-unit value, caret 1000 gives 300 + 150 = 450 units.
    EXPECT_EQ(surroundingWindow(QString(2000, QChar(u'x')), 1000).size(), 450);
}

TEST_F(InsertionTargetTest, StillFocusedOnlyWithTheSameCaret)
{
    const auto target = captureInsertionTarget(ax, workspace, false);
    ASSERT_TRUE(target);
    // Each following change is undone before the next, so every check tests one difference alone.
    EXPECT_TRUE(target->isStillFocused(ax, workspace));

    ax.node(u"field"_s).selectedRange.reset(); // unreadable selection counts as unchanged
    EXPECT_TRUE(target->isStillFocused(ax, workspace));
    ax.node(u"field"_s).selectedRange = AccessibleRange{11, 0};
    EXPECT_FALSE(target->isStillFocused(ax, workspace));
    ax.node(u"field"_s).selectedRange = AccessibleRange{10, 0};

    ax.add(u"other"_s, {.role = AccessibleRole::textField});
    ax.setFocus(editorPid, u"other"_s);
    EXPECT_FALSE(target->isStillFocused(ax, workspace));
    ax.setFocus(editorPid, u"field"_s);

    workspace.frontmost->pid = 43;
    // A different frontmost pid fails the check even with the field and caret unchanged.
    EXPECT_FALSE(target->isStillFocused(ax, workspace));
}

// Builds a clipboard item with a single plain-text representation in UTF-8.
ClipboardItem textItem(const QString& text)
{
    return ClipboardItem{{{u"text/plain"_s, text.toUtf8()}}};
}

class ClipboardPasteTest : public testing::Test {
protected:
    ClipboardPasteTest()
    {
        workspace.frontmost = platform::RunningApplication{editorPid, u"org.example.Editor"_s, u"Editor"_s, {}};
        target.pid = editorPid;
    }

    // Runs all delays at one hundredth of their length so restores finish quickly; tests needing
    // real timing override it.
    core::ScopedTimeScale fast{0.01};
    platform::FakeClipboard clipboard;
    platform::FakeSyntheticKeyboard keyboard;
    platform::FakeWorkspace workspace;
    // Declared after the fakes it is given, so it is constructed after them and destroyed before
    // them.
    ClipboardPaste paste{clipboard, keyboard, workspace};
    // Only the pid is set, matching the frontmost application.
    InsertionTarget target;
};

TEST_F(ClipboardPasteTest, PastesConcealedAndRestoresEveryType)
{
    // Two items with several types each, including binary image data, so the restore must keep
    // every type and not just text.
    const QList<ClipboardItem> user{
        ClipboardItem{{{u"text/plain"_s, "hello"}, {u"text/html"_s, "<b>hello</b>"}}},
        ClipboardItem{{{u"text/uri-list"_s, "file:///tmp/a.png"}, {u"image/png"_s, QByteArray("\x89PNG", 4)}}},
    };
    clipboard.simulateCopy(user);
    QString pastedText;
    QStringList pastedTypes;
    // Records the clipboard at the moment the V press is posted, the point where the paste takes
    // effect.
    keyboard.setOnPost([&](const platform::KeyStroke& stroke) {
        if (stroke == platform::FakeSyntheticKeyboard::chord.strokes[1]) { // the V press
            pastedText = *clipboard.text();
            pastedTypes = clipboard.types();
        }
    });

    const auto prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(test::run(paste.pasteText(*prepared, u"こんにちは"_s, target)));
    EXPECT_EQ(keyboard.posted(), QList<platform::KeyStroke>(platform::FakeSyntheticKeyboard::chord.strokes.begin(),
                                                          platform::FakeSyntheticKeyboard::chord.strokes.end()));
    EXPECT_EQ(pastedText, u"こんにちは"_s);
    EXPECT_TRUE(pastedTypes.contains(platform::concealedClipboardType));
    EXPECT_TRUE(pastedTypes.contains(platform::passwordManagerHintType));
    // Right after pasting, the user's content is not yet back; the restore waits for its delay.
    EXPECT_TRUE(paste.clipboardRestorePending());

    test::run(paste.awaitClipboardRestore());
    EXPECT_FALSE(paste.clipboardRestorePending());
    EXPECT_EQ(clipboard.items(), user);
}

// The chord goes out a stroke at a time, with the main thread free between strokes.
TEST_F(ClipboardPasteTest, TheChordIsPostedStrokeByStrokeWhileTheEventLoopRuns)
{
    // Virtual time makes the measured gaps between strokes exact instead of depending on the
    // machine.
    core::ScopedVirtualTime virtualTime;
    clipboard.simulateCopy({textItem(u"mine"_s)});
    const auto prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(prepared);
    QList<core::Clock::TimePoint> postedAt;
    QList<int> turnsAtPost;
    int turns = 0; // queued main-thread work that has run
    keyboard.setOnPost([&](const platform::KeyStroke&) {
        postedAt.append(core::Clock::now());
        turnsAtPost.append(turns);
    });
    // Queued before the paste, this lambda runs only when the event loop next gets control.
    QMetaObject::invokeMethod(
        qApp, [&] { ++turns; }, Qt::QueuedConnection);

    EXPECT_TRUE(test::run(paste.pasteText(*prepared, u"こんにちは"_s, target)));
    ASSERT_EQ(postedAt.size(), 4);
    // The first stroke goes out before the queued work runs and the other three after it, so
    // control returns to the event loop between strokes; each gap is at least strokeInterval.
    EXPECT_EQ(turnsAtPost, (QList<int>{0, 1, 1, 1}));
    for (qsizetype i = 1; i < postedAt.size(); ++i)
        EXPECT_GE(postedAt[i] - postedAt[i - 1], ClipboardPaste::strokeInterval) << "stroke " << i;
}

TEST_F(ClipboardPasteTest, RestoreLeavesNewContentAndEmptiness)
{
    // The user copies during the delay: their new content stays.
    clipboard.simulateCopy({textItem(u"before"_s)});
    auto prepared = test::run(paste.preparePaste());
    test::run(paste.pasteText(*prepared, u"dictated"_s, target));
    clipboard.simulateCopy({textItem(u"copied meanwhile"_s)});
    test::run(paste.awaitClipboardRestore());
    // The restore finds content changed since the paste and leaves it in place.
    EXPECT_EQ(clipboard.text(), u"copied meanwhile"_s);

    // An empty clipboard before the paste is empty again after it.
    clipboard.write({});
    prepared = test::run(paste.preparePaste());
    test::run(paste.pasteText(*prepared, u"dictated"_s, target));
    test::run(paste.awaitClipboardRestore());
    EXPECT_TRUE(clipboard.items().isEmpty());
}

TEST_F(ClipboardPasteTest, ANewerRestoreKeepsItsSlot)
{
    core::ScopedTimeScale realTime{1.0}; // wide margins around the 0.9 s and 1.5 s restores
    clipboard.simulateCopy({textItem(u"first"_s)});
    auto prepared = test::run(paste.preparePaste());
    test::run(paste.pasteText(*prepared, u"one"_s, target));
    // A second paste before the first restore (a caller that did not wait): the first
    // restore task must not empty the slot that now holds the second.
    workspace.applications.insert(99, {99, u"com.google.Chrome.beta"_s, u"Chrome"_s, {}});
    InsertionTarget browser = target;
    browser.pid = 99;
    prepared = test::run(paste.preparePaste());
    test::run(paste.pasteText(*prepared, u"two"_s, browser));

    // At 1.2 s the first paste's 0.9 s restore has passed but the second's has not.
    test::run(core::sleepFor(core::seconds(1.2)));
    EXPECT_TRUE(paste.clipboardRestorePending()); // the 1.5 s restore of the second paste is still due
    test::run(paste.awaitClipboardRestore());
    EXPECT_FALSE(paste.clipboardRestorePending());
    EXPECT_EQ(clipboard.text(), u"one"_s); // the second paste saw the first one's text
}

// A paste object that goes away while its restore waits (the application ends) ends the
// restore's task with it, and what waited for the restore: at exit no timer fires, only
// the queued work runs.
TEST_F(ClipboardPasteTest, ARestoreStillWaitingEndsWithThePasteObject)
{
    core::ScopedTimeScale realTime{1.0}; // the 0.9 s restore is still waiting below
    clipboard.simulateCopy({textItem(u"mine"_s)});
    auto ending = std::make_unique<ClipboardPaste>(clipboard, keyboard, workspace);
    const auto prepared = test::run(ending->preparePaste());
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(test::run(ending->pasteText(*prepared, u"dictated"_s, target)));
    ASSERT_TRUE(ending->clipboardRestorePending());
    // A separate task waits on the restore, holding a plain pointer to the paste object.
    const core::TaskHandle<void> waiting =
        core::spawn([paste = ending.get()]() -> QCoro::Task<void> { co_await paste->awaitClipboardRestore(); });
    QCoreApplication::processEvents(); // the wait has begun

    ending.reset();
    // Runs the queued main-thread work so the ended tasks finish without any timer firing.
    core::drainMainThreadWork();
    EXPECT_TRUE(waiting.isFinished());
    EXPECT_EQ(clipboard.text(), u"dictated"_s); // nothing is put back once the object is gone
}

TEST_F(ClipboardPasteTest, FailedPostingIsNoPaste)
{
    clipboard.simulateCopy({textItem(u"mine"_s)});
    keyboard.failPostingFrom(1);
    const auto prepared = test::run(paste.preparePaste());
    // A chord that cannot be posted makes pasteText return false, and the clipboard is put back at
    // once rather than after a delay.
    EXPECT_FALSE(test::run(paste.pasteText(*prepared, u"dictated"_s, target)));
    EXPECT_EQ(clipboard.text(), u"mine"_s); // given back at once
    EXPECT_FALSE(paste.clipboardRestorePending());

    // When the keyboard cannot prepare, preparePaste fails before touching the clipboard: the
    // write and snapshot counts stay the same.
    keyboard.setCanPrepare(false);
    const int writes = clipboard.writes();
    const int reads = clipboard.snapshots();
    EXPECT_FALSE(test::run(paste.preparePaste()));
    EXPECT_EQ(clipboard.writes(), writes);
    EXPECT_EQ(clipboard.snapshots(), reads);
}

TEST_F(ClipboardPasteTest, AClipboardReadAheadServesThePaste)
{
    clipboard.simulateCopy({textItem(u"mine"_s)});
    clipboard.snapshotDelay = core::seconds(2); // an owner converting a large picture
    paste.prefetchClipboard();
    paste.prefetchClipboard(); // unchanged: no second read
    test::run(core::sleepFor(core::seconds(3))); // the recording
    const auto prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(prepared);
    // preparePaste uses the read started earlier instead of reading again, so only one snapshot is
    // taken in all.
    EXPECT_EQ(prepared->savedItems, QList{textItem(u"mine"_s)});
    EXPECT_EQ(clipboard.snapshots(), 1);
}

TEST_F(ClipboardPasteTest, ACopyAfterTheReadAheadIsReadAgain)
{
    clipboard.simulateCopy({textItem(u"old"_s)});
    clipboard.snapshotDelay = core::seconds(2);
    paste.prefetchClipboard();
    test::run(core::sleepFor(core::seconds(1)));
    clipboard.simulateCopy({textItem(u"new"_s)}); // while the old content is read
    const auto prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(prepared);
    // A copy after the read-ahead began makes preparePaste discard it and read the new content,
    // for two snapshots.
    EXPECT_EQ(prepared->savedItems, QList{textItem(u"new"_s)});
    EXPECT_EQ(clipboard.snapshots(), 2);
}

TEST_F(ClipboardPasteTest, AReadAheadDuringARestoreReadsTheUsersClipboard)
{
    clipboard.simulateCopy({textItem(u"mine"_s)});
    auto prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(test::run(paste.pasteText(*prepared, u"one"_s, target)));
    paste.prefetchClipboard(); // the next dictation starts while the restore is due
    test::run(paste.awaitClipboardRestore());
    prepared = test::run(paste.preparePaste());
    ASSERT_TRUE(prepared);
    // The saved items are the user's, not the dictated text that sat on the clipboard when the
    // read-ahead was requested.
    EXPECT_EQ(prepared->savedItems, QList{textItem(u"mine"_s)});
    EXPECT_EQ(clipboard.snapshots(), 2);
}

TEST_F(ClipboardPasteTest, RestoreDelayByApplication)
{
    // An application whose path holds a v8_context_snapshot.bin file gets the longer 1.5 s delay,
    // as do the two listed browser identifiers; other applications and an unknown pid get 0.9 s.
    QTemporaryDir electron;
    QFile marker(electron.filePath(u"v8_context_snapshot.bin"_s));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    workspace.applications.insert(1, {1, u"com.google.Chrome.canary"_s, {}, {}});
    workspace.applications.insert(2, {2, u"org.mozilla.firefox"_s, {}, {}});
    workspace.applications.insert(3, {3, u"com.example.Chat"_s, {}, electron.path()});
    workspace.applications.insert(4, {4, u"org.gnome.TextEditor"_s, {}, u"/usr/bin"_s});
    EXPECT_EQ(paste.pasteRestoreDelay(1), core::seconds(1.5));
    EXPECT_EQ(paste.pasteRestoreDelay(2), core::seconds(1.5));
    EXPECT_EQ(paste.pasteRestoreDelay(3), core::seconds(1.5));
    EXPECT_EQ(paste.pasteRestoreDelay(4), core::seconds(0.9));
    EXPECT_EQ(paste.pasteRestoreDelay(5), core::seconds(0.9)); // exited
}

TEST(LateClipboardReaders, LinuxIdentifiersOfTheSameApplications)
{
    struct Case {
        const char* identifier;
        bool late;
    };
    const Case cases[] = {
        // Window classes and desktop-entry ids of Debian's and the vendors' packages.
        {"firefox-esr", true},
        {"firefox", true},
        {"Firefox", true},
        {"thunderbird", true},
        {"thunderbird.desktop", true},
        {"Google-chrome", true},
        {"google-chrome-beta", true},
        {"Chromium", true},
        {"chromium-browser", true},
        {"Microsoft-edge", true},
        {"Brave-browser", true},
        {"Vivaldi-stable", true},
        {"Slack", true},
        {"discord", true},
        {"Code", true},
        {"code-oss", true},
        // Flatpak ids.
        {"org.mozilla.firefox", true},
        {"org.mozilla.Thunderbird", true},
        {"com.google.Chrome", true},
        {"org.chromium.Chromium", true},
        {"com.microsoft.Edge", true},
        {"com.brave.Browser", true},
        {"com.slack.Slack", true},
        {"com.discordapp.Discord", true},
        {"com.visualstudio.code", true},
        // Others, including longer words that start like one of the names.
        {"codeblocks", false},
        {"firefoxpwa-helper", false},
        {"org.gnome.TextEditor", false},
        {"gedit", false},
        {"org.kde.kate", false},
        {"xterm", false},
    };
    // Identifiers match in any case and with a .desktop suffix, in window-class, desktop-entry and
    // Flatpak forms, but not as the start of a longer word.
    for (const Case& c : cases)
        EXPECT_EQ(readsClipboardLate(QString::fromUtf8(c.identifier)), c.late) << c.identifier;
}

} // namespace
