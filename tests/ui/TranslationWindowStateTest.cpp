/*
 * Checks that TranslationWindowState::of turns a hand-built TranslationWindowSnapshot into what
 * the translation window shows: progress, source, result content, copy, export and cancel buttons,
 * status and badge colours, caption, history list, glossary tip and source link. Most snapshots
 * come from withSource and are changed one field at a time, so each case differs from the next by
 * one flag. Each check streams a case name or address so a failure names its situation. The file
 * also checks TranslationResultHeight's bounds and the press sequence of the
 * TranslationModelPreparation button.
 */
#include "ui/translation/TranslationWindowState.h"
#include "support/QtPrinters.h"
#include "ui/settings/TranslationModelPreparation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

using Content = TranslationResultContent;

// Expected hint for a window with nothing translated yet; resultHint must match it character for
// character.
const QString idleHint = u"英文を選択して「日本語に翻訳して」と話すと、ここに訳文が表示されます。"_s;
// Expected hint after a failure with no source. The two literals are joined at compile time into
// one string, so the join point adds no space.
const QString pasteHint = u"英文をコピーして「クリップボードの英文を翻訳」を押すか、"
                          "上の「翻訳する英文」の欄に貼り付けて「翻訳する」を押すと翻訳できます。"_s;

// Builds a snapshot that already has a source text and a source label, with the paste box off.
// Only the phase and the translated text vary; an empty translation stands for a run still going,
// or for one that failed before any text arrived.
TranslationWindowSnapshot withSource(VoicePhase phase, const QString& translation)
{
    TranslationWindowSnapshot s;
    s.phase = phase;
    s.translationSource = u"Hello."_s;
    s.translationText = translation;
    s.translationSourceLabel = u"Safariで選択した英文"_s;
    s.showsPasteBox = false;
    return s;
}

TEST(TranslationWindowState, Situations)
{
    // One row of expected outputs. The copy field stands for both copyEnabled and exportEnabled,
    // which the loop expects to agree in every case.
    struct Expect {
        bool progress;
        bool source;
        Content result;
        bool copy;
        bool cancelShown;
        bool cancelEnabled;
        PaletteColor status;
    };
    TranslationWindowSnapshot nothingYet;
    // cancelling is a copy of translating that differs only in isCancelling, so the table can show
    // that cancel stays visible but is disabled.
    TranslationWindowSnapshot translating = withSource(VoicePhase::translating, {});
    TranslationWindowSnapshot cancelling = translating;
    cancelling.isCancelling = true;
    TranslationWindowSnapshot done = withSource(VoicePhase::idle, u"こんにちは。"_s);
    // The two failures with a source differ only in whether some translated text arrived; copy is
    // expected only for the one with partial text, and both keep the source and the warning
    // colour.
    TranslationWindowSnapshot failedWithSource = withSource(VoicePhase::idle, {});
    failedWithSource.translationFailed = true;
    TranslationWindowSnapshot failedWithPartialText = withSource(VoicePhase::idle, u"途中"_s);
    failedWithPartialText.translationFailed = true;
    // A failure with no source at all hides the source and shows the paste hint instead of a
    // translation.
    TranslationWindowSnapshot failedWithoutSource;
    failedWithoutSource.translationFailed = true;
    failedWithoutSource.translationFailedWithoutSource = true;

    struct Case {
        const char* name;
        TranslationWindowSnapshot snapshot;
        Expect expect;
    };
    // Read each row as progress, source, result, copy, cancel shown, cancel enabled, status
    // colour. For example, done expects no progress, the source shown, copy on and cancel hidden.
    // translating expects progress and an enabled cancel, with copy off because its translation is
    // still empty.
    const std::vector<Case> cases{
        {"nothing yet", nothingYet, {false, false, Content::idleHint, false, false, false, PaletteColor::secondaryText}},
        {"translating", translating,
            {true, true, Content::translation, false, true, true, PaletteColor::secondaryText}},
        {"cancelling", cancelling, {true, true, Content::translation, false, true, false, PaletteColor::secondaryText}},
        {"done", done, {false, true, Content::translation, true, false, false, PaletteColor::secondaryText}},
        {"failed with a source", failedWithSource,
            {false, true, Content::translation, false, false, false, PaletteColor::warning}},
        {"failed with some text", failedWithPartialText,
            {false, true, Content::translation, true, false, false, PaletteColor::warning}},
        {"failed without a source", failedWithoutSource,
            {false, false, Content::pasteHint, false, false, false, PaletteColor::warning}},
    };
    for (const Case& c : cases) {
        const TranslationWindowState state = TranslationWindowState::of(c.snapshot);
        EXPECT_EQ(state.showsProgress, c.expect.progress) << c.name;
        EXPECT_EQ(state.showsSource, c.expect.source) << c.name;
        EXPECT_EQ(state.result, c.expect.result) << c.name;
        EXPECT_EQ(state.copyEnabled, c.expect.copy) << c.name;
        EXPECT_EQ(state.exportEnabled, c.expect.copy) << c.name;
        EXPECT_EQ(state.showsCancel, c.expect.cancelShown) << c.name;
        EXPECT_EQ(state.cancelEnabled, c.expect.cancelEnabled) << c.name;
        EXPECT_EQ(state.statusColor, c.expect.status) << c.name;
    }
    // Hint and label texts are checked only for the cases whose content shows them.
    EXPECT_EQ(TranslationWindowState::of(nothingYet).resultHint, idleHint);
    EXPECT_EQ(TranslationWindowState::of(failedWithoutSource).resultHint, pasteHint);
    EXPECT_EQ(TranslationWindowState::of(done).sourceLabel, u"Safariで選択した英文"_s);
}

// Where nothing can be translated, what promised a translation gives the reason; what
// was already translated (a history record, a failure with its source) shows as before.
TEST(TranslationWindowState, WhereTranslationCannotRun)
{
    // The reason the window is expected to show wherever translation cannot run on this machine.
    const QString reason = u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s;
    TranslationWindowSnapshot resting;
    resting.translationStatus = u"英文を選択して Ctrl+Alt+T を押すか、「日本語に翻訳して」と話してください。"_s;
    TranslationWindowSnapshot missed;
    missed.translationFailed = true;
    missed.translationFailedWithoutSource = true;
    missed.translationStatus = u"選択した英文を取得できませんでした。"_s;
    TranslationWindowSnapshot record = withSource(VoicePhase::idle, u"こんにちは。"_s);
    record.translationStatus = u"履歴の翻訳を表示しています。"_s;
    struct Case {
        TranslationWindowSnapshot snapshot;
        Content result;
        QString hint, status;
    };
    // translationUnavailable is set inside the loop, so the rows differ only in what else the
    // snapshot holds. The resting and missed snapshots switch to unavailable content with the
    // reason as hint, and resting also drops its status. A snapshot with a finished translation
    // keeps showing it along with its status.
    const Case cases[] = {
        {resting, Content::unavailable, reason, {}},
        {missed, Content::unavailable, reason, missed.translationStatus},
        {record, Content::translation, {}, record.translationStatus},
    };
    // The case is taken by value so the loop can set the flag on a copy and leave the table
    // unchanged.
    for (Case c : cases) {
        c.snapshot.translationUnavailable = true;
        const TranslationWindowState state = TranslationWindowState::of(c.snapshot);
        EXPECT_EQ(state.result, c.result) << c.snapshot.translationStatus.toStdString();
        EXPECT_EQ(state.resultHint, c.hint);
        EXPECT_EQ(state.status, c.status);
        // Every case carries the same warning badge, whatever content it shows.
        EXPECT_EQ(state.badge, translationUnavailableBadge);
        EXPECT_EQ(state.badgeColor, PaletteColor::warning);
        EXPECT_EQ(state.copyEnabled, c.result == Content::translation);
    }
    // resting in the table is a separate copy that never got the flag set, so this checks the
    // badge shown while translation can run.
    EXPECT_EQ(TranslationWindowState::of(resting).badge, u"このコンピューターで翻訳"_s);
}

TEST(TranslationWindowState, SourceLinkOnlyForWebPages)
{
    struct Case {
        const char16_t* title;
        const char16_t* address;
        std::optional<QString> linkTitle; // none: no link
    };
    // Only http and https addresses give a link. A web address with an empty title falls back to a
    // generic link title, and empty, non-URL, script and file addresses give no link.
    const Case cases[] = {
        {u"記事", u"https://example.com/a", u"記事"_s},
        {u"", u"http://example.com/", u"ページを開く"_s},
        {u"記事", u"", std::nullopt},
        {u"記事", u"not a url", std::nullopt},
        {u"記事", u"javascript:alert(1)", std::nullopt},
        {u"記事", u"file:///etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        TranslationWindowSnapshot s = withSource(VoicePhase::idle, u"訳"_s);
        s.translationPageTitle = QString::fromUtf16(c.title);
        s.translationPageURL = QString::fromUtf16(c.address);
        const TranslationWindowState state = TranslationWindowState::of(s);
        EXPECT_EQ(state.sourceLink.has_value(), c.linkTitle.has_value()) << s.translationPageURL.toStdString();
        if (c.linkTitle) {
            EXPECT_EQ(state.sourceLinkTitle, *c.linkTitle);
            // The link is expected to keep the address exactly as it was given.
            EXPECT_EQ(state.sourceLink->toString(), s.translationPageURL);
        }
    }
}

TEST(TranslationWindowState, CaptionHistoryAndResultHeight)
{
    TranslationWindowSnapshot s;
    // A default snapshot keeps history, so the caption mentions the history and the list is shown;
    // turning keeping off changes the caption and hides the list.
    EXPECT_EQ(TranslationWindowState::of(s).caption, u"元の英文を書き換えません。翻訳は履歴に残ります（設定で切れます）。"_s);
    EXPECT_TRUE(TranslationWindowState::of(s).showsHistoryList);
    s.keepsTranslationHistory = false;
    EXPECT_EQ(TranslationWindowState::of(s).caption, u"元の英文を書き換えません。翻訳表示を閉じると消えます。"_s);
    EXPECT_FALSE(TranslationWindowState::of(s).showsHistoryList);

    // The glossary tip is still expected after history keeping is turned off.
    EXPECT_TRUE(TranslationWindowState::of(s).showsGlossaryTip);

    // maximum is 45% of the given height with a floor of 180. 300 gives 135, which the floor
    // raises to 180; 1000 gives 450; 0 also falls to the floor.
    EXPECT_EQ(TranslationResultHeight::maximum(300), 180); // 135 is below the floor
    EXPECT_EQ(TranslationResultHeight::maximum(1000), 450);
    EXPECT_EQ(TranslationResultHeight::maximum(0), 180);
    EXPECT_EQ(TranslationResultHeight::minimum, 120);
}

// Where nothing can be translated, nothing promises what a next translation does: no
// caption, no glossary tip, and a history list only with records kept from before.
TEST(TranslationWindowState, WhereTranslationCannotRunNothingPromisesTheNextTranslation)
{
    struct Case {
        bool keeps;
        bool hasHistory;
        bool historyList;
    };
    // Rows are keeps, has history, and expected list. The list shows only when history is both
    // kept and already present; keeping alone is not enough while translation is unavailable.
    const Case cases[] = {
        {true, false, false},
        {true, true, true},
        {false, true, false},
        {false, false, false},
    };
    for (const Case& c : cases) {
        TranslationWindowSnapshot s;
        s.translationUnavailable = true;
        s.keepsTranslationHistory = c.keeps;
        s.hasTranslationHistory = c.hasHistory;
        const TranslationWindowState state = TranslationWindowState::of(s);
        EXPECT_EQ(state.showsHistoryList, c.historyList) << c.keeps << c.hasHistory;
        EXPECT_EQ(state.caption, QString()) << c.keeps << c.hasHistory;
        EXPECT_FALSE(state.showsGlossaryTip);
    }
}

// The first press returns configure and disables the button, and a second press meanwhile returns
// none. After finish the button is enabled again, and the next press returns invalidate instead of
// configuring anew.
TEST(TranslationModelPreparation, ConfiguresOnceThenInvalidates)
{
    TranslationModelPreparation preparation;
    EXPECT_EQ(preparation.buttonTitle(), u"翻訳モデルを準備"_s);
    EXPECT_EQ(preparation.press(), TranslationModelPreparation::Step::configure);
    EXPECT_EQ(preparation.buttonTitle(), u"翻訳モデルを準備中…"_s);
    EXPECT_FALSE(preparation.buttonEnabled());
    EXPECT_EQ(preparation.press(), TranslationModelPreparation::Step::none); // one at a time
    preparation.finish();
    EXPECT_TRUE(preparation.buttonEnabled());
    EXPECT_EQ(preparation.press(), TranslationModelPreparation::Step::invalidate);
}

} // namespace
