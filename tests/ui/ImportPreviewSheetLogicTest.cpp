/*
 * Tests the pure logic behind the vocabulary import preview sheet. `initialImportSelection`
 * chooses the first ticks. `presentImportSheet` turns a draft, a tick set, a filter, the current
 * vocabulary text and a busy flag into everything the sheet shows. `selectingVisibleImportRows`
 * and `deselectingVisibleImportRows` change the ticks for the rows the filter leaves visible.
 * Drafts come from `VocabularyImportDraft::fromFile`, where the user picks rows, or from
 * `installing` a pack, where nothing is picked. `importChange` is checked as the last step, which
 * yields no change when the result would be too large.
 */
#include "ui/vocabulary/ImportPreviewSheetLogic.h"
#include "support/QtPrinters.h"
#include "ui/vocabulary/VocabularySharingChanges.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using Item = VocabularyExchange::Item;
using F = VocabularyImportFilter;

namespace {

// Builds `count` distinct lines of the form `よみi=Ti`, joined by newlines with none at the end; for
// example, 2 gives `よみ0=T0\nよみ1=T1`. The result stands in as the current vocabulary text.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(u"よみ"_s + QString::number(i) + u"=T"_s + QString::number(i));
    return lines.join(u'\n');
}

// 798 entries leave room for two: N1 and N2 are added, N3 is over the limit.
struct Crowded {
    // With 798 entries already present against the 800 limit the tests assert, only two new words
    // fit.
    QString text = numberedLines(798);
    // Row indices in the draft follow the order of this list. Row 3 matches the existing `よみ0=T0`
    // line. Row 4 reuses the reading `よみ1` with another term, so it conflicts with `よみ1=T1`.
    VocabularyImportDraft draft = VocabularyImportDraft::fromFile(
        {u"名簿"_s, 1,
         {
             {{u"えぬいち"_s}, u"N1"_s},     // 0 add
             {{u"えぬに"_s}, u"N2"_s},       // 1 add
             {{u"えぬさん"_s}, u"N3"_s},     // 2 over the limit
             {{u"よみ0"_s}, u"T0"_s},        // 3 duplicate
             {{u"よみ1"_s}, u"Other"_s},     // 4 conflict
             {{u"から"_s}, u""_s},           // 5 invalid, no term
         }},
        text);
};

// Collects the status text of every presented row, in row order.
QStringList statuses(const ImportSheetPresentation& sheet)
{
    QStringList result;
    for (const ImportSheetRow& row : sheet.rows)
        result.append(row.status);
    return result;
}

// The first selection ticks only the new rows that fit: 798 + 2 = 800. Row 2 can be ticked but
// starts unticked.
TEST(ImportPreviewSheet, OpensWithTheRowsThatFitTicked)
{
    const Crowded crowded;
    const QSet<qsizetype> selected = initialImportSelection(crowded.draft);
    EXPECT_EQ(selected, (QSet<qsizetype>{0, 1}));

    const auto sheet = presentImportSheet(crowded.draft, selected, F::all, crowded.text, false);
    EXPECT_EQ(sheet.title, u"名簿"_s);
    EXPECT_EQ(sheet.countsLine, u"新規 2件 · 登録済み 1件 · 競合 1件 · 形式エラー 1件 · 上限超過 1件"_s);
    EXPECT_EQ(sheet.filters, (QList<F>{F::all, F::add, F::duplicate, F::conflict, F::invalid, F::overLimit}));
    EXPECT_TRUE(sheet.showsSelectionBar);
    EXPECT_EQ(sheet.selectionCountText, u"2件を選択"_s);
    EXPECT_EQ(sheet.addButtonTitle, u"2件を追加"_s);
    EXPECT_TRUE(sheet.addButtonEnabled);
    EXPECT_EQ(sheet.limitNote, std::nullopt);

    ASSERT_EQ(sheet.rows.size(), 6);
    // Only new and over-limit rows can be ticked. Duplicate, conflicting and invalid rows still
    // show a checkbox, but it is inert and the row is drawn at 0.7 opacity.
    const QList<bool> checkable{true, true, true, false, false, false};
    for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
        EXPECT_TRUE(sheet.rows[i].hasCheckbox);
        EXPECT_EQ(sheet.rows[i].checkable, checkable[i]) << i;
        EXPECT_EQ(sheet.rows[i].opacity, checkable[i] ? 1.0 : 0.7) << i;
    }
    EXPECT_EQ(sheet.rows[0].status, u"追加します。"_s);
    EXPECT_EQ(sheet.rows[0].statusColor, PaletteColor::accent);
    EXPECT_EQ(sheet.rows[2].status, u"追加しません。"_s); // selectable, not ticked
    EXPECT_EQ(sheet.rows[2].statusColor, PaletteColor::secondaryText);
    // A row whose term is empty shows a placeholder in place of the term.
    EXPECT_EQ(sheet.rows[5].term, u"（表記なし）"_s);
    EXPECT_EQ(sheet.rows[3].readings, u"よみ0"_s);
    EXPECT_EQ(sheet.rows[0].checkboxAccessibleName, u"N1を追加する"_s);
}

// Ticking rows 0, 1 and 2 would make 801 entries. The latest ticked row in draft order, row 2, is
// the one left out, so the button still adds 2. Once row 0 is unticked, rows 1 and 2 make exactly
// 800 and row 2 is added.
TEST(ImportPreviewSheet, TickingAnOverLimitRowTradesPlacesWithinTheLimit)
{
    const Crowded crowded;
    QSet<qsizetype> selected{0, 1, 2};
    auto sheet = presentImportSheet(crowded.draft, selected, F::all, crowded.text, false);
    EXPECT_EQ(sheet.limitNote, u"800件の上限を超える1件は追加しません。"_s);
    EXPECT_EQ(sheet.addButtonTitle, u"2件を追加"_s);
    EXPECT_EQ(sheet.rows[2].status, u"800件の上限を超えるため追加しません。"_s);

    selected.remove(0);
    sheet = presentImportSheet(crowded.draft, selected, F::all, crowded.text, false);
    EXPECT_EQ(sheet.limitNote, std::nullopt);
    EXPECT_EQ(sheet.addButtonTitle, u"2件を追加"_s);
    EXPECT_EQ(sheet.rows[0].status, u"追加しません。"_s);
    EXPECT_EQ(sheet.rows[2].status, u"追加します。"_s);
    EXPECT_EQ(sheet.rows[2].statusColor, PaletteColor::accent);
    // The counts line does not follow the ticks.
    EXPECT_EQ(sheet.countsLine, u"新規 2件 · 登録済み 1件 · 競合 1件 · 形式エラー 1件 · 上限超過 1件"_s);
    // What confirming hands back covers the ticked rows only.
    EXPECT_EQ(sheet.effectivePreview.additions,
              (QList<Item>{{{u"えぬに"_s}, u"N2"_s}, {{u"えぬさん"_s}, u"N3"_s}}));
    EXPECT_EQ(sheet.effectivePreview.source, crowded.text);
}

// The selection buttons look only at the rows the current filter shows, while the selection count
// covers the whole tick set.
TEST(ImportPreviewSheet, SelectionButtonsActOnTheVisibleRows)
{
    const Crowded crowded;
    const QSet<qsizetype> ticked{0, 1, 2};
    // Under "登録済み" nothing can be ticked, so neither button does anything.
    auto sheet = presentImportSheet(crowded.draft, ticked, F::duplicate, crowded.text, false);
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_FALSE(sheet.rows[0].checkable);
    EXPECT_FALSE(sheet.selectAllEnabled);
    EXPECT_FALSE(sheet.deselectEnabled);

    // "選択を解除" under "新規" leaves the ticked over-limit row ticked.
    const QSet<qsizetype> cleared = deselectingVisibleImportRows(crowded.draft, ticked, F::add);
    // Under the add filter only rows 0 and 1 are visible, because row 2 is filed under over-limit.
    // Deselecting therefore leaves row 2 ticked.
    EXPECT_EQ(cleared, QSet<qsizetype>{2});
    sheet = presentImportSheet(crowded.draft, cleared, F::add, crowded.text, false);
    EXPECT_EQ(sheet.selectionCountText, u"1件を選択"_s);
    // Select-all is enabled because visible rows 0 and 1 are unticked. Deselect is disabled
    // because no visible row is ticked.
    EXPECT_TRUE(sheet.selectAllEnabled);
    EXPECT_FALSE(sheet.deselectEnabled);

    // Selecting ticks every checkable visible row, including the over-limit one. The 800 limit is
    // applied later, when the sheet is presented.
    EXPECT_EQ(selectingVisibleImportRows(crowded.draft, {}, F::all), (QSet<qsizetype>{0, 1, 2}));
    EXPECT_EQ(selectingVisibleImportRows(crowded.draft, {}, F::overLimit), QSet<qsizetype>{2});
}

// With no invalid or over-limit rows, the counts line ends after the conflict count and only the
// all and add filters are offered. An item with no readings still counts as new, and its readings
// text is empty.
TEST(ImportPreviewSheet, AllNewOrNothingNew)
{
    const auto allNew = VocabularyImportDraft::fromFile({u"F"_s, 1, {{{u"あ"_s}, u"A"_s}, {{}, u"B"_s}}}, {});
    auto sheet = presentImportSheet(allNew, initialImportSelection(allNew), F::all, {}, false);
    EXPECT_EQ(sheet.countsLine, u"新規 2件 · 登録済み 0件 · 競合 0件"_s);
    EXPECT_EQ(sheet.filters, (QList<F>{F::all, F::add}));
    EXPECT_EQ(sheet.addButtonTitle, u"2件を追加"_s);
    EXPECT_EQ(sheet.rows[1].readings, QString());

    // The only item already appears as `あ=A` in the vocabulary. The add filter therefore shows no
    // rows, and the add button reads 0 and is disabled.
    const auto nothingNew = VocabularyImportDraft::fromFile({u"F"_s, 1, {{{u"あ"_s}, u"A"_s}}}, u"あ=A"_s);
    sheet = presentImportSheet(nothingNew, initialImportSelection(nothingNew), F::add, u"あ=A"_s, false);
    EXPECT_TRUE(sheet.rows.isEmpty());
    EXPECT_EQ(sheet.addButtonTitle, u"0件を追加"_s);
    EXPECT_FALSE(sheet.addButtonEnabled);
}

// In pack mode the sheet shows the plan without any choice. `あ=A` is a duplicate, `い=I` is added
// and `う`, having no term, is invalid. So 1 row is added and 2 are not, and the limit note reports
// the invalid and over-limit counts.
TEST(ImportPreviewSheet, PackModeShowsThePlanWithoutChoice)
{
    const OfficialPack pack{u"p"_s, u"P"_s, {u"Pの単語"_s, 1, {{{u"あ"_s}, u"A"_s}, {{u"い"_s}, u"I"_s}, {{u"う"_s}, u""_s}}}, 3};
    const auto draft = VocabularyImportDraft::installing(pack, u"あ=A"_s);
    const auto sheet = presentImportSheet(draft, initialImportSelection(draft), F::all, u"あ=A"_s, false);
    EXPECT_FALSE(sheet.showsSelectionBar);
    for (const ImportSheetRow& row : sheet.rows) {
        EXPECT_FALSE(row.hasCheckbox);
        EXPECT_EQ(row.opacity, 1.0);
    }
    EXPECT_EQ(statuses(sheet)[1], u"追加します。"_s);
    EXPECT_EQ(sheet.rows[1].statusColor, PaletteColor::accent);
    EXPECT_EQ(sheet.notAddedText, u"2件は追加しません"_s);
    EXPECT_EQ(sheet.limitNote, u"形式に問題あり 1件 · 上限超過 0件"_s);
    EXPECT_EQ(sheet.addButtonTitle, u"1件を追加"_s);
    // Pack mode hands back the draft's own preview unchanged, since there are no ticks to narrow
    // it.
    EXPECT_EQ(sheet.effectivePreview, draft.preview);
    EXPECT_EQ(sheet.help, u"登録済みの表記を優先します。競合や形式に問題がある単語は追加しません。オフにすると、単語は残したまま使わなくなります。"_s);
}

// A busy flag alone gives a waiting notice in text colour. When the vocabulary text also differs
// from the text the draft was built against (here by an appended line), the stale-dictionary
// warning replaces it. In both cases the add button is disabled.
TEST(ImportPreviewSheet, StaleTextWinsOverBusy)
{
    const Crowded crowded;
    const auto selected = initialImportSelection(crowded.draft);
    auto sheet = presentImportSheet(crowded.draft, selected, F::all, crowded.text, true);
    EXPECT_EQ(sheet.stateNotice, (SheetStateNotice{u"録音・処理が終わると追加できます。"_s, PaletteColor::text}));
    EXPECT_FALSE(sheet.addButtonEnabled);

    sheet = presentImportSheet(crowded.draft, selected, F::all, crowded.text + u"\nX"_s, true);
    EXPECT_EQ(sheet.stateNotice,
              (SheetStateNotice{u"辞書が更新されました。閉じてから、もう一度追加を開いてください。"_s, PaletteColor::warning}));
    EXPECT_FALSE(sheet.addButtonEnabled);
}

// A size check rejects imports that would push the vocabulary past `Vocabulary::maximumTextBytes`.
// The notice in file mode asks for fewer words, the pack notice does not, and `importChange`
// returns nothing whenever the notice is shown.
TEST(ImportPreviewSheet, AnImportThatWouldPassTheVocabularyLimitCannotBeAdded)
{
    // A vocabulary a few bytes under 1 MiB: one more word would take it past.
    const QString text = u"# "_s + QString(Vocabulary::maximumTextBytes - 21, u'x') + u"\nよみ=T"_s;
    // Row 0, `えぬいち=N1`, does not fit on its own. Row 1 has no readings and is small enough to fit.
    const auto draft = VocabularyImportDraft::fromFile({u"名簿"_s, 1, {{{u"えぬいち"_s}, u"N1"_s}, {{}, u"N2"_s}}}, text);
    const QSet<qsizetype> both = initialImportSelection(draft);
    const auto sheet = presentImportSheet(draft, both, F::all, text, false);
    EXPECT_EQ(sheet.stateNotice,
              (SheetStateNotice{u"追加すると辞書が上限の 1 MiB を超えるため、追加できません。追加する単語を減らしてください。"_s,
                                PaletteColor::warning}));
    EXPECT_FALSE(sheet.addButtonEnabled);
    EXPECT_EQ(importChange(draft, sheet.effectivePreview, text, {}), std::nullopt);

    // The short one alone fits.
    const auto fewer = presentImportSheet(draft, QSet<qsizetype>{1}, F::all, text, false);
    EXPECT_EQ(fewer.stateNotice, std::nullopt);
    EXPECT_TRUE(fewer.addButtonEnabled);
    EXPECT_TRUE(importChange(draft, fewer.effectivePreview, text, {}).has_value());

    // A pack that does not fit says so without asking to choose.
    const OfficialPack pack{u"p"_s, u"P"_s, {u"Pの単語"_s, 1, {{{u"えぬいち"_s}, u"N1"_s}, {{}, u"N2"_s}}}, 2};
    const auto installing = VocabularyImportDraft::installing(pack, text);
    const auto packSheet = presentImportSheet(installing, initialImportSelection(installing), F::all, text, false);
    EXPECT_EQ(packSheet.stateNotice,
              (SheetStateNotice{u"追加すると辞書が上限の 1 MiB を超えるため、追加できません。"_s, PaletteColor::warning}));
    EXPECT_FALSE(packSheet.addButtonEnabled);
    EXPECT_EQ(importChange(installing, packSheet.effectivePreview, text, {}), std::nullopt);
}

// An entry with 5000 readings is marked invalid with the 50-readings message, rather than added.
TEST(ImportPreviewSheet, AnEntryWithTooManyReadingsIsNotAdded)
{
    Item item{{}, u"Many"_s};
    for (int i = 0; i < 5000; ++i)
        item.aliases << u"よみ"_s + QString::number(i);
    const auto draft = VocabularyImportDraft::fromFile({u"名簿"_s, 1, {item}}, {});
    ASSERT_EQ(draft.preview.rows.size(), 1);
    EXPECT_EQ(draft.preview.rows[0].disposition, VocabularyExchange::Disposition::Invalid);
    EXPECT_EQ(draft.preview.rows[0].message, u"1つの単語に登録できる読みは50個までです。"_s);
}

} // namespace
