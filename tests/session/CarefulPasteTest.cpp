/*
 * Tests a paste that checks again, just before it acts, that pasting may still go ahead. It runs
 * over fake clipboard, keyboard, workspace and accessibility layers under virtual time. PasteDesk
 * builds one desktop: an editor in front, its text area focused, and the user's own copy on the
 * clipboard. pasteNow runs a CarefulPaste over the desk's shared ClipboardPaste to its result. The
 * tests cover a successful paste, a table of refusals that must post no keystroke and leave the
 * clipboard untouched, and a second paste that waits for the first one's clipboard restore.
 */
#include "session/CarefulPaste.h"

#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeClipboard.h"
#include "platform/fakes/FakeSyntheticKeyboard.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::platform;

namespace {

// One process id is shared by the frontmost application, the focus and the target, so the three
// match until a row changes one of them.
constexpr qint32 editorPid = 4242;

// A desktop with one editor whose text area has the focus.
struct PasteDesk {
    core::ScopedVirtualTime virtualTime;
    FakeClipboard clipboard;
    FakeSyntheticKeyboard keyboard;
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    // Members initialise in declaration order, so the paste is built only after the three fakes it
    // refers to.
    ClipboardPaste paste{clipboard, keyboard, workspace};
    InsertionTarget target;

    PasteDesk()
    {
        workspace.frontmost = RunningApplication{editorPid, u"org.example.Editor"_s, u"エディタ"_s, {}};
        accessibility.add(u"field"_s, {.role = AccessibleRole::textArea, .value = u"本文"_s});
        accessibility.add(u"other"_s, {.role = AccessibleRole::textField});
        accessibility.setFocus(editorPid, u"field"_s);
        target.pid = editorPid;
        target.name = u"エディタ"_s;
        // The target's element is taken from the fake tree itself, so the focus check compares
        // against the very node that has the focus.
        target.element = accessibility.element(u"field"_s);
        // The user's own copy: refusal rows expect it unchanged, and the restore test expects it
        // back.
        clipboard.simulateCopy({ClipboardItem{{{u"text/plain"_s, "ユーザーのコピー"}}}});
    }

    bool pasteNow(const QString& text, core::CancelToken token = {})
    {
        // A new CarefulPaste is built on each call, but the ClipboardPaste is the desk's own, so a
        // pending restore carries over from one call to the next.
        return test::run(CarefulPaste{paste, accessibility, workspace}(text, target, token));
    }
};

struct CarefulPasting : PasteDesk, ::testing::Test {};

TEST_F(CarefulPasting, PastesIntoTheStillFocusedField)
{
    const auto started = core::Clock::now();
    EXPECT_TRUE(pasteNow(u"こんにちは"_s));
    EXPECT_EQ(keyboard.posted().size(), 4);
    EXPECT_EQ(clipboard.text(), u"こんにちは"_s);
    // No wait for a modifier: only the pauses between the chord's four strokes.
    EXPECT_EQ(core::Clock::now() - started, 3 * ClipboardPaste::strokeInterval);

    // A modifier released within the 1.5 s is waited for.
    keyboard.holdModifiers(10);
    // With the modifier reported held, at least eleven polls are expected: the held ones plus one
    // that sees it released.
    EXPECT_TRUE(pasteNow(u"もう一度"_s));
    EXPECT_GE(keyboard.modifierPolls(), 11);
}

TEST_F(CarefulPasting, RefusesWhenPastingIsNoLongerSafe)
{
    struct Row {
        const char* name;
        std::function<void(PasteDesk&)> arrange;
        QString text = u"文"_s;
    };
    // Each row changes one condition on a fresh desk; the text is one character except in the
    // empty-text row.
    const Row rows[] = {
        {"an empty text", [](PasteDesk&) {}, QString()},
        {"no Accessibility trust", [](PasteDesk& t) { t.accessibility.trusted = false; }},
        {"a modifier held for 1.5 s", [](PasteDesk& t) { t.keyboard.holdModifiers(-1); }},
        {"another application in front",
         [](PasteDesk& t) { t.workspace.frontmost = RunningApplication{77, {}, u"ブラウザ"_s, {}}; }},
        {"no application in front", [](PasteDesk& t) { t.workspace.frontmost.reset(); }},
        {"the focus moved to another field", [](PasteDesk& t) { t.accessibility.setFocus(editorPid, u"other"_s); }},
        {"the selection moved",
         [](PasteDesk& t) {
             // The target was captured with the caret at 0, and the field now reports it at 2, so
             // the selection no longer matches.
             t.target.initialSelection = AccessibleRange{0, 0};
             t.accessibility.node(u"field"_s).selectedRange = AccessibleRange{2, 0};
         }},
        {"no paste chord", [](PasteDesk& t) { t.keyboard.setCanPrepare(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh desk per row keeps one row's arrangement out of the next.
        PasteDesk fresh;
        row.arrange(fresh);
        const auto started = core::Clock::now();
        EXPECT_FALSE(fresh.pasteNow(row.text));
        EXPECT_TRUE(fresh.keyboard.posted().isEmpty());
        EXPECT_EQ(fresh.clipboard.text(), u"ユーザーのコピー"_s);
        if (QString(row.name) == u"a modifier held for 1.5 s"_s) {
            // 31 polls spanning exactly 1.5 s of virtual time fit one poll at the start and one
            // every 50 ms after it.
            EXPECT_EQ(fresh.keyboard.modifierPolls(), 31);
            EXPECT_EQ(core::Clock::now() - started, core::seconds(1.5));
        }
    }

    // A token that is already cancelled also refuses, here on the fixture's own unchanged desk.
    core::CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_FALSE(pasteNow(u"文"_s, cancelled.token()));
}

TEST_F(CarefulPasting, APendingRestoreIsAwaitedSoTheUsersClipboardIsSaved)
{
    EXPECT_TRUE(pasteNow(u"一回目"_s));
    // Asserted, because the rest proves nothing unless the first paste left a restore pending.
    ASSERT_TRUE(paste.clipboardRestorePending());
    EXPECT_TRUE(pasteNow(u"二回目"_s)); // waits for the first restore before saving
    // Once the restore is done, the clipboard holds the user's copy rather than the first pasted
    // text. The second paste would have saved that text as the user's had it not waited.
    ASSERT_TRUE(test::runUntil([&] { return !paste.clipboardRestorePending(); }));
    EXPECT_EQ(clipboard.text(), u"ユーザーのコピー"_s);
}

} // namespace
