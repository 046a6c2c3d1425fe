/*
 * Checks the table of built-in vocabulary packs: the order, ids, short names, names, versions and
 * firstVersionCount of all six, that each holds 50 entries, and that all() and packages() agree
 * item by item. Every entry must pass validateItem and come back unchanged, so the table is
 * already in canonical form. Further tests spot-check entries by zero-based index and confirm that
 * lookup by id is exact.
 */
#include "vocabulary/OfficialVocabularyPacks.h"

#include "vocabulary/VocabularyExchange.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using VocabularyExchange::Item;

namespace {

TEST(OfficialVocabularyPacks, ListsTheTableInOrder)
{
    struct Expected {
        QString id;
        QString shortName;
        QString name;
        std::int64_t version;
        qsizetype firstVersionCount;
    };
    const Expected expected[] = {
        {u"basic"_s, u"基本"_s, u"基本・よく使うアプリ"_s, 2, 25},
        {u"youtube-video"_s, u"YouTube"_s, u"YouTube・動画制作"_s, 2, 25},
        {u"ai-bgm"_s, u"AI・BGM"_s, u"AI・BGM 制作"_s, 2, 25},
        {u"ai-development"_s, u"AI・開発"_s, u"AI・開発"_s, 1, 50},
        {u"design-photo"_s, u"デザイン"_s, u"デザイン・写真"_s, 1, 50},
        {u"streaming-game"_s, u"配信・ゲーム"_s, u"配信・ゲーム"_s, 1, 50},
    };
    const auto& packs = OfficialVocabularyPacks::all();
    ASSERT_EQ(packs.size(), std::size(expected));
    for (qsizetype i = 0; i < packs.size(); ++i) {
        EXPECT_EQ(packs[i].id, expected[i].id);
        EXPECT_EQ(packs[i].shortName, expected[i].shortName);
        EXPECT_EQ(packs[i].package.name, expected[i].name);
        EXPECT_EQ(packs[i].package.version, expected[i].version);
        EXPECT_EQ(packs[i].firstVersionCount, expected[i].firstVersionCount);
        EXPECT_EQ(packs[i].package.entries.size(), 50);
        // packages() must list the same Package values as all(), in the same order.
        EXPECT_EQ(packs[i].package, OfficialVocabularyPacks::packages()[i]);
        // Every entry is a valid exchange item as it stands.
        for (const Item& item : packs[i].package.entries) {
            const auto clean = VocabularyExchange::validateItem(item.aliases, item.term);
            ASSERT_TRUE(clean.hasValue()) << item.term.toStdString();
            // Equality with the input shows validation neither trims nor reorders any entry in the
            // table.
            EXPECT_EQ(*clean, item);
        }
    }
}

TEST(OfficialVocabularyPacks, HoldsTheListedEntries)
{
    const auto& basic = OfficialVocabularyPacks::pack(u"basic"_s)->package.entries;
    EXPECT_EQ(basic[0], (Item{{u"パルロ"_s, u"パーロ"_s}, u"Parlo"_s}));
    EXPECT_EQ(basic[16], (Item{{}, u"Canva"_s}));
    EXPECT_EQ(basic[24], (Item{{}, u"USB-C"_s}));
    // Index 25 is entry 26, the first past basic's firstVersionCount of 25.
    EXPECT_EQ(basic[25], (Item{{u"マイクロソフトサンロクゴ"_s}, u"Microsoft 365"_s}));
    const auto& development = OfficialVocabularyPacks::pack(u"ai-development"_s)->package.entries;
    EXPECT_EQ(development[17], (Item{{u"ウィスパーシーピーピー"_s}, u"whisper.cpp"_s}));
    EXPECT_EQ(development[35], (Item{{}, u"Qt Quick"_s}));
    EXPECT_EQ(development[40], (Item{{u"クバネティス"_s, u"クバーネティス"_s}, u"Kubernetes"_s}));
    EXPECT_EQ(OfficialVocabularyPacks::pack(u"streaming-game"_s)->package.entries.last(), (Item{{}, u"NVENC"_s}));
}

TEST(OfficialVocabularyPacks, LooksUpByExactId)
{
    // pack() returns a pointer into all(), not a copy.
    EXPECT_EQ(OfficialVocabularyPacks::pack(u"basic"_s), &OfficialVocabularyPacks::all()[0]);
    // Lookup is case-sensitive and does not trim, and the empty id finds nothing.
    for (const QString& id : {u"Basic"_s, u" basic"_s, u""_s})
        EXPECT_EQ(OfficialVocabularyPacks::pack(id), nullptr) << id.toStdString();
}

} // namespace
