#include "vocabulary/DictionaryPacks.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace parlo;
using DictionaryPacks::Item;

namespace {

using Kind = DictionaryOrigin::Kind;

DictionaryPackLedger::Installed record(QList<Item> items, bool enabled = true, std::int64_t version = 1)
{
    return {version, enabled, std::move(items)};
}

QList<DictionaryOrigin> origins(const QString& text, const DictionaryPackLedger& ledger)
{
    const VocabularyDocument document(text);
    const auto byRow = DictionaryPacks::rowOrigins(document.rows, ledger);
    QList<DictionaryOrigin> result;
    for (const auto& row : document.rows)
        result.append(byRow.value(row.id));
    return result;
}

TEST(DictionaryPackLedger, EncodesCompactSortedJson)
{
    EXPECT_EQ(DictionaryPackLedger{}.encoded(), QByteArray(R"({"edited":[],"imported":[],"packs":{},"schemaVersion":1})"));
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_qs, record({{{u"ぱ"_qs}, u"A/B"_qs}}, false, 2));
    ledger.packs.insert(u"ai-bgm"_qs, record({}));
    ledger.edited = {{{}, u"E"_qs}};
    EXPECT_EQ(ledger.encoded(),
              QByteArray(R"({"edited":[{"aliases":[],"term":"E"}],"imported":[],"packs":{"ai-bgm":{"enabled":true,"items":[],"version":1},)"
                         R"("basic":{"enabled":false,"items":[{"aliases":["ぱ"],"term":"A\/B"}],"version":2}},"schemaVersion":1})"));
    const auto back = DictionaryPackLedger::decode(*ledger.encoded());
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(*back, ledger);
}

TEST(DictionaryPackLedger, DecodesStoredJson)
{
    const auto empty = DictionaryPackLedger::decode(R"({"schemaVersion":1,"imported":null,"extra":[1]})");
    ASSERT_TRUE(empty.hasValue());
    EXPECT_EQ(*empty, DictionaryPackLedger{});
    const auto plainSlash = DictionaryPackLedger::decode(R"({"schemaVersion":1,"imported":[{"aliases":[],"term":"a/b"}]})");
    ASSERT_TRUE(plainSlash.hasValue());
    EXPECT_EQ(plainSlash->imported, (QList<Item>{{{}, u"a/b"_qs}}));

    EXPECT_EQ(DictionaryPackLedger::decode(R"({"schemaVersion":2})").error().message, u"辞書パックの記録を読み取れません。"_qs);
    for (const char* broken : {R"({"packs":{}})", R"({"schemaVersion":"1"})", R"([])", R"({"schemaVersion":1)",
                               R"({"schemaVersion":1,"packs":{"basic":{"version":1,"items":[]}}})",
                               R"({"schemaVersion":1,"edited":[{"term":"x"}]})"})
        EXPECT_FALSE(DictionaryPackLedger::decode(broken).hasValue()) << broken;
}

TEST(DictionaryPacks, ItemKeysCompareBytes)
{
    EXPECT_EQ(DictionaryPacks::itemKey({}, u"Zoom"_qs), QByteArray("=Zoom"));
    EXPECT_EQ(DictionaryPacks::itemKey({u"a"_qs, u"b"_qs}, u"X"_qs), QByteArray("a|b=X"));
    EXPECT_NE(DictionaryPacks::itemKey({u"b"_qs, u"a"_qs}, u"X"_qs), DictionaryPacks::itemKey({u"a"_qs, u"b"_qs}, u"X"_qs));
    EXPECT_EQ(DictionaryPacks::normalizedItem({{u" カ\u3099 "_qs}, u"\tT "_qs}), (Item{{u"ガ"_qs}, u"T"_qs}));
}

TEST(DictionaryPacks, OrdersPacksAndItems)
{
    QMap<QString, DictionaryPackLedger::Installed> packs;
    for (const QString& id : {u"zzz"_qs, u"ai-development"_qs, u"aaa"_qs, u"basic"_qs})
        packs.insert(id, {});
    EXPECT_EQ(DictionaryPacks::orderedPackIDs(packs),
              (QStringList{u"basic"_qs, u"ai-development"_qs, u"aaa"_qs, u"zzz"_qs}));

    const auto& basic = *OfficialVocabularyPacks::pack(u"basic"_qs);
    const QList<Item> items{{{}, u"Unknown"_qs}, {{u"x"_qs}, u"Zoom"_qs}, {{}, u"Other"_qs}, {{}, u"Parlo"_qs}};
    EXPECT_EQ(DictionaryPacks::sortedInPackOrder(items, basic),
              (QList<Item>{{{}, u"Parlo"_qs}, {{u"x"_qs}, u"Zoom"_qs}, {{}, u"Unknown"_qs}, {{}, u"Other"_qs}}));
}

TEST(DictionaryPacks, FindsLineOrigins)
{
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"zzz"_qs, record({{{u"a"_qs}, u"A"_qs}}));
    ledger.packs.insert(u"basic"_qs, record({{{u"a"_qs}, u"A"_qs}, {{u"b"_qs}, u"B"_qs}}));
    ledger.imported = {{{u"b"_qs}, u"B"_qs}};
    ledger.edited = {{{}, u"E"_qs}};
    const QString text = u"b=B\na=A\n# c\nb=B\nE\nP\nE"_qs;
    const QList<DictionaryOrigin> expected{DictionaryOrigin::imported(),
                                           DictionaryOrigin::pack({u"basic"_qs, u"zzz"_qs}),
                                           DictionaryOrigin::pack({u"basic"_qs}),
                                           DictionaryOrigin::edited(),
                                           DictionaryOrigin::personal(),
                                           DictionaryOrigin::edited()};
    EXPECT_EQ(origins(text, ledger), expected);

    // The same line twice, recorded once: the last copy is the pack's.
    DictionaryPackLedger single;
    single.packs.insert(u"basic"_qs, record({{{u"a"_qs}, u"A"_qs}}));
    EXPECT_EQ(origins(u"a=A\na=A"_qs, single), (QList<DictionaryOrigin>{DictionaryOrigin::personal(), DictionaryOrigin::pack({u"basic"_qs})}));
}

TEST(DictionaryPacks, LeavesOutLinesOfSwitchedOffPacks)
{
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_qs, record({{{u"s"_qs}, u"Shared"_qs}, {{u"o"_qs}, u"Own"_qs}}, false));
    ledger.packs.insert(u"ai-bgm"_qs, record({{{u"s"_qs}, u"Shared"_qs}}));
    const QString text = u"s=Shared\r\no=Own\r\nmine=Mine"_qs;
    const VocabularyDocument document(text);
    EXPECT_EQ(DictionaryPacks::disabledRowIDs(document.rows, ledger), QSet<qsizetype>{1});
    EXPECT_EQ(DictionaryPacks::activeText(text, ledger), u"s=Shared\r\nmine=Mine"_qs);

    ledger.packs[u"ai-bgm"_qs].enabled = false;
    EXPECT_EQ(DictionaryPacks::activeText(text, ledger), u"mine=Mine"_qs);

    // With every pack on the text is used as it stands, even when the ledger is stale.
    DictionaryPackLedger stale;
    stale.packs.insert(u"basic"_qs, record({{{u"gone"_qs}, u"Gone"_qs}}));
    EXPECT_EQ(DictionaryPacks::activeText(text, stale), text);
    EXPECT_TRUE(DictionaryPacks::disabledRowIDs(document.rows, stale).isEmpty());
}

} // namespace
