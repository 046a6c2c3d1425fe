#include "vocabulary/OfficialVocabularyPacks.h"

#include "vocabulary/VocabularyExchange.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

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
        {u"basic"_qs, u"基本"_qs, u"基本・よく使うアプリ"_qs, 2, 25},
        {u"youtube-video"_qs, u"YouTube"_qs, u"YouTube・動画制作"_qs, 2, 25},
        {u"ai-bgm"_qs, u"AI・BGM"_qs, u"AI・BGM 制作"_qs, 2, 25},
        {u"ai-development"_qs, u"AI・開発"_qs, u"AI・開発"_qs, 1, 50},
        {u"design-photo"_qs, u"デザイン"_qs, u"デザイン・写真"_qs, 1, 50},
        {u"streaming-game"_qs, u"配信・ゲーム"_qs, u"配信・ゲーム"_qs, 1, 50},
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
        EXPECT_EQ(packs[i].package, OfficialVocabularyPacks::packages()[i]);
        // Every entry is a valid exchange item as it stands.
        for (const Item& item : packs[i].package.entries) {
            const auto clean = VocabularyExchange::validateItem(item.aliases, item.term);
            ASSERT_TRUE(clean.hasValue()) << item.term.toStdString();
            EXPECT_EQ(*clean, item);
        }
    }
}

TEST(OfficialVocabularyPacks, HoldsTheListedEntries)
{
    const auto& basic = OfficialVocabularyPacks::pack(u"basic"_qs)->package.entries;
    EXPECT_EQ(basic[0], (Item{{u"パルロ"_qs, u"パーロ"_qs}, u"Parlo"_qs}));
    EXPECT_EQ(basic[16], (Item{{}, u"Canva"_qs}));
    EXPECT_EQ(basic[24], (Item{{}, u"USB-C"_qs}));
    EXPECT_EQ(basic[25], (Item{{u"マイクロソフトサンロクゴ"_qs}, u"Microsoft 365"_qs}));
    const auto& development = OfficialVocabularyPacks::pack(u"ai-development"_qs)->package.entries;
    EXPECT_EQ(development[17], (Item{{u"ウィスパーシーピーピー"_qs}, u"whisper.cpp"_qs}));
    EXPECT_EQ(development[35], (Item{{}, u"Qt Quick"_qs}));
    EXPECT_EQ(development[40], (Item{{u"クバネティス"_qs, u"クバーネティス"_qs}, u"Kubernetes"_qs}));
    EXPECT_EQ(OfficialVocabularyPacks::pack(u"streaming-game"_qs)->package.entries.last(), (Item{{}, u"NVENC"_qs}));
}

TEST(OfficialVocabularyPacks, LooksUpByExactId)
{
    EXPECT_EQ(OfficialVocabularyPacks::pack(u"basic"_qs), &OfficialVocabularyPacks::all()[0]);
    for (const QString& id : {u"Basic"_qs, u" basic"_qs, u""_qs})
        EXPECT_EQ(OfficialVocabularyPacks::pack(id), nullptr) << id.toStdString();
}

} // namespace
