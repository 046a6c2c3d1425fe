/*
 * Exercises the ledger that records which vocabulary lines came from built-in packs. updatedLedger
 * compares the text before and after an edit, prunedLedger drops records whose lines are gone, and
 * recoverLedger rebuilds pack records from text alone. The helpers build pack lines from built-in
 * entries by 1-based number, seed a ledger holding only "basic" at version 2, and parse a text to
 * ask rowOrigins for one line's origin. Reconciliation tests check the resulting ledger fields and
 * also the origin derived from them, because an item leaving a pack's list is what turns its line
 * edited or personal.
 */
#include "vocabulary/DictionaryPackRecovery.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using DictionaryPacks::Item;

namespace {

// Dereferences the lookup without a check, so callers may pass only ids of built-in packs; pack()
// returns null for any other id.
const QList<Item>& entriesOf(const char* id)
{
    return OfficialVocabularyPacks::pack(QString::fromLatin1(id))->package.entries;
}

// Lines for the given 1-based entry numbers of a built-in pack.
QString packLines(const char* id, std::initializer_list<int> numbers)
{
    QStringList lines;
    for (const int number : numbers)
        lines.append(DictionaryPacks::lineText(entriesOf(id)[number - 1]));
    // Joined without a trailing line end, so callers that append more lines put "\n" in front of
    // them.
    return lines.join(u'\n');
}

// Inclusive range of 1-based numbers: packLines("basic", 1, 12) reads entries at indexes 0 through
// 11, which is twelve lines.
QString packLines(const char* id, int first, int last)
{
    QStringList lines;
    for (int number = first; number <= last; ++number)
        lines.append(DictionaryPacks::lineText(entriesOf(id)[number - 1]));
    return lines.join(u'\n');
}

DictionaryOrigin originOfLine(const QString& text, const DictionaryPackLedger& ledger, qsizetype line)
{
    const VocabularyDocument document(text);
    // Row ids equal zero-based line indexes, so `line` selects a line directly; value() gives a
    // default-constructed origin for a line with no origin.
    return DictionaryPacks::rowOrigins(document.rows, ledger).value(line);
}

DictionaryPackLedger ledgerWith(QList<Item> items)
{
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, {2, true, std::move(items)});
    return ledger;
}

TEST(DictionaryPackReconciliation, RemembersPackLinesEditedInPlace)
{
    const QString before = u"a=X\nmine=Mine"_s;
    const DictionaryPackLedger ledger = ledgerWith({{{u"a"_s}, u"X"_s}});

    const QString edited = u"a=Y\nmine=Mine"_s;
    const DictionaryPackLedger updated = DictionaryPacks::updatedLedger(ledger, before, edited);
    EXPECT_EQ(updated.edited, (QList<Item>{{{u"a"_s}, u"Y"_s}}));
    EXPECT_TRUE(updated.packs.value(u"basic"_s).items.isEmpty());
    EXPECT_EQ(originOfLine(edited, updated, 0), DictionaryOrigin::edited());

    // Editing the edited line again in place is not recorded: the line becomes the user's.
    const QString again = u"a=Z\nmine=Mine"_s;
    const DictionaryPackLedger twice = DictionaryPacks::updatedLedger(updated, edited, again);
    EXPECT_TRUE(twice.edited.isEmpty());
    EXPECT_EQ(originOfLine(again, twice, 0), DictionaryOrigin::personal());
}

TEST(DictionaryPackReconciliation, IgnoresEditsThatMoveLinesOrCopyOthers)
{
    const QString before = u"a=X\nmine=Mine"_s;
    const DictionaryPackLedger ledger = ledgerWith({{{u"a"_s}, u"X"_s}});
    // Rewritten while a line was inserted.
    const QString inserted = u"new=New\na=Y\nmine=Mine"_s;
    const DictionaryPackLedger moved = DictionaryPacks::updatedLedger(ledger, before, inserted);
    EXPECT_TRUE(moved.edited.isEmpty());
    EXPECT_TRUE(moved.packs.value(u"basic"_s).items.isEmpty());
    EXPECT_EQ(originOfLine(inserted, moved, 1), DictionaryOrigin::personal());
    // Rewritten into a copy of another line.
    EXPECT_TRUE(DictionaryPacks::updatedLedger(ledger, before, u"mine=Mine\nmine=Mine"_s).edited.isEmpty());
    // Unchanged text: the very same ledger.
    EXPECT_EQ(DictionaryPacks::updatedLedger(ledger, before, before), ledger);
}

TEST(DictionaryPackReconciliation, PrunesLinesThatAreGone)
{
    // The pack records "a=A" twice and "b=B" once, and imported holds "I" twice plus "Gone"; only
    // "a=A" and "I" remain in the pruned text.
    DictionaryPackLedger ledger = ledgerWith({{{u"a"_s}, u"A"_s}, {{u"b"_s}, u"B"_s}, {{u"a"_s}, u"A"_s}});
    ledger.imported = {{{}, u"I"_s}, {{}, u"I"_s}, {{}, u"Gone"_s}};
    const DictionaryPackLedger pruned = DictionaryPacks::prunedLedger(ledger, u"a=A\nI"_s);
    // Repeats inside a pack stay; the imported list becomes unique.
    EXPECT_EQ(pruned.packs.value(u"basic"_s).items, (QList<Item>{{{u"a"_s}, u"A"_s}, {{u"a"_s}, u"A"_s}}));
    EXPECT_EQ(pruned.imported, (QList<Item>{{{}, u"I"_s}}));
    // Deleting every line keeps the pack installed with no items.
    const DictionaryPackLedger empty = DictionaryPacks::updatedLedger(ledger, u"a=A\nb=B"_s, u""_s);
    EXPECT_TRUE(empty.packs.contains(u"basic"_s));
    EXPECT_TRUE(empty.packs.value(u"basic"_s).items.isEmpty());
    // Items compare on readings and term together, so "x" with reading "r" differs from a bare
    // "x"; only the second bare "x" is dropped and first-seen order is kept.
    EXPECT_EQ(DictionaryPacks::uniqueItems({{{}, u"x"_s}, {{u"r"_s}, u"x"_s}, {{}, u"x"_s}}),
              (QList<Item>{{{}, u"x"_s}, {{u"r"_s}, u"x"_s}}));
}

TEST(DictionaryPackRecovery, NeedsTenEntriesInRunsOfFiveUniqueOnes)
{
    struct Case {
        const char* name;
        QString text;
    };
    QStringList reversed = packLines("basic", 1, 12).split(u'\n');
    std::reverse(reversed.begin(), reversed.end());
    const Case cases[] = {
        {"nine entries", packLines("basic", 1, 9)},
        // Twelve in pack order, only four of them (8–11) in no other pack.
        {"four unique", packLines("basic", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17})},
        {"reverse order", reversed.join(u'\n')},
        {"nothing", u"a=A\nParlo"_s},
    };
    // Each case breaks a different rule, and each must produce no recovered pack.
    for (const Case& c : cases)
        EXPECT_TRUE(DictionaryPacks::recoverLedger(c.text).packs.isEmpty()) << c.name;
}

TEST(DictionaryPackRecovery, RebuildsRecordsWithTheirVersion)
{
    // A line with entry 8's term but other readings keeps the run going without
    // being collected.
    const QString firstVersion = packLines("basic", 1, 7) + u"\nぐーぐる=Google Drive\n"_s + packLines("basic", 9, 13);
    // The leading comment line does not stop recovery; entries 1–7 and 9–13 give twelve collected
    // items, and with no entry past the first version the record gets version 1.
    const DictionaryPackLedger v1 = DictionaryPacks::recoverLedger(u"# mine\n"_s + firstVersion);
    ASSERT_TRUE(v1.packs.contains(u"basic"_s));
    EXPECT_EQ(v1.packs.value(u"basic"_s),
              (DictionaryPackLedger::Installed{1, true, entriesOf("basic").mid(0, 7) + entriesOf("basic").mid(8, 5)}));
    EXPECT_TRUE(v1.imported.isEmpty() && v1.edited.isEmpty());

    // Entry 26 lies beyond basic's firstVersionCount of 25, so its presence lifts the recovered
    // version to 2 and raises the item count from 12 to 13.
    const DictionaryPackLedger v2 = DictionaryPacks::recoverLedger(firstVersion + u"\n"_s + packLines("basic", {26}));
    EXPECT_EQ(v2.packs.value(u"basic"_s).version, 2);
    EXPECT_EQ(v2.packs.value(u"basic"_s).items.size(), 13);

    // A line whose term stands earlier in the pack ends the run.
    const QString broken = packLines("basic", 1, 6) + u"\nパルロ=Parlo\n"_s + packLines("basic", 7, 12);
    EXPECT_TRUE(DictionaryPacks::recoverLedger(broken).packs.isEmpty());
}

TEST(DictionaryPackRecovery, SharedEntriesBelongToEveryRebuiltPack)
{
    const QString text = packLines("basic", 1, 12) + u"\n"_s + packLines("ai-development", 7, 18);
    const DictionaryPackLedger ledger = DictionaryPacks::recoverLedger(text);
    // Keys come back in sorted order, not in the order the runs appear in the text.
    ASSERT_EQ(ledger.packs.keys(), (QList<QString>{u"ai-development"_s, u"basic"_s}));
    const QList<Item>& development = ledger.packs.value(u"ai-development"_s).items;
    // The ai-development run begins inside the basic lines, so its first six entries are collected
    // from there, giving eighteen items at index 0 to 17.
    EXPECT_EQ(development, entriesOf("ai-development").mid(0, 18)); // 1–6 are the shared lines
    EXPECT_EQ(ledger.packs.value(u"ai-development"_s).version, 1);
    EXPECT_EQ(ledger.packs.value(u"basic"_s).items, entriesOf("basic").mid(0, 12));
    // So the shared line is claimed by both.
    EXPECT_EQ(originOfLine(text, ledger, 1), DictionaryOrigin::pack({u"basic"_s, u"ai-development"_s}));
}

} // namespace
