/*
 * Tests captureSelectedText against FakeAccessibility and FakeWorkspace. SetUp builds a tree of
 * app, window, web area, section and link, with focus on the link and the selection on the
 * section. Capture climbs from the focused element to the ancestor that holds a selection. It
 * checks the range length against the text, rereads to confirm, and adds the window title and page
 * address. Time comes from the fixture's now, which onRead hooks move forward. An error means the
 * selection is too long, changed, timed out or not trusted. An empty optional means nothing usable
 * was found.
 */
#include "integration/SelectedTextCapture.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::AccessibleRange;
using platform::AccessibleRole;

namespace {

// The frontmost app and the focus both use this pid, so capture accepts the focus as belonging to
// the frontmost app.
constexpr qint32 browserPid = 7;

class SelectedTextTest : public testing::Test {
public:
    // The whole tree and both fakes are rebuilt, so tests that call SetUp again inside a loop
    // start from the same state.
    void SetUp() override
    {
        ax = platform::FakeAccessibility{};
        workspace = platform::FakeWorkspace{};
        workspace.frontmost = platform::RunningApplication{browserPid, u"org.mozilla.firefox"_s, u"Firefox"_s, {}};
        ax.add(u"app"_s, {.role = AccessibleRole::application});
        ax.add(u"window"_s, {.role = AccessibleRole::window, .parent = u"app"_s,
                              .title = u"Inbox — Mozilla Firefox"_s});
        ax.add(u"document"_s, {.role = AccessibleRole::webArea, .parent = u"window"_s,
                                .url = QUrl(u"https://mail.example.com/inbox"_s)});
        ax.add(u"section"_s, {.role = AccessibleRole::other, .parent = u"document"_s,
                               .selectedRange = AccessibleRange{4, 11}, .selectedText = u"Hello there"_s});
        ax.add(u"link"_s, {.role = AccessibleRole::other, .parent = u"section"_s});
        ax.setFocus(browserPid, u"link"_s, u"window"_s);
        now = core::Clock::TimePoint{};
    }

    SelectedTextCapture capture()
    {
        // The clock reads now on each call, so hooks that advance now shrink the budget capture
        // sees.
        return captureSelectedText(ax, workspace, [this] { return now; });
    }

    platform::FakeAccessibility ax;
    platform::FakeWorkspace workspace;
    core::Clock::TimePoint now;
};

// The title loses its browser ending, and the address comes from the web area's url. The identity
// records the section and its range.
TEST_F(SelectedTextTest, AncestorSelectionWithPageAddress)
{
    const auto result = capture();
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->has_value());
    const SelectedTextSnapshot& snapshot = **result;
    EXPECT_EQ(snapshot.text, u"Hello there"_s);
    EXPECT_EQ(snapshot.appName, u"Firefox"_s);
    EXPECT_EQ(snapshot.pid, browserPid);
    EXPECT_EQ(snapshot.windowTitle, u"Inbox"_s);
    EXPECT_EQ(snapshot.pageURL, u"https://mail.example.com/inbox"_s);
    ASSERT_TRUE(snapshot.identity);
    EXPECT_EQ(snapshot.identity->element, ax.element(u"section"_s));
    EXPECT_EQ(snapshot.identity->range, (AccessibleRange{4, 11}));
    for (const core::Duration timeout : ax.timeouts)
        EXPECT_LE(timeout, core::seconds(0.04));
    // Finding the focus may take many messages: the search as a whole has what is left
    // of the read's time.
    ASSERT_EQ(ax.searchTimeouts.size(), 4);
    // The first search gets the full 0.25 s budget, and every later one still gets more than a
    // single read's 0.04 s.
    EXPECT_EQ(ax.searchTimeouts.front(), core::seconds(0.25));
    for (const core::Duration timeout : ax.searchTimeouts)
        EXPECT_GT(timeout, core::seconds(0.04));
}

// A zero-length range in a text field is a caret. It ends the climb, so the section's selection is
// never read.
TEST_F(SelectedTextTest, CaretInTextFieldEndsTheSearch)
{
    ax.add(u"field"_s, {.role = AccessibleRole::textField, .parent = u"section"_s, .value = u"abc"_s,
                         .selectedRange = AccessibleRange{1, 0}});
    ax.setFocus(browserPid, u"field"_s, u"window"_s);
    const auto result = capture();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_FALSE(ax.reads.contains(u"selectedText@section"_s));
}

// An empty stringForRange makes capture cut the field's value by the range: offset 4, length 3 of
// "abc def" gives "def".
TEST_F(SelectedTextTest, TextFieldSelectionFromItsValue)
{
    ax.add(u"field"_s, {.role = AccessibleRole::textArea, .parent = u"section"_s, .value = u"abc def"_s,
                         .selectedRange = AccessibleRange{4, 3}, .stringForRange = u""_s});
    ax.setFocus(browserPid, u"field"_s, u"window"_s);
    const auto result = capture();
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->text, u"def"_s);
}

TEST_F(SelectedTextTest, LengthLimit)
{
    const QString limit = QString(maximumSelectionLength, QChar(u'a'));
    ax.node(u"section"_s).selectedRange = AccessibleRange{0, limit.size()};
    ax.node(u"section"_s).selectedText = limit;
    auto result = capture();
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->text.size(), maximumSelectionLength);

    ax.node(u"section"_s).selectedRange = AccessibleRange{0, limit.size() + 1};
    ax.node(u"section"_s).selectedText = limit + u"a"_s;
    result = capture();
    ASSERT_FALSE(result);
    // One unit past the limit gives tooLong. Its description shows the limit of 60000.
    EXPECT_EQ(result.error(), SelectedTextCaptureError::tooLong(60000));
    EXPECT_EQ(result.error().description(), u"選択した文章が長すぎます。60000文字以内を選択してください。"_s);
}

// Each case starts from a fresh tree and breaks one condition. Capture must still succeed, but
// with no snapshot.
TEST_F(SelectedTextTest, NothingUsableGivesNoSnapshotAndNoError)
{
    struct Case {
        const char* why;
        std::function<void(SelectedTextTest&)> arrange;
    };
    const std::vector<Case> cases{
        {"blank selection", [](auto& t) { t.ax.node(u"section"_s).selectedText = u" \n\t "_s; t.ax.node(u"section"_s).selectedRange = AccessibleRange{0, 4}; }},
        {"range and text disagree", [](auto& t) { t.ax.node(u"section"_s).selectedRange = AccessibleRange{4, 12}; }},
        {"discontiguous", [](auto& t) { t.ax.node(u"section"_s).selectedRangeCount = 2; }},
        {"password manager", [](auto& t) { t.workspace.frontmost->localizedName = u"1Password 8"_s; }},
        {"Parlo frontmost", [](auto& t) { t.workspace.frontmost->pid = t.workspace.ownPid; }},
        {"inside a secure field", [](auto& t) { t.ax.node(u"section"_s).role = AccessibleRole::secureTextField; }},
        {"no focused element", [](auto& t) { t.ax.setFocus(browserPid, {}); }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange(*this);
        const auto result = capture();
        ASSERT_TRUE(result) << c.why;
        EXPECT_FALSE(result->has_value()) << c.why;
    }
}

TEST_F(SelectedTextTest, MismatchedTextDoesNotTryTheRange)
{
    ax.node(u"section"_s).selectedText = u"Hello"_s; // 5 units, range of 11
    const auto result = capture();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    // A length mismatch ends the capture without falling back to a range read.
    EXPECT_FALSE(ax.reads.contains(u"stringForRange@section"_s));
}

// With no range or selectedText, the text read across elements is used with its U+FFFC object
// marks removed. Such an identity carries no range.
TEST_F(SelectedTextTest, TextAcrossElementsLosesObjectMarks)
{
    ax.node(u"section"_s).selectedRange.reset();
    ax.node(u"section"_s).selectedText.reset();
    ax.node(u"section"_s).selectedTextAcrossElements = u"Hello \uFFFCthere"_s;
    const auto result = capture();
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->text, u"Hello there"_s);
    EXPECT_FALSE((*result)->identity->range);
}

TEST_F(SelectedTextTest, ChangedBetweenReadings)
{
    int textReads = 0;
    ax.onRead = [&](const QString& attribute) {
        // The third selectedText read is the confirming reread. A different text there gives
        // selectionChanged.
        if (attribute == u"selectedText" && ++textReads == 3) // link, section, then the confirmation
            ax.node(u"section"_s).selectedText = u"Hello thera"_s;
    };
    auto result = capture();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SelectedTextCaptureError::selectionChanged());

    SetUp();
    int windowReads = 0;
    ax.add(u"other window"_s, {.role = AccessibleRole::window});
    ax.onRead = [&](const QString& attribute) {
        // The second focusedWindow read is the confirming one, so a different window there also
        // counts as a change.
        if (attribute == u"focusedWindow" && ++windowReads == 2)
            ax.setFocus(browserPid, u"link"_s, u"other window"_s);
    };
    result = capture();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SelectedTextCaptureError::selectionChanged());
}

TEST_F(SelectedTextTest, BudgetAndUnansweredReads)
{
    // Every read takes 60 ms: the 0.25 s budget runs out before the confirmation ends.
    ax.onRead = [&](const QString&) { now += std::chrono::milliseconds(60); };
    auto result = capture();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SelectedTextCaptureError::timedOut());

    SetUp();
    // A stalled attribute never answers, so that read runs out of time.
    ax.node(u"section"_s).stalled.insert(u"selectedText"_s);
    result = capture();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SelectedTextCaptureError::timedOut());

    SetUp();
    // An untrusted accessibility client gives notTrusted.
    ax.trusted = false;
    result = capture();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SelectedTextCaptureError::notTrusted());
}

TEST_F(SelectedTextTest, TitleAndAddressReadsNeverFail)
{
    // Stalled title and url reads give empty strings, and the capture still succeeds.
    ax.node(u"window"_s).stalled.insert(u"title"_s);
    ax.node(u"document"_s).stalled.insert(u"url"_s);
    auto result = capture();
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->windowTitle, QString());
    EXPECT_EQ((*result)->pageURL, QString());

    SetUp();
    // A file address is never reported, even when the window's document attribute holds it too.
    ax.node(u"document"_s).url = QUrl(u"file:///home/me/page.html"_s);
    ax.node(u"window"_s).document = u"file:///home/me/page.html"_s;
    EXPECT_EQ((*capture())->pageURL, QString());
    ax.node(u"window"_s).document = u"https://example.com/a"_s;
    EXPECT_EQ((*capture())->pageURL, u"https://example.com/a"_s);
}

// A trailing browser name is removed with its separator and any status parts before it, so the
// memory notice reduces to "Mail". A browser name that is not a separated ending stays, and
// surrounding spaces are trimmed.
TEST(WindowTitles, BrowserEndingsGo)
{
    EXPECT_EQ(cleanWindowTitle(u"受信トレイ - Google Chrome"_s), u"受信トレイ"_s);
    EXPECT_EQ(cleanWindowTitle(u"Docs — Safari"_s), u"Docs"_s);
    EXPECT_EQ(cleanWindowTitle(u"Mail - High memory usage - 1.2 GB - Google Chrome"_s), u"Mail"_s);
    EXPECT_EQ(cleanWindowTitle(u"  Notes  "_s), u"Notes"_s);
    EXPECT_EQ(cleanWindowTitle(u"Safari tips"_s), u"Safari tips"_s);
}

} // namespace
