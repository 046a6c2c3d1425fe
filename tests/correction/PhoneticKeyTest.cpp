/*
 * Tests the consonant keys that let katakana readings be compared with English spellings.
 * simplifyEnglishSpelling keys an English word, and phoneticKey keys romanised kana.
 * phoneticDistance and keysMatch compare keys with weighted substitutions, and
 * katakanaMatchesEnglish combines these steps. A final test checks the common-word table.
 */
#include "correction/PhoneticKey.h"

#include "support/TextCase.h"

#include <QSet>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::test::TextCase;

namespace {

using EnglishKey = test::TextTable<simplifyEnglishSpelling>;
TEST_P(EnglishKey, RewritesSpellingThenKeys)
{
    check();
}

// GitHub and gittohabu both reduce to gthb, which is how a reading meets its spelling. l and r
// share the key r, and v becomes b.
INSTANTIATE_TEST_SUITE_P(Table, EnglishKey,
    testing::Values(TextCase{u"GitHub", u"gthb"}, TextCase{u"Notion", u"nsn"},
                    TextCase{u"Slack", u"srk"}, TextCase{u"Photoshop", u"ftsp"},
                    TextCase{u"Xcode", u"kscd"}, TextCase{u"Quick", u"kwk"},
                    TextCase{u"through", u"thr"}, TextCase{u"night", u"nt"},
                    TextCase{u"Claude", u"crd"}, TextCase{u"Kotlin", u"ktrn"},
                    TextCase{u"Vercel", u"brcr"}, TextCase{u"Lily", u"rr"},
                    TextCase{u"yellow", u"yrw"}, TextCase{u"Sync", u"snc"},
                    TextCase{u"Aqua Voice", u"kwbc"}, TextCase{u"", u""}));

using RomanisedKey = test::TextTable<phoneticKey>;
TEST_P(RomanisedKey, CollapsesDoublesAndSkipsVowels)
{
    check();
}

// Only adjacent doubles collapse: tt in gittohabu becomes one t, but t2t and t t keep both because
// a skipped character lies between. Both precomposed ō and o with a combining macron are skipped.
// A final y is dropped, while y before a vowel stays.
INSTANTIATE_TEST_SUITE_P(Table, RomanisedKey,
    testing::Values(TextCase{u"gittohabu", u"gthb"}, TextCase{u"surakku", u"srk"},
                    TextCase{u"kurōdo", u"krd"}, TextCase{u"kuro\u0304do", u"krd"},
                    TextCase{u"shinku", u"snk"}, TextCase{u"chīmu", u"cm"},
                    TextCase{u"tsuru", u"tsr"}, TextCase{u"t2t", u"tt"},
                    TextCase{u"t t", u"tt"}, TextCase{u"zhe", u"s"}, TextCase{u"ya", u"y"},
                    TextCase{u"y", u""}, TextCase{u"ky", u"k"}));

TEST(PhoneticKey, RomanisesKatakanaWithTheReverseTransliteration)
{
    EXPECT_EQ(PhoneticKey::romanizedKatakana(u"ギットハブ"_s), u"gittohabu"_s);
    EXPECT_EQ(PhoneticKey::romanizedKatakana(u"チーム"_s), u"chīmu"_s);
    // Unlike Transform::katakanaToLatin, which writes ウィンドウ as u~indou, this romanisation gives
    // windou.
    EXPECT_EQ(PhoneticKey::romanizedKatakana(u"ウィンドウ"_s), u"windou"_s);
    EXPECT_EQ(phoneticKey(PhoneticKey::romanizedKatakana(u"クロード"_s)), u"krd"_s);
}

TEST(PhoneticKey, SubstitutionCosts)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        double cost;
    } cases[] = {{u"c", u"s", 0},   {u"k", u"c", 0},   {u"c", u"t", 0}, {u"s", u"k", 1},
                 {u"k", u"g", 0.5}, {u"g", u"k", 0.5}, {u"r", u"d", 0.5}, {u"d", u"r", 0.5},
                 {u"b", u"b", 0},   {u"b", u"x", 1},   {u"m", u"n", 0.5}};
    // c is free against s, k and t. The half-cost pairs k/g, r/d and m/n cost the same in both
    // orders. Identical letters cost 0 and other pairs 1.
    for (const auto& c : cases)
        EXPECT_EQ(phoneticSubstitutionCost(QStringView(c.a), QStringView(c.b)), c.cost)
            << QString::fromUtf16(c.a).toStdString() << " " << QString::fromUtf16(c.b).toStdString();
}

TEST(PhoneticKey, WeightedDistance)
{
    EXPECT_EQ(phoneticDistance(u"ntn"_s, u"nshn"_s), 1.5);
    // Inserting or deleting a letter costs 1, so an empty key against abc costs 3.
    EXPECT_EQ(phoneticDistance(u""_s, u"abc"_s), 3);
    EXPECT_EQ(phoneticDistance(u"abc"_s, u""_s), 3);
    EXPECT_EQ(phoneticDistance(u"gthb"_s, u"gthb"_s), 0);
    EXPECT_EQ(phoneticDistance(u"krd"_s, u"grt"_s), phoneticDistance(u"grt"_s, u"krd"_s));
}

TEST(PhoneticKey, KatakanaMatchesEnglish)
{
    const struct {
        const char16_t* katakana;
        const char16_t* english;
        bool matches;
    } cases[] = {
        {u"ギットハブ", u"GitHub", true},
        {u"スラック", u"Slack", true},
        {u"クロード", u"Claude", true},
        {u"ノーション", u"Notion", true},
        {u"ストライプ", u"Stripe", true},
        {u"ドック", u"Dock", false},        // key dk is too short
        {u"ギットハブ", u"Slack", false},
        {u"スラック", u"Gitlack", false},    // first consonant s against g costs 1
        {u"キャット", u"Cat", false},        // two-character keys never match
    };
    for (const auto& c : cases)
        EXPECT_EQ(katakanaMatchesEnglish(QString::fromUtf16(c.katakana), QString::fromUtf16(c.english)),
                  c.matches)
            << QString::fromUtf16(c.katakana).toStdString();
}

TEST(PhoneticKey, ThreeCharacterKeysMustBeEqualUpToC)
{
    // A three-character key must match exactly, except that c may stand for an equivalent: krs
    // matches krc but not krz. A four-character key accepts the s/z difference, and a length gap
    // of three fails.
    EXPECT_TRUE(PhoneticKey::keysMatch(u"krs"_s, u"krc"_s));
    EXPECT_FALSE(PhoneticKey::keysMatch(u"krs"_s, u"krz"_s));
    EXPECT_TRUE(PhoneticKey::keysMatch(u"krsp"_s, u"krzp"_s));
    EXPECT_FALSE(PhoneticKey::keysMatch(u"krspt"_s, u"kr"_s));
}

TEST(PhoneticKey, CommonEnglishWordsTable)
{
    const auto list = commonEnglishWordList();
    // The table is checked to be sorted, lowercase a to z only, and 4 to 13 letters long; contains
    // is case-sensitive, so Apple is not found.
    EXPECT_EQ(list.size(), 1432u);
    EXPECT_EQ(commonEnglishWords().size(), 1432);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (const QStringView word : list) {
        EXPECT_TRUE(word.size() >= 4 && word.size() <= 13) << word.toString().toStdString();
        EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
            << word.toString().toStdString();
    }
    EXPECT_TRUE(commonEnglishWords().contains(u"apple"_s));
    EXPECT_FALSE(commonEnglishWords().contains(u"Apple"_s));
    EXPECT_EQ(PhoneticKey::skipCharacters().size(), 13u);
    EXPECT_EQ(PhoneticKey::nearPairs().size(), 13u);
    EXPECT_EQ(PhoneticKey::cEquivalents().size(), 4u);
}

} // namespace
