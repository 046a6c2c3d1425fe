/*
 * Tests the glossary: parse() turns text into source/target entries, one per usable line, and
 * apply() rewrites text with them and reports which sources matched. Parsing splits lines at any
 * kind of newline, trims each side and splits at the first of several separator forms. Applying
 * replaces whole, case-sensitive words, longest source first and literally, and refuses results
 * longer than maximumLength.
 */
#include "support/QtPrinters.h"

#include "translation/TranslationGlossary.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using Entry = TranslationGlossary::Entry;

namespace parlo::TranslationGlossary {
void PrintTo(const Entry& entry, std::ostream* os)
{
    *os << entry.source.toStdString() << "=" << entry.target.toStdString();
}
} // namespace parlo::TranslationGlossary

// ASCII and full-width equals signs and both arrow forms are accepted, and tabs, no-break spaces
// and ideographic spaces around either side are trimmed.
TEST(TranslationGlossary, EverySeparatorGivesTheSameEntry)
{
    const Entry expected {"Sorano", "空野"};
    for (const QString line : {"Sorano=空野", "Sorano = 空野", "Sorano＝空野", "Sorano → 空野", "Sorano->空野",
             "\u3000\tSorano\u00A0=\u00A0空野 \t"}) {
        EXPECT_EQ(TranslationGlossary::parse(line), std::vector<Entry> {expected}) << line.toStdString();
    }
}

TEST(TranslationGlossary, UnusableLinesGiveNoEntry)
{
    // A line starting with "#", a blank line, a line with no separator and a line with an empty
    // side each give nothing.
    for (const QString line : {"# Sorano=空野", "", "   ", "Sorano 空野", "=空野", "Sorano=", " = "})
        EXPECT_TRUE(TranslationGlossary::parse(line).empty()) << line.toStdString();
}

TEST(TranslationGlossary, LinesEndAtAnyNewlineAndOnlyTheFirstSeparatorCounts)
{
    // CR LF, CR, U+2028, NEL, vertical tab, form feed and U+2029 each end a line. The target keeps
    // everything after the first separator ("く=け→こ"), commented and blank lines are skipped, and a
    // repeated entry is kept twice.
    const QString text = "A=あ\r\nB=い\rC=う\u2028D=え\u0085E=お\u000BF=か\u000CG=き\u2029\n\nH=く=け→こ\n#I=さ\nA=あ";
    EXPECT_EQ(TranslationGlossary::parse(text),
              (std::vector<Entry> {{"A", "あ"}, {"B", "い"}, {"C", "う"}, {"D", "え"}, {"E", "お"}, {"F", "か"},
                  {"G", "き"}, {"H", "く=け→こ"}, {"A", "あ"}}));
}

// A match needs no letter or digit on either side, Japanese kana included, and matching is
// case-sensitive; punctuation and an apostrophe count as word edges.
TEST(TranslationGlossary, ReplacesWholeWordsOnly)
{
    const std::vector<Entry> entries {{"Sorano", "空野"}};
    const std::pair<QString, QString> rows[] = {
        {"Mr. Sorano said", "Mr. 空野 said"},
        {"Soranos", "Soranos"},
        {"Sorano2", "Sorano2"},
        {"sorano", "sorano"},
        {"Sorano's plan", "空野's plan"},
        {"(Sorano)", "(空野)"},
        {"Soranoさん", "Soranoさん"},
        {"東京Sorano", "東京Sorano"},
        {"Sorano, Sorano.", "空野, 空野."},
    };
    for (const auto& [text, expected] : rows) {
        // apply gives no value only when the result would grow too long, so dereferencing is fine
        // with one short entry.
        const auto [rewritten, applied] = *TranslationGlossary::apply(entries, text);
        EXPECT_EQ(rewritten, expected);
        // A source is reported once when it changed the text, however many times it matched.
        EXPECT_EQ(applied, rewritten == text ? QStringList {} : QStringList {"Sorano"}) << text.toStdString();
    }
}

TEST(TranslationGlossary, LongestTermFirstAndTextsTakenLiterally)
{
    // "New York" is tried first, so "York" no longer matches inside it.
    const auto [rewritten, applied] = *TranslationGlossary::apply({{"York", "ヨーク"}, {"New York", "ニューヨーク"}},
                                                                 "New York and York");
    EXPECT_EQ(rewritten, "ニューヨーク and ヨーク");
    EXPECT_EQ(applied, (QStringList {"New York", "York"}));

    const auto [literal, literalApplied] = *TranslationGlossary::apply(
        {{"C++", "シープラプラ"}, {"a.b", "エービー"}, {"f(x)", "$1\\0 関数"}}, "C++ and axb and a.b and f(x)");
    EXPECT_EQ(literal, "シープラプラ and axb and エービー and $1\\0 関数");
    // Longer sources come first; "C++" and "a.b" share a length and keep their glossary order.
    EXPECT_EQ(literalApplied, (QStringList {"f(x)", "C++", "a.b"})); // by length, then glossary order
}

TEST(TranslationGlossary, OnlyEntriesThatMatchAreReported)
{
    // With two entries for "Parlo" the first one wins, and an entry that never matches is not
    // reported.
    const auto [rewritten, applied] = *TranslationGlossary::apply(
        {{"Parlo", "パルロ"}, {"Parlo", "ぱるろ"}, {"Absent", "不在"}}, "Parlo works");
    EXPECT_EQ(rewritten, "パルロ works");
    EXPECT_EQ(applied, QStringList {"Parlo"});

    const auto [unchanged, none] = *TranslationGlossary::apply(TranslationGlossary::parse(""), "Parlo works");
    EXPECT_EQ(unchanged, "Parlo works");
    EXPECT_TRUE(none.isEmpty());
}

TEST(TranslationGlossary, EntriesThatMultiplyTheTextAreRefusedBeforeItGrows)
{
    // Each entry rewrites the output of the longer ones: seven lines of "a" → 119 times
    // itself would turn one letter into 119^7 of them.
    QString many = u"a"_s;
    for (int i = 1; i < 119; ++i)
        many += u" a"_s;
    std::vector<Entry> entries;
    for (int i = 0; i < 7; ++i)
        entries.push_back({u"a"_s, many});
    EXPECT_FALSE(TranslationGlossary::apply(entries, u"a"_s).has_value());

    // Growth up to the limit is fine; one unit more is not.
    const QString text = u"x"_s;
    // maximumLength depends on the text; a rewrite to exactly that many units is kept, one unit
    // more is refused.
    const qsizetype limit = TranslationGlossary::maximumLength(text);
    EXPECT_EQ(TranslationGlossary::apply({{u"x"_s, QString(limit, u'y')}}, text)->first.size(), limit);
    EXPECT_FALSE(TranslationGlossary::apply({{u"x"_s, QString(limit + 1, u'y')}}, text).has_value());
}
