#include "vocabulary/DictionaryPacks.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
    ledger.packs.insert(u"basic"_s, record({{{u"ぱ"_s}, u"A/B"_s}}, false, 2));
    ledger.packs.insert(u"ai-bgm"_s, record({}));
    ledger.edited = {{{}, u"E"_s}};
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
    EXPECT_EQ(plainSlash->imported, (QList<Item>{{{}, u"a/b"_s}}));

    EXPECT_EQ(DictionaryPackLedger::decode(R"({"schemaVersion":2})").error().message, u"辞書パックの記録を読み取れません。"_s);
    for (const char* broken : {R"({"packs":{}})", R"({"schemaVersion":"1"})", R"([])", R"({"schemaVersion":1)",
                               R"({"schemaVersion":1,"packs":{"basic":{"version":1,"items":[]}}})",
                               R"({"schemaVersion":1,"edited":[{"term":"x"}]})"})
        EXPECT_FALSE(DictionaryPackLedger::decode(broken).hasValue()) << broken;
}

TEST(DictionaryPacks, ItemKeysCompareBytes)
{
    EXPECT_EQ(DictionaryPacks::itemKey({}, u"Zoom"_s), QByteArray("=Zoom"));
    EXPECT_EQ(DictionaryPacks::itemKey({u"a"_s, u"b"_s}, u"X"_s), QByteArray("a|b=X"));
    EXPECT_NE(DictionaryPacks::itemKey({u"b"_s, u"a"_s}, u"X"_s), DictionaryPacks::itemKey({u"a"_s, u"b"_s}, u"X"_s));
    EXPECT_EQ(DictionaryPacks::normalizedItem({{u" カ\u3099 "_s}, u"\tT "_s}), (Item{{u"ガ"_s}, u"T"_s}));
}

TEST(DictionaryPacks, OrdersPacksAndItems)
{
    QMap<QString, DictionaryPackLedger::Installed> packs;
    for (const QString& id : {u"zzz"_s, u"ai-development"_s, u"aaa"_s, u"basic"_s})
        packs.insert(id, {});
    EXPECT_EQ(DictionaryPacks::orderedPackIDs(packs),
              (QStringList{u"basic"_s, u"ai-development"_s, u"aaa"_s, u"zzz"_s}));

    const auto& basic = *OfficialVocabularyPacks::pack(u"basic"_s);
    const QList<Item> items{{{}, u"Unknown"_s}, {{u"x"_s}, u"Zoom"_s}, {{}, u"Other"_s}, {{}, u"Parlo"_s}};
    EXPECT_EQ(DictionaryPacks::sortedInPackOrder(items, basic),
              (QList<Item>{{{}, u"Parlo"_s}, {{u"x"_s}, u"Zoom"_s}, {{}, u"Unknown"_s}, {{}, u"Other"_s}}));
}

TEST(DictionaryPacks, FindsLineOrigins)
{
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"zzz"_s, record({{{u"a"_s}, u"A"_s}}));
    ledger.packs.insert(u"basic"_s, record({{{u"a"_s}, u"A"_s}, {{u"b"_s}, u"B"_s}}));
    ledger.imported = {{{u"b"_s}, u"B"_s}};
    ledger.edited = {{{}, u"E"_s}};
    const QString text = u"b=B\na=A\n# c\nb=B\nE\nP\nE"_s;
    const QList<DictionaryOrigin> expected{DictionaryOrigin::imported(),
                                           DictionaryOrigin::pack({u"basic"_s, u"zzz"_s}),
                                           DictionaryOrigin::pack({u"basic"_s}),
                                           DictionaryOrigin::edited(),
                                           DictionaryOrigin::personal(),
                                           DictionaryOrigin::edited()};
    EXPECT_EQ(origins(text, ledger), expected);

    // The same line twice, recorded once: the last copy is the pack's.
    DictionaryPackLedger single;
    single.packs.insert(u"basic"_s, record({{{u"a"_s}, u"A"_s}}));
    EXPECT_EQ(origins(u"a=A\na=A"_s, single), (QList<DictionaryOrigin>{DictionaryOrigin::personal(), DictionaryOrigin::pack({u"basic"_s})}));
}

TEST(DictionaryPacks, LeavesOutLinesOfSwitchedOffPacks)
{
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, record({{{u"s"_s}, u"Shared"_s}, {{u"o"_s}, u"Own"_s}}, false));
    ledger.packs.insert(u"ai-bgm"_s, record({{{u"s"_s}, u"Shared"_s}}));
    const QString text = u"s=Shared\r\no=Own\r\nmine=Mine"_s;
    const VocabularyDocument document(text);
    EXPECT_EQ(DictionaryPacks::disabledRowIDs(document.rows, ledger), QSet<qsizetype>{1});
    EXPECT_EQ(DictionaryPacks::activeText(text, ledger), u"s=Shared\r\nmine=Mine"_s);

    ledger.packs[u"ai-bgm"_s].enabled = false;
    EXPECT_EQ(DictionaryPacks::activeText(text, ledger), u"mine=Mine"_s);

    // With every pack on the text is used as it stands, even when the ledger is stale.
    DictionaryPackLedger stale;
    stale.packs.insert(u"basic"_s, record({{{u"gone"_s}, u"Gone"_s}}));
    EXPECT_EQ(DictionaryPacks::activeText(text, stale), text);
    EXPECT_TRUE(DictionaryPacks::disabledRowIDs(document.rows, stale).isEmpty());
}

} // namespace
