/*
 * Tests the phonetic keys that let katakana match English words. simplifyEnglishSpelling rewrites
 * English spelling into a consonant key, phoneticKey keys romanised Japanese, and
 * romanizedKatakana turns katakana into that romanisation. phoneticSubstitutionCost and
 * phoneticDistance weigh the differences between keys, and katakanaMatchesEnglish rests on these.
 * The tables behind them are checked for size, order and form.
 */
#include "text/PhoneticKey.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace parlo;

namespace {

struct KeyCase {
    const char16_t* input;
    const char16_t* key;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << QString::fromUtf16(c.input).toStdString();
}

class EnglishKey : public testing::TestWithParam<KeyCase> {};

TEST_P(EnglishKey, RewritesSpellingThenKeys)
{
    EXPECT_EQ(simplifyEnglishSpelling(QString::fromUtf16(GetParam().input)),
              QString::fromUtf16(GetParam().key));
}

// Vowels drop and spellings are rewritten: l becomes r and v becomes b (Vercel → brcr), ph becomes
// f (Photoshop → ftsp), and gh is silent (night → nt). Spaces drop too, so Aqua Voice keys as
// kwbc.
INSTANTIATE_TEST_SUITE_P(Table, EnglishKey,
    testing::Values(KeyCase{u"GitHub", u"gthb"}, KeyCase{u"Notion", u"nsn"},
                    KeyCase{u"Slack", u"srk"}, KeyCase{u"Photoshop", u"ftsp"},
                    KeyCase{u"Xcode", u"kscd"}, KeyCase{u"Quick", u"kwk"},
                    KeyCase{u"through", u"thr"}, KeyCase{u"night", u"nt"},
                    KeyCase{u"Claude", u"crd"}, KeyCase{u"Kotlin", u"ktrn"},
                    KeyCase{u"Vercel", u"brcr"}, KeyCase{u"Lily", u"rr"},
                    KeyCase{u"yellow", u"yrw"}, KeyCase{u"Sync", u"snc"},
                    KeyCase{u"Aqua Voice", u"kwbc"}, KeyCase{u"", u""}));

class RomanisedKey : public testing::TestWithParam<KeyCase> {};

TEST_P(RomanisedKey, CollapsesDoublesAndSkipsVowels)
{
    EXPECT_EQ(phoneticKey(QString::fromUtf16(GetParam().input)), QString::fromUtf16(GetParam().key));
}

// Doubled consonants collapse and vowels are skipped, with or without a macron, precomposed or
// combining. A digit or space in between still collapses the pair (t2t → tt). A y survives only
// before a vowel (ya → y, but ky → k).
INSTANTIATE_TEST_SUITE_P(Table, RomanisedKey,
    testing::Values(KeyCase{u"gittohabu", u"gthb"}, KeyCase{u"surakku", u"srk"},
                    KeyCase{u"kurōdo", u"krd"}, KeyCase{u"kuro\u0304do", u"krd"},
                    KeyCase{u"shinku", u"snk"}, KeyCase{u"chīmu", u"cm"},
                    KeyCase{u"tsuru", u"tsr"}, KeyCase{u"t2t", u"tt"},
                    KeyCase{u"t t", u"tt"}, KeyCase{u"zhe", u"s"}, KeyCase{u"ya", u"y"},
                    KeyCase{u"y", u""}, KeyCase{u"ky", u"k"}));

// Small ッ doubles the next consonant, ー becomes a macron on the vowel before it, and small ィ joins
// the kana before it (ウィ → wi).
TEST(PhoneticKey, RomanisesKatakanaWithTheReverseTransliteration)
{
    EXPECT_EQ(PhoneticKey::romanizedKatakana(u"ギットハブ"_qs), u"gittohabu"_qs);
    EXPECT_EQ(PhoneticKey::romanizedKatakana(u"チーム"_qs), u"chīmu"_qs);
    EXPECT_EQ(PhoneticKey::romanizedKatakana(u"ウィンドウ"_qs), u"windou"_qs);
    EXPECT_EQ(phoneticKey(PhoneticKey::romanizedKatakana(u"クロード"_qs)), u"krd"_qs);
}

// c costs nothing against s, k and t. Near pairs such as k/g, r/d and m/n cost 0.5 in both orders,
// and any other differing pair costs 1.
TEST(PhoneticKey, SubstitutionCosts)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        double cost;
    } cases[] = {{u"c", u"s", 0},   {u"k", u"c", 0},   {u"c", u"t", 0}, {u"s", u"k", 1},
                 {u"k", u"g", 0.5}, {u"g", u"k", 0.5}, {u"r", u"d", 0.5}, {u"d", u"r", 0.5},
                 {u"b", u"b", 0},   {u"b", u"x", 1},   {u"m", u"n", 0.5}};
    for (const auto& c : cases)
        EXPECT_EQ(phoneticSubstitutionCost(QStringView(c.a), QStringView(c.b)), c.cost)
            << QString::fromUtf16(c.a).toStdString() << " " << QString::fromUtf16(c.b).toStdString();
}

// Against an empty key the distance is the other key's length, and the distance is the same in
// both directions.
TEST(PhoneticKey, WeightedDistance)
{
    EXPECT_EQ(phoneticDistance(u"ntn"_qs, u"nshn"_qs), 1.5);
    EXPECT_EQ(phoneticDistance(u""_qs, u"abc"_qs), 3);
    EXPECT_EQ(phoneticDistance(u"abc"_qs, u""_qs), 3);
    EXPECT_EQ(phoneticDistance(u"gthb"_qs, u"gthb"_qs), 0);
    EXPECT_EQ(phoneticDistance(u"krd"_qs, u"grt"_qs), phoneticDistance(u"grt"_qs, u"krd"_qs));
}

// The failing cases cover a key that is too short, a wholly different word, and a mismatched first
// consonant.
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

// Three-character keys must be equal once c is taken as equal to its equivalents, so s and c match
// but s and z do not. From four characters on, s against z is tolerated, while keys of five and
// two characters do not match.
TEST(PhoneticKey, ThreeCharacterKeysMustBeEqualUpToC)
{
    EXPECT_TRUE(PhoneticKey::keysMatch(u"krs"_qs, u"krc"_qs));
    EXPECT_FALSE(PhoneticKey::keysMatch(u"krs"_qs, u"krz"_qs));
    EXPECT_TRUE(PhoneticKey::keysMatch(u"krsp"_qs, u"krzp"_qs));
    EXPECT_FALSE(PhoneticKey::keysMatch(u"krspt"_qs, u"kr"_qs));
}

// The table must stay sorted, hold only lower-case ASCII words of 4 to 13 letters, and have 1432
// entries both as a list and as a set, so no word repeats. Lookups are case-sensitive.
TEST(PhoneticKey, CommonEnglishWordsTable)
{
    const auto list = commonEnglishWordList();
    EXPECT_EQ(list.size(), 1432u);
    EXPECT_EQ(commonEnglishWords().size(), 1432);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (const QStringView word : list) {
        EXPECT_TRUE(word.size() >= 4 && word.size() <= 13) << word.toString().toStdString();
        EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
            << word.toString().toStdString();
    }
    EXPECT_TRUE(commonEnglishWords().contains(u"apple"_qs));
    EXPECT_FALSE(commonEnglishWords().contains(u"Apple"_qs));
    EXPECT_EQ(PhoneticKey::skipCharacters().size(), 13u);
    EXPECT_EQ(PhoneticKey::nearPairs().size(), 13u);
    EXPECT_EQ(PhoneticKey::cEquivalents().size(), 4u);
}

} // namespace
