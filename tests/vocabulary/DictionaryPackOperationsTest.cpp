#include "vocabulary/DictionaryPackOperations.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using DictionaryPacks::Item;
using Kind = DictionaryPacks::Replacement::Kind;

namespace {

const OfficialVocabularyPacks::Pack& basic()
{
    return *OfficialVocabularyPacks::pack(u"basic"_s);
}

// A small pack of our own for installing (not in the table).
OfficialVocabularyPacks::Pack smallPack(const QString& id, QList<Item> entries, std::int64_t version = 1)
{
    return {id, id, {id, version, std::move(entries)}, qsizetype(entries.size())};
}

QStringList lines(const QList<Item>& items)
{
    QStringList result;
    for (const Item& item : items)
        result.append(DictionaryPacks::lineText(item));
    return result;
}

// The text and ledger after installing the built-in pack into `text`.
std::pair<QString, DictionaryPackLedger> installed(const OfficialVocabularyPacks::Pack& pack, const QString& text = {},
                                                   const DictionaryPackLedger& ledger = {})
{
    const auto installation = DictionaryPacks::install(pack, text, ledger);
    return {installation.text, installation.ledger};
}

TEST(DictionaryPackOperations, InstallsNewEntriesAtTheEnd)
{
    const auto pack = smallPack(u"p"_s, {{{u"ぱ"_s}, u"P"_s}, {{}, u"Q"_s}}, 3);
    const auto installation = DictionaryPacks::install(pack, u"mine=Mine"_s, {});
    EXPECT_EQ(installation.text, u"mine=Mine\nぱ=P\nQ"_s);
    EXPECT_EQ(installation.text, installation.preview.mergedSource);
    EXPECT_EQ(installation.ledger.packs.value(u"p"_s), (DictionaryPackLedger::Installed{3, true, pack.package.entries}));
}

TEST(DictionaryPackOperations, SharesEntriesWithOtherPacksButNotWithTheUser)
{
    const auto first = smallPack(u"first"_s, {{{u"し"_s}, u"Shared"_s}});
    const auto second = smallPack(u"second"_s, {{{u"し"_s}, u"Shared"_s}, {{u"ま"_s}, u"Mine"_s}, {{}, u"New"_s}});
    auto [text, ledger] = installed(first, u"ま=Mine"_s);
    std::tie(text, ledger) = installed(second, text, ledger);
    EXPECT_EQ(text, u"ま=Mine\nし=Shared\nNew"_s); // nothing duplicated
    EXPECT_EQ(ledger.packs.value(u"second"_s).items, (QList<Item>{{{u"し"_s}, u"Shared"_s}, {{}, u"New"_s}}));

    const auto removal = DictionaryPacks::remove(u"second"_s, text, ledger);
    // The shared line and the user's line stay; the deleted last line leaves the line end before it.
    EXPECT_EQ(removal.text, u"ま=Mine\nし=Shared\n"_s);
    EXPECT_EQ(removal.removed, (QList<Item>{{{}, u"New"_s}}));
    EXPECT_EQ(removal.shared, 1);
    EXPECT_FALSE(removal.ledger.packs.contains(u"second"_s));
    EXPECT_EQ(DictionaryPacks::remove(u"first"_s, text, ledger).text, text);
}

TEST(DictionaryPackOperations, ReinstallKeepsClaimsAndTheSwitch)
{
    auto [text, ledger] = installed(basic(), u"mine=Mine"_s);
    ledger.packs[u"basic"_s].enabled = false;
    const auto again = DictionaryPacks::install(basic(), text, ledger);
    EXPECT_EQ(again.text, text);
    EXPECT_EQ(again.preview.countOfDisposition(VocabularyExchange::Disposition::Duplicate), 50);
    EXPECT_FALSE(again.ledger.packs.value(u"basic"_s).enabled);
    // The pack still owns its lines: removing it afterwards leaves only the user's line.
    EXPECT_EQ(again.ledger.packs.value(u"basic"_s).items.size(), 50);
    EXPECT_EQ(DictionaryPacks::remove(u"basic"_s, again.text, again.ledger).text, u"mine=Mine\n"_s);
}

TEST(DictionaryPackOperations, ReplacingAnUntouchedPackChangesNothing)
{
    const auto [text, ledger] = installed(basic(), u"mine=Mine"_s);
    const auto replacement = DictionaryPacks::replace(u"basic"_s, text, ledger);
    ASSERT_TRUE(replacement.has_value());
    EXPECT_EQ(replacement->packName, u"基本・よく使うアプリ"_s);
    EXPECT_TRUE(replacement->changes.isEmpty());
    EXPECT_EQ(replacement->unchanged, 50);
    EXPECT_FALSE(replacement->hasChanges());
    EXPECT_EQ(replacement->text, text);
    EXPECT_EQ(replacement->ledger, ledger);
    EXPECT_FALSE(DictionaryPacks::replace(u"unknown"_s, text, ledger).has_value());
    EXPECT_FALSE(DictionaryPacks::replace(u"ai-bgm"_s, text, ledger).has_value());
}

TEST(DictionaryPackOperations, ReplacesAnOlderVersion)
{
    const QList<Item> entries = basic().package.entries;
    // Version 1 as installed earlier, then edited by hand: "Parlo" had one reading,
    // "Retired" was dropped later, and the user deleted the "Codex" line.
    QList<Item> old = entries.mid(0, 25);
    old[0] = {{u"パルロ"_s}, u"Parlo"_s};
    old.append({{u"れ"_s}, u"Retired"_s});
    QStringList textLines = lines(old);
    textLines.removeAt(1);
    textLines.prepend(u"クロード=Cloud"_s); // conflicts with "Claude"
    textLines.append(u"ワンノート=OneNote"_s); // the user's own copy of entry 30
    const QString text = textLines.join(u'\n') + u'\n';
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, {1, true, old});

    const auto replacement = DictionaryPacks::replace(u"basic"_s, text, ledger);
    ASSERT_TRUE(replacement.has_value());
    EXPECT_EQ(replacement->fromVersion, 1);
    EXPECT_EQ(replacement->toVersion, 2);
    EXPECT_TRUE(replacement->hasChanges());
    EXPECT_EQ(replacement->countOfKind(Kind::Updated), 1);
    EXPECT_EQ(replacement->countOfKind(Kind::Removed), 1);
    EXPECT_EQ(replacement->countOfKind(Kind::Added), 25); // Codex again, and 26–50 without OneNote
    EXPECT_EQ(replacement->countOfKind(Kind::Skipped), 2);
    for (qsizetype i = 0; i < replacement->changes.size(); ++i)
        EXPECT_EQ(replacement->changes[i].id, i);

    const auto& updated = replacement->changes[0];
    EXPECT_EQ(updated.kind, Kind::Updated);
    EXPECT_EQ(updated.item, entries[0]);
    EXPECT_EQ(updated.previous, (Item{{u"パルロ"_s}, u"Parlo"_s}));
    EXPECT_EQ(replacement->changes[1].kind, Kind::Removed);
    EXPECT_EQ(replacement->changes[1].item, (Item{{u"れ"_s}, u"Retired"_s}));
    EXPECT_EQ(replacement->changes[2].item, entries[1]); // Codex, added back first

    QStringList skipped;
    for (const auto& change : replacement->changes) {
        if (change.kind == Kind::Skipped)
            skipped.append(change.item.term + u": "_s + change.message);
    }
    EXPECT_EQ(skipped, (QStringList{u"Claude: 「クロード」は「Cloud」として登録済みのため、変更しません。"_s,
                                    u"OneNote: 自分の辞書に登録済みです。"_s}));

    // Rewritten in place, deleted, and appended after the final line break.
    const QStringList result = replacement->text.split(u'\n');
    EXPECT_EQ(result[0], u"クロード=Cloud"_s);
    EXPECT_EQ(result[1], u"パルロ|パーロ=Parlo"_s);
    EXPECT_FALSE(replacement->text.contains(u"Retired"_s));
    EXPECT_TRUE(replacement->text.contains(u"ワンノート=OneNote\nコーデックス=Codex\n"_s));
    EXPECT_TRUE(replacement->text.endsWith(u"\nVPN"_s));

    const auto& record = replacement->ledger.packs.value(u"basic"_s);
    EXPECT_EQ(record.version, 2);
    // All but Retired and OneNote. The pack's Claude line stays as it is (its reading
    // now belongs to the user's "Cloud"), still claimed, though listed as skipped.
    EXPECT_EQ(record.items.size(), 49);
    EXPECT_TRUE(record.items.contains(entries[3]));
    EXPECT_EQ(record.items.first(), entries[0]);
}

TEST(DictionaryPackOperations, ReplaceKeepsAnOwnLineThatCannotComeBack)
{
    // The user's "ぱるろ=Parlo2" owns a reading the pack line "ぱるろ=Parlo" needs; the
    // pack's line for the term stays as it is.
    const QList<Item> entries = basic().package.entries;
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, {2, true, {{{u"ぱるろ"_s}, u"Parlo"_s}}});
    const QString text = u"パルロ=Parlo2\nぱるろ=Parlo"_s + u"\n"_s + lines(entries.mid(1)).join(u'\n');
    const auto replacement = DictionaryPacks::replace(u"basic"_s, text, ledger);
    ASSERT_TRUE(replacement.has_value());
    EXPECT_TRUE(replacement->text.startsWith(u"パルロ=Parlo2\nぱるろ=Parlo\n"_s));
    EXPECT_EQ(replacement->countOfKind(Kind::Removed), 0);
    EXPECT_EQ(replacement->countOfKind(Kind::Updated), 0);
    EXPECT_TRUE(replacement->ledger.packs.value(u"basic"_s).items.contains(Item{{u"ぱるろ"_s}, u"Parlo"_s}));
}

TEST(DictionaryPackOperations, ReplaceLetsGoOfSharedLinesTheNewVersionDropped)
{
    const QList<Item> entries = basic().package.entries;
    const Item dropped{{u"し"_s}, u"OldShared"_s};
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, {2, true, entries + QList<Item>{dropped}});
    ledger.packs.insert(u"zzz"_s, {1, true, {dropped}});
    const QString text = u"し=OldShared\n"_s + lines(entries).join(u'\n');
    const auto replacement = DictionaryPacks::replace(u"basic"_s, text, ledger);
    ASSERT_TRUE(replacement.has_value());
    EXPECT_TRUE(replacement->changes.isEmpty());
    EXPECT_EQ(replacement->unchanged, 50);
    EXPECT_EQ(replacement->text, text);
    EXPECT_EQ(replacement->ledger.packs.value(u"basic"_s).items, entries);
    EXPECT_EQ(replacement->ledger.packs.value(u"zzz"_s), ledger.packs.value(u"zzz"_s));
}

TEST(DictionaryPackOperations, ReplaceLeavesAnotherPacksLineToThatPack)
{
    const QList<Item> entries = basic().package.entries;
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, {2, true, entries.mid(1)});
    ledger.packs.insert(u"zzz"_s, {1, true, {entries[0]}});
    const QString text = lines(entries).join(u'\n');
    const auto replacement = DictionaryPacks::replace(u"basic"_s, text, ledger);
    ASSERT_TRUE(replacement.has_value());
    EXPECT_TRUE(replacement->changes.isEmpty());
    EXPECT_EQ(replacement->ledger.packs.value(u"basic"_s).items, entries.mid(1));
}

TEST(DictionaryPackOperations, ReplaceSkipsEntriesTheUserHasAsOwnLines)
{
    // The pack claims none of these lines: every entry is the user's already.
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, {2, true, {}});
    const QString text = lines(basic().package.entries).join(u'\n');
    const auto replacement = DictionaryPacks::replace(u"basic"_s, text, ledger);
    ASSERT_TRUE(replacement.has_value());
    EXPECT_EQ(replacement->countOfKind(Kind::Skipped), 50);
    EXPECT_EQ(replacement->changes.first().message, u"自分の辞書に登録済みです。"_s);
    EXPECT_FALSE(replacement->hasChanges());
}

TEST(DictionaryPackOperations, RemovesOnlyTheClaimedCopy)
{
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"p"_s, {1, true, {{{u"a"_s}, u"A"_s}}});
    const auto removal = DictionaryPacks::remove(u"p"_s, u"a=A\nb=B\na=A\n"_s, ledger);
    EXPECT_EQ(removal.text, u"a=A\nb=B\n"_s);
    EXPECT_EQ(removal.removed, (QList<Item>{{{u"a"_s}, u"A"_s}}));

    const auto none = DictionaryPacks::remove(u"other"_s, u"a=A"_s, ledger);
    EXPECT_EQ(none.text, u"a=A"_s);
    EXPECT_EQ(none.ledger, ledger);
    EXPECT_TRUE(none.removed.isEmpty());
    EXPECT_EQ(none.shared, 0);
}

} // namespace
