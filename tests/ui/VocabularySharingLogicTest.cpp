/*
 * Tests the pure logic behind vocabulary sharing. It covers turning import drafts, pack
 * replacements and pack removals into dictionary changes, and the texts and rows shown by the pack
 * list, the replacement sheet and the removal panel. Each draft is applied against the dictionary
 * text and pack ledger it was planned from. When either of these differs, the apply functions
 * return no change and the presenters report a stale plan. Several pack names contain %1 or %2,
 * and the expected messages keep them verbatim.
 */
#include "support/QtPrinters.h"
#include "ui/vocabulary/PackRemovalPanelLogic.h"
#include "ui/vocabulary/PackReplacementSheetLogic.h"
#include "ui/vocabulary/TopicPackListLogic.h"
#include "ui/vocabulary/VocabularySharingChanges.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using Item = VocabularyExchange::Item;
using Kind = DictionaryPacks::Replacement::Kind;

namespace {

// A pack of our own (not in the built-in table); its display name may hold
// placeholders, which no message may expand.
OfficialPack smallPack(const QString& id, const QString& name, QList<Item> entries)
{
    // The count is taken before entries is moved into the package. The id fills the first two
    // fields, and the version is 1.
    const qsizetype count = entries.size();
    return {id, id, {name, 1, std::move(entries)}, count};
}

const Item itemA{{u"あ"_s}, u"A"_s};
const Item itemB{{u"び"_s}, u"B"_s};
// Item holds readings, then the term. itemC has no readings, so in dictionary text it is the bare
// line "C".
const Item itemC{{}, u"C"_s};

// --- Applying plans --------------------------------------------------------------------

TEST(SharingChanges, FileImportAddsTheTickedRowsAndRecordsThem)
{
    const QString text = u"あ=A"_s;
    // The file lists B, then A, then C, and the dictionary already holds あ=A.
    const VocabularyExchange::Package package{u"%2の%1名簿"_s, 1, {itemB, itemA, itemC}};
    const auto draft = VocabularyImportDraft::fromFile(package, text);
    EXPECT_EQ(draft.pack, std::nullopt);
    // Ticking only index 0 adds just B's line; A and C are left out.
    const auto returned = buildImportPreview(package, draft.preview.source, QSet<qsizetype>{0});

    DictionaryPackLedger packs;
    // The ledger already records B as imported, and recording B again still leaves one copy.
    packs.imported = {itemB};
    const auto change = importChange(draft, returned, text, packs);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->text, u"あ=A\nび=B"_s);
    EXPECT_EQ(change->packs.imported, QList<Item>{itemB}); // the first of equal items stays
    EXPECT_EQ(change->label, u"「%2の%1名簿」からの追加"_s);
    EXPECT_EQ(change->notice, u"「%2の%1名簿」から1件追加しました。"_s);

    // Text that differs from the text the draft was made over, even by a trailing newline, yields
    // no change.
    EXPECT_EQ(importChange(draft, returned, text + u"\n"_s, packs), std::nullopt);
}

TEST(SharingChanges, PackInstallIsPlannedAgainIgnoringTheTicks)
{
    const OfficialPack pack = smallPack(u"p"_s, u"%1パック"_s, {itemA, itemB, itemC});
    const QString text = u"あ=A"_s;
    const auto draft = VocabularyImportDraft::installing(pack, text);
    EXPECT_EQ(draft.package, pack.package);
    // Nothing is ticked, yet B and C are still added, because an install is planned again from the
    // pack. The notice counts 2 because A is already in the text.
    const auto nothingTicked = buildImportPreview(pack.package, text, QSet<qsizetype>{});

    const auto change = importChange(draft, nothingTicked, text, {});
    ASSERT_TRUE(change);
    EXPECT_EQ(change->text, u"あ=A\nび=B\nC"_s);
    EXPECT_TRUE(change->packs.packs.contains(u"p"_s));
    EXPECT_EQ(change->label, u"「%1パック」の追加"_s);
    EXPECT_EQ(change->notice, u"「%1パック」から2語を追加しました。"_s);
}

TEST(SharingChanges, ReplacementAppliesOnlyOverTheSameTextAndLedger)
{
    const OfficialPack& basic = *OfficialVocabularyPacks::pack(u"basic"_s);
    // The pack is installed into empty text and an empty ledger. Marking it as version 1 and
    // deleting its first row means replacing it re-adds one word at the next version.
    const auto installation = DictionaryPacks::install(basic, {}, {});
    // Installed at version 1, and one of its lines deleted since.
    DictionaryPackLedger packs = installation.ledger;
    packs.packs[u"basic"_s].version = 1;
    VocabularyDocument document(installation.text);
    const QString text = document.applyingRowEdits({{document.rows.first().id, std::nullopt}});

    const auto draft = PackReplacementDraft::planning(basic, text, packs);
    ASSERT_TRUE(draft);
    const auto change = replacementChange(*draft, text, packs);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->label, u"「基本・よく使うアプリ」の置き換え"_s);
    EXPECT_EQ(change->notice, u"「基本・よく使うアプリ」を第2版にしました（追加1語・更新0語・削除0語）。"_s);
    EXPECT_EQ(change->text, draft->replacement.text);

    DictionaryPackLedger switchedOff = packs;
    switchedOff.packs[u"basic"_s].enabled = false;
    // Switching the pack off changes the ledger, so the same draft no longer applies.
    EXPECT_EQ(replacementChange(*draft, text, switchedOff), std::nullopt);
    // A pack that is not in the ledger cannot be planned for replacement.
    EXPECT_EQ(PackReplacementDraft::planning(smallPack(u"p"_s, u"P"_s, {}), text, packs), std::nullopt);
}

TEST(SharingChanges, RemovalReportsWordsGoneOrThePackDroppedOrAStalePlan)
{
    const OfficialPack p = smallPack(u"p"_s, u"P%2"_s, {itemA, itemB});
    const OfficialPack q = smallPack(u"q"_s, u"Q"_s, {itemB});
    // p and then q are installed into empty text, so B belongs to both packs.
    auto [text, packs] = [&] {
        const auto first = DictionaryPacks::install(p, {}, {});
        const auto second = DictionaryPacks::install(q, first.text, first.ledger);
        return std::pair{second.text, second.ledger};
    }();

    const auto removingP = PackRemovalDraft::planning(p, text, packs);
    // Removing p deletes only A, because q still holds B. p also leaves the ledger.
    const RemovalOutcome removed = removalOutcome(removingP, text, packs);
    ASSERT_TRUE(removed.change);
    EXPECT_EQ(removed.change->text, u"び=B"_s);
    EXPECT_FALSE(removed.change->packs.packs.contains(u"p"_s));
    EXPECT_EQ(removed.change->label, u"「P%2」の削除"_s);
    EXPECT_EQ(removed.notice, u"「P%2」の1語を削除しました。"_s);
    EXPECT_EQ(presentPackRemoval(removingP).notes,
              u"自分で追加・編集した単語は残ります。ほかのパックと共通の1語は残ります。削除の直後なら取り消せます。"_s);

    const auto removingQ = PackRemovalDraft::planning(q, text, packs);
    // q's only word is shared with p, so nothing is deleted and the notice reports only that the
    // pack was dropped.
    EXPECT_EQ(removalOutcome(removingQ, text, packs).notice, u"「Q」を外しました。"_s);

    // A text changed after planning gives no change and a notice asking the user to choose the
    // action again.
    const RemovalOutcome stale = removalOutcome(removingP, text + u"\nX"_s, packs);
    EXPECT_EQ(stale.change, std::nullopt);
    EXPECT_EQ(stale.notice, u"辞書が更新されました。もう一度「このパックの単語を削除…」を選んでください。"_s);
}

TEST(SharingChanges, NoticeAndUndoTexts)
{
    EXPECT_EQ(SharingTexts::undoButtonTitle(u"「%1」の追加"_s), u"「%1」の追加を取り消す"_s);
    EXPECT_EQ(SharingTexts::undoneNotice(u"「X」の削除"_s), u"「X」の削除の前に戻しました。"_s);
    EXPECT_EQ(SharingTexts::exportedNotice(3), u"選んだ3件をファイルに書き出しました。"_s);
    EXPECT_EQ(SharingTexts::packSwitchedNotice(u"P"_s, true), u"「P」をオンにしました。"_s);
    EXPECT_EQ(SharingTexts::packSwitchedNotice(u"P"_s, false), u"「P」をオフにしました。単語は辞書に残しています。"_s);
    // A text of only comments and blank lines has nothing to export.
    EXPECT_FALSE(canExportDictionary(u"# only a comment\n\n   \n"_s));
    EXPECT_TRUE(canExportDictionary(u"# c\nA"_s));
    // The bare term and the reading=term line both count as entries; the comment does not.
    EXPECT_EQ(VocabularyExportDraft::fromDictionary(u"# c\nA\nあ=B"_s).entries.size(), 2);
}

// --- The topic pack list ---------------------------------------------------------------

TEST(TopicPackList, StatusTexts)
{
    const QList<Item> three{itemA, itemB, itemC};
    // Each case pairs the on or off state and the number of words kept off with the expected
    // status for a three-word pack. For example, 2 kept off means one word is shared and still in
    // use.
    const struct {
        bool enabled;
        qsizetype keptOff;
        QString text;
    } cases[] = {
        {true, 0, u"3語を使用中"_s},
        {false, 3, u"オフ・3語を辞書に残しています"_s},
        {false, 2, u"オフ・2語を使っていません（ほかのパックと共通の1語は使用中）"_s},
        {false, 0, u"オフ・3語ともほかのパックで使用中"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packStatusText({1, c.enabled, three}, c.keptOff), c.text);
}

TEST(TopicPackList, CountsDistinctEntriesOfSwitchedOffLines)
{
    DictionaryPackLedger packs;
    packs.packs.insert(u"p"_s, {1, false, {itemA, itemB, itemC}});
    packs.packs.insert(u"q"_s, {1, true, {itemB}});
    // p is off with A, B and C, and B also belongs to q, which is on. So p counts 2 (A and C), and
    // q, being on, has no entry.
    const auto counts = disabledCountsByPack(u"あ=A\nび=B\nC"_s, packs);
    EXPECT_EQ(counts.value(u"p"_s), 2);
    EXPECT_FALSE(counts.contains(u"q"_s));
    EXPECT_EQ(packStatusText(packs.packs[u"p"_s], counts.value(u"p"_s)),
              u"オフ・2語を使っていません（ほかのパックと共通の1語は使用中）"_s);

    // A ledger that lists an entry twice, over a text that holds its line twice: one
    // word, all of it off (not "1 off, 1 shared").
    DictionaryPackLedger doubled;
    doubled.packs.insert(u"p"_s, {1, false, {itemA, itemA}});
    // Duplicates collapse: the count is of distinct entries, so this is one word, all of it off.
    const auto doubledCounts = disabledCountsByPack(u"あ=A\nあ=A"_s, doubled);
    EXPECT_EQ(packStatusText(doubled.packs[u"p"_s], doubledCounts.value(u"p"_s)), u"オフ・1語を辞書に残しています"_s);
    EXPECT_TRUE(disabledCountsByPack(u"あ=A"_s, {}).isEmpty());
}

TEST(TopicPackList, RowsFollowTheInstallState)
{
    // Uses indexes 0, 1 and 3 of the built-in table. There is one row per pack, in table order.
    const auto& table = OfficialVocabularyPacks::all();
    const OfficialPack& basic = table[0];
    const OfficialPack& youtube = table[1];
    const OfficialPack& development = table[3];
    DictionaryPackLedger packs;
    // basic is off at its current version, so it gets no update note. The second pack is on at
    // version 1, below its table version, so it gets one.
    packs.packs.insert(basic.id, {basic.package.version, false, {itemA}});
    packs.packs.insert(youtube.id, {1, true, {itemB}});

    const QList<TopicPackRow> rows = topicPackRows(u"あ=A\nび=B"_s, packs);
    ASSERT_EQ(rows.size(), table.size());
    EXPECT_EQ(rows[0].detail, u"オフ・1語を辞書に残しています"_s);
    EXPECT_TRUE(rows[0].nameDimmed);
    EXPECT_EQ(rows[0].updateNote, std::nullopt);
    EXPECT_EQ(rows[0].replaceMenuTitle, u"最新の内容で入れ直す…"_s);
    EXPECT_EQ(rows[0].switchAccessibleName, basic.package.name + u"を使う"_s);

    ASSERT_GT(youtube.package.version, 1);
    EXPECT_EQ(rows[1].detail, u"1語を使用中"_s);
    EXPECT_EQ(rows[1].updateNote, u"最新版（第"_s + QString::number(youtube.package.version) + u"版）があります"_s);
    EXPECT_EQ(rows[1].replaceMenuTitle, u"最新版に置き換える…"_s);

    // A pack that is not installed shows only its entry count as the detail.
    EXPECT_EQ(rows[3].installed, std::nullopt);
    EXPECT_EQ(rows[3].detail, QString::number(development.package.entries.size()) + u"語"_s);
    EXPECT_EQ(rows[3].addAccessibleName, development.package.name + u"を追加"_s);
    EXPECT_TRUE(rows[3].hasDivider);
    EXPECT_FALSE(rows.last().hasDivider);
}

// --- The replacement sheet and the removal panel ---------------------------------------

PackReplacementDraft replacementDraft(DictionaryPacks::Replacement replacement)
{
    // Wraps a plan in a draft for the basic pack with a fresh id and planned text "T". The
    // presenters are given "T" so that only the ledger decides staleness.
    return {QUuid::createUuid(), *OfficialVocabularyPacks::pack(u"basic"_s), std::move(replacement), u"T"_s, {}};
}

TEST(PackReplacementSheet, UpdateListsEachChange)
{
    DictionaryPacks::Replacement plan;
    plan.packName = u"%1基本"_s;
    plan.fromVersion = 1;
    plan.toVersion = 2;
    plan.unchanged = 7;
    // Each change holds an index, a kind, the new item, the previous item if any, and a message.
    plan.changes = {
        {0, Kind::Updated, {{u"じー"_s, u"ジー"_s}, u"G"_s}, Item{{}, u"g"_s}, {}},
        {1, Kind::Updated, {{u"えいち"_s}, u"H"_s}, Item{{u"えっち"_s, u"エッチ"_s}, u"h"_s}, {}},
        {2, Kind::Removed, itemA, std::nullopt, {}},
        {3, Kind::Added, itemC, std::nullopt, {}},
        {4, Kind::Skipped, itemB, std::nullopt, u"自分の辞書に登録済みです。"_s},
    };
    // The counts come from Added 1, Updated 2, Removed 1 and the plan's unchanged 7. The Skipped
    // row is listed but counted nowhere.
    const auto sheet = presentPackReplacement(replacementDraft(plan), u"T"_s, {}, false);
    EXPECT_TRUE(sheet.isUpdate);
    EXPECT_EQ(sheet.title, u"「%1基本」を最新版に置き換える"_s);
    EXPECT_EQ(sheet.versionLine, u"第1版 → 第2版"_s);
    EXPECT_EQ(sheet.countsLine, u"追加 1語 · 更新 2語 · 削除 1語 · 変更なし 7語"_s);
    EXPECT_EQ(sheet.confirmTitle, u"置き換える"_s);
    EXPECT_TRUE(sheet.confirmEnabled);
    EXPECT_EQ(sheet.stateNotice, std::nullopt);

    ASSERT_EQ(sheet.rows.size(), 5);
    // Readings are joined with " / ". A previous item with no readings shows only its term;
    // otherwise it shows readings → term.
    EXPECT_EQ(sheet.rows[0].readings, u"じー / ジー"_s);
    EXPECT_EQ(sheet.rows[0].previousLine, u"変更前：g"_s);
    EXPECT_EQ(sheet.rows[1].previousLine, u"変更前：えっち / エッチ → h"_s);
    EXPECT_EQ(sheet.rows[2].kindLabel, u"削除"_s);
    EXPECT_EQ(sheet.rows[2].kindColor, PaletteColor::warning);
    EXPECT_EQ(sheet.rows[3].readings, QString());
    EXPECT_EQ(sheet.rows[4].kindLabel, u"追加しない"_s);
    EXPECT_EQ(sheet.rows[4].kindColor, PaletteColor::secondaryText);
    EXPECT_EQ(sheet.rows[4].message, u"自分の辞書に登録済みです。"_s);
}

TEST(PackReplacementSheet, ReinstallWithNothingToDoAndStaleOrBusyStates)
{
    DictionaryPacks::Replacement plan;
    plan.packName = u"基本"_s;
    plan.fromVersion = 2;
    plan.toVersion = 2;
    // fromVersion equals toVersion, so this is a reinstall. Its only change is Skipped, so nothing
    // would change and confirm is disabled.
    plan.changes = {{0, Kind::Skipped, itemB, std::nullopt, u"自分の辞書に登録済みです。"_s}};
    const auto draft = replacementDraft(plan);
    const auto sheet = presentPackReplacement(draft, u"T"_s, {}, false);
    EXPECT_EQ(sheet.title, u"「基本」を入れ直す"_s);
    EXPECT_EQ(sheet.versionLine, u"第2版（最新）"_s);
    EXPECT_EQ(sheet.countsLine, u"追加 0語 · 更新 0語 · 削除 0語 · 変更なし 0語"_s);
    EXPECT_EQ(sheet.confirmTitle, u"入れ直す"_s);
    EXPECT_FALSE(sheet.confirmEnabled);

    plan.changes.first().kind = Kind::Added;
    const auto withChange = replacementDraft(plan);
    EXPECT_TRUE(presentPackReplacement(withChange, u"T"_s, {}, false).confirmEnabled);
    // Being busy blocks confirming even when there is a change, and it shows a plain-text notice.
    const auto busy = presentPackReplacement(withChange, u"T"_s, {}, true);
    EXPECT_FALSE(busy.confirmEnabled);
    EXPECT_EQ(busy.stateNotice, (SheetStateNotice{u"録音・処理が終わると置き換えられます。"_s, PaletteColor::text}));
    // A change of the ledger alone makes the plan stale, also while busy.
    DictionaryPackLedger changedLedger;
    changedLedger.edited = {itemA};
    // The plan was made over an empty ledger, so adding an edited item makes it stale. The stale
    // warning takes precedence over the busy notice.
    const auto stale = presentPackReplacement(withChange, u"T"_s, changedLedger, true);
    EXPECT_FALSE(stale.confirmEnabled);
    EXPECT_EQ(stale.stateNotice, (SheetStateNotice{u"辞書が更新されました。閉じてから、もう一度開いてください。"_s, PaletteColor::warning}));
}

TEST(PackRemovalTexts, ListsAtMostEightTerms)
{
    // Builds a removal draft with terms W1 up to W<count>, plus `shared` words that are kept
    // because other packs hold them.
    const auto draftRemoving = [](int count, qsizetype shared = 0) {
        QList<Item> removed;
        for (int i = 1; i <= count; ++i)
            removed.append({{}, u"W"_s + QString::number(i)});
        return PackRemovalDraft{smallPack(u"p"_s, u"P"_s, {}), {removed, shared, {}, {}}, {}, {}};
    };
    const auto eight = presentPackRemoval(draftRemoving(8));
    EXPECT_EQ(eight.question, u"「P」の8語を辞書から削除しますか？"_s);
    EXPECT_EQ(eight.wordList, u"W1、W2、W3、W4、W5、W6、W7、W8"_s);
    EXPECT_EQ(eight.removeTitle, u"8語を削除"_s);
    EXPECT_EQ(eight.notes, u"自分で追加・編集した単語は残ります。削除の直後なら取り消せます。"_s);
    // Beyond eight terms, the list shows W1 to W8 and the rest as a count: 9 gives 1 more, and 20
    // gives 12.
    EXPECT_EQ(presentPackRemoval(draftRemoving(9)).wordList, u"W1、W2、W3、W4、W5、W6、W7、W8 ほか1語"_s);
    EXPECT_TRUE(presentPackRemoval(draftRemoving(20)).wordList->endsWith(u"W8 ほか12語"_s));

    // With no words to delete, the question and the button change to just dropping the pack, and
    // the notes mention the 3 shared words.
    const auto none = presentPackRemoval(draftRemoving(0, 3));
    EXPECT_EQ(none.question, u"「P」を外しますか？削除する単語はありません。"_s);
    EXPECT_EQ(none.wordList, std::nullopt);
    EXPECT_EQ(none.removeTitle, u"外す"_s);
    EXPECT_EQ(none.notes, u"自分で追加・編集した単語は残ります。ほかのパックと共通の3語は残ります。削除の直後なら取り消せます。"_s);
}

} // namespace
