/*
 * Tests lowConfidenceSpans, which takes per-character confidences and returns the text of
 * characters below a threshold, widened over their run of one script. Also tests kindOf, which
 * classes a grapheme as kanji, katakana, latin or other.
 */
#include "correction/ConfidenceSpans.h"

#include "core/Graphemes.h"

#include "support/TextCase.h"

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ConfidenceSpans;

namespace {

// One Scored per character; the characters listed in `doubtful` (by index) get 0.3,
// the rest `others` (absent when nullopt).
QList<Scored> scored(const QString& text, QList<int> doubtful,
                     std::optional<double> others = 0.9)
{
    QList<Scored> result;
    // Indices in doubtful therefore count graphemes, not UTF-16 units.
    const QStringList characters = core::Graphemes::split(text);
    for (int i = 0; i < characters.size(); ++i)
        result.append({characters[i], doubtful.contains(i) ? std::optional(0.3) : others});
    return result;
}

struct Case {
    const char16_t* text;
    QList<int> doubtful;
    QStringList spans;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << test::text(c.text).toStdString();
}

class Spans : public testing::TestWithParam<Case> {};

TEST_P(Spans, SpreadOverScriptRuns)
{
    EXPECT_EQ(lowConfidenceSpans(scored(test::text(GetParam().text), GetParam().doubtful), 0.6),
              GetParam().spans);
}

// A doubtful character expands to its whole script run: index 1 of 東京タワーに行く yields 東京. Low runs
// split by a low space or 、 come back as separate spans.
INSTANTIATE_TEST_SUITE_P(Table, Spans, testing::Values(
    Case{u"東京タワーに行く", {1}, {u"東京"_s}},
    Case{u"東京タワーに行く", {}, {}},
    Case{u"東京にいく", {2}, {}},                      // a lone hiragana is dropped
    Case{u"あの橋です", {2}, {u"橋"_s}},                // a lone kanji stays
    Case{u"新しいスマートフォンです", {6}, {u"スマートフォン"_s}},
    Case{u"iPhone15を買う", {2}, {u"iPhone15"_s}},
    Case{u"新宿駅まで", {0, 3, 4}, {u"新宿駅まで"_s}},    // a kanji compound and its ending
    Case{u"東京 大阪", {0, 2, 3}, {u"東京"_s, u"大阪"_s}}, // a low space separates
    Case{u"東京、大阪", {1, 2, 3}, {u"東京"_s, u"大阪"_s}},
    Case{u"アー", {1}, {u"アー"_s}},
    Case{u"a", {0}, {}},
    Case{u"", {}, {}}));

TEST(Spans, ThresholdIsStrictAndAbsentCountsAsCertain)
{
    // Absent confidences never count as low. 0.6, equal to the threshold, is still not low, while
    // 0.59 is and pulls in the rest of the kanji run.
    QList<Scored> characters = scored(u"東京"_s, {}, std::nullopt);
    EXPECT_TRUE(lowConfidenceSpans(characters, 0.6).isEmpty());
    characters[0].confidence = 0.6;
    EXPECT_TRUE(lowConfidenceSpans(characters, 0.6).isEmpty());
    characters[0].confidence = 0.59;
    EXPECT_EQ(lowConfidenceSpans(characters, 0.6), QStringList{u"東京"_s});
}

TEST(Spans, Kinds)
{
    // ー counts as katakana, so a long-vowel mark stays inside a run such as アー; 々 counts as kanji.
    EXPECT_EQ(kindOf(u"ー"_s), Kind::katakana);
    EXPECT_EQ(kindOf(u"・"_s), Kind::other);
    EXPECT_EQ(kindOf(u"々"_s), Kind::kanji);
    EXPECT_EQ(kindOf(u"ゟ"_s), Kind::latin); // U+309F: a letter outside the hiragana range
    EXPECT_EQ(kindOf(u"５"_s), Kind::latin);
    EXPECT_EQ(kindOf(u"é"_s), Kind::latin);
    EXPECT_EQ(kindOf(u""_s), Kind::other);
    EXPECT_EQ(kindOf(u"。"_s), Kind::other);
}

} // namespace
