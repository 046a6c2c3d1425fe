/*
 * Tests Regex, a compiled pattern with ICU semantics. It checks Unicode classes and boundaries,
 * UTF-16 match ranges and capture groups, the compile options, and error values for bad patterns.
 * It also covers escaping and three replacement styles, searching from an offset, large
 * alternations, the shared compile cache, and compiling and matching from many threads at once.
 */
#include "core/Regex.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

// Collects the whole-match text of every match in order.
QStringList matchedTexts(const Regex& regex, const QString& text)
{
    QStringList result;
    for (const RegexMatch& m : regex.allMatches(text))
        result.append(m.captured());
    return result;
}

// Where ICU and Qt's PCRE2 differ, the ICU behaviour is the one callers rely on.
TEST(Regex, IcuSemantics)
{
    struct Case {
        const char* name;
        QString pattern;
        QString text;
        QStringList matches;
    };
    const Case cases[] = {
        {"katakanaScriptExcludesMarks", u"\\p{Katakana}+"_s, u"カタカナ、テスト。ー"_s,
         {u"カタカナ"_s, u"テスト"_s}},
        {"digitIsUnicode", u"\\d+"_s, u"価格は１２３円と45円"_s, {u"１２３"_s, u"45"_s}},
        {"spaceIsUnicode", u"\\s"_s, u"a\u3000b\u00A0c"_s, {u"\u3000"_s, u"\u00A0"_s}},
        {"wordBoundaryIsUnicode", u"\\bé"_s, u"café é"_s, {u"é"_s}},
        {"lookBehind", u"(?<!日)本年"_s, u"日本年と本年"_s, {u"本年"_s}},
        {"hexEscapesInClass", u"[\\u30A1-\\u30FA\\u30FC]+"_s, u"ギットハーブ・ドッカー"_s,
         {u"ギットハーブ"_s, u"ドッカー"_s}},
        {"emptyMatchesAdvance", u"x*"_s, u"ab"_s, {u""_s, u""_s, u""_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Regex regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex.isValid());
        EXPECT_EQ(matchedTexts(regex, c.text), c.matches);
    }
    const Regex wordBoundary = Regex::compile(u"\\bé"_s);
    EXPECT_EQ(wordBoundary.firstMatch(u"café é"_s)->start(), 5);
}

TEST(Regex, RangesAreUtf16OffsetsWithGroups)
{
    const Regex regex = Regex::compile(u"(a)(b)?(🇯🇵)"_s);
    // The skin-toned thumbs-up takes four UTF-16 units, so a is at 4 and the flag covers 5 to 9.
    const auto match = regex.firstMatch(u"👍🏽a🇯🇵"_s);
    ASSERT_TRUE(match);
    EXPECT_EQ(regex.captureGroupCount(), 3);
    EXPECT_EQ(match->groupCount(), 3);
    EXPECT_EQ(match->range(), (TextRange{4, 9}));
    EXPECT_EQ(match->range(1), (TextRange{4, 5}));
    // The optional group 2 did not take part, so it captures a null string.
    EXPECT_FALSE(match->hasCaptured(2));
    EXPECT_TRUE(match->captured(2).isNull());
    EXPECT_EQ(match->captured(3), u"🇯🇵"_s);
    EXPECT_EQ(match->firstCapturedGroup(), 1);

    const auto second = Regex::compile(u"(ab)|(cd)"_s).firstMatch(u"xcd"_s);
    ASSERT_TRUE(second);
    // firstCapturedGroup returns the lowest group that took part: only the second alternative
    // matched here.
    EXPECT_EQ(second->firstCapturedGroup(), 2);
}

TEST(Regex, Options)
{
    EXPECT_TRUE(Regex::compile(u"github"_s, RegexOption::CaseInsensitive).hasMatch(u"GitHub"_s));
    EXPECT_FALSE(Regex::compile(u"github"_s).hasMatch(u"GitHub"_s));
    // Case-insensitive matching uses full case folding, so ß matches SS.
    EXPECT_TRUE(Regex::compile(u"straße"_s, RegexOption::CaseInsensitive).hasMatch(u"STRASSE"_s));
    // Case folding only: width and kana stay distinct.
    EXPECT_FALSE(Regex::compile(u"abc"_s, RegexOption::CaseInsensitive).hasMatch(u"ＡＢＣ"_s));
    EXPECT_FALSE(Regex::compile(u"かな"_s, RegexOption::CaseInsensitive).hasMatch(u"カナ"_s));

    EXPECT_EQ(Regex::compile(u"^b"_s).countMatches(u"a\nb"_s), 0);
    EXPECT_EQ(Regex::compile(u"^b"_s, RegexOption::Multiline).countMatches(u"a\nb"_s), 1);
    EXPECT_FALSE(Regex::compile(u"a.b"_s).hasMatch(u"a\nb"_s));
    EXPECT_TRUE(Regex::compile(u"a.b"_s, RegexOption::DotAll).hasMatch(u"a\nb"_s));
}

TEST(Regex, BadPatternIsAnErrorValue)
{
    for (const QString& pattern : {u"(abc"_s, u"[a-"_s, u"a{2,1}"_s, u"\\p{NoSuchScript}"_s}) {
        SCOPED_TRACE(qPrintable(pattern));
        const Regex regex = Regex::compile(pattern);
        EXPECT_FALSE(regex.isValid());
        ASSERT_TRUE(regex.error().has_value());
        // Error codes use ICU's U_ names.
        EXPECT_TRUE(regex.error()->code.startsWith(u"U_"_s)) << qPrintable(regex.error()->code);
        EXPECT_FALSE(regex.hasMatch(pattern));
        // An invalid regex never matches, and replacing returns the input unchanged.
        EXPECT_EQ(regex.replaceAllLiteral(u"abc"_s, u"x"_s), u"abc"_s);
    }
    const Regex unbalanced = Regex::compile(u"(abc"_s);
    EXPECT_EQ(unbalanced.error()->code, u"U_REGEX_MISMATCHED_PAREN"_s);
    EXPECT_FALSE(Regex::compile(u"(abc"_s).isValid()); // also when it comes from the cache
    EXPECT_FALSE(Regex::compile(u"abc"_s).error().has_value());
}

TEST(Regex, EscapedLiteralMatchesOnlyItself)
{
    QString everyAscii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        everyAscii.append(QChar(c));
    const QString literals[] = {everyAscii, u"a.b+(c)"_s, u"$1\\1"_s, u"[ア-ン]"_s,
                                u"\\Q\\E"_s, u"# x"_s};
    for (const QString& literal : literals) {
        SCOPED_TRACE(qPrintable(literal));
        // Each literal is checked with and without case folding.
        for (auto options : {RegexOptions{}, RegexOptions{RegexOption::CaseInsensitive}}) {
            const Regex regex = Regex::compile(Regex::escape(literal), options);
            ASSERT_TRUE(regex.isValid()) << qPrintable(regex.error()->toString());
            // Surrounding the literal with other text requires the match to be found inside a
            // longer string and to cover exactly the literal.
            const auto match = regex.firstMatch(u"<"_s + literal + u">"_s);
            ASSERT_TRUE(match);
            EXPECT_EQ(match->captured(), literal);
        }
    }
    EXPECT_FALSE(Regex::compile(Regex::escape(u"a.b"_s)).hasMatch(u"axb"_s));
}

TEST(Regex, Replacement)
{
    const Regex regex = Regex::compile(u"a(b)"_s);
    // Literal: "$1" and "\1" stay as they stand.
    EXPECT_EQ(regex.replaceAllLiteral(u"xabyab"_s, u"$1\\1"_s), u"x$1\\1y$1\\1"_s);
    // Template: $1 expands; an escaped literal inserts itself.
    EXPECT_EQ(regex.replaceAllTemplate(u"xaby"_s, u"[$1]"_s), u"x[b]y"_s);
    EXPECT_EQ(regex.replaceAllTemplate(u"xaby"_s, Regex::escapeReplacement(u"$1\\"_s)),
              u"x$1\\y"_s);
    // A reference to a group that does not exist gives nullopt when there is a match to expand.
    EXPECT_EQ(regex.replaceAllTemplate(u"xaby"_s, u"$9"_s), std::nullopt);
    // With no match, the template is never expanded, so the text comes back unchanged.
    EXPECT_EQ(regex.replaceAllTemplate(u"nothing"_s, u"$9"_s), u"nothing"_s);
    // Callback per match, spliced into the original text.
    int calls = 0;
    const QString replaced = regex.replaceAll(u"ab-ab-a"_s, [&](const RegexMatch& m) {
        ++calls;
        return m.captured(1).toUpper() + QString::number(m.start());
    });
    // The matches start at 0 and 3. The trailing lone a does not match and stays in place.
    EXPECT_EQ(replaced, u"B0-B3-a"_s);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(regex.replaceAllLiteral(u"none"_s, u"x"_s), u"none"_s);
}

TEST(Regex, SearchFromAndMatchAtAnOffset)
{
    const Regex a = Regex::compile(u"a"_s);
    // Searching from 1 skips the a at 0 and finds the one at 2.
    EXPECT_EQ(a.firstMatch(u"aXa"_s, 1)->start(), 2);
    // A start offset equal to or past the length finds nothing.
    EXPECT_FALSE(a.firstMatch(u"aXa"_s, 3));
    EXPECT_FALSE(a.firstMatch(u"aXa"_s, 4));
    EXPECT_EQ(a.allMatches(u"aXaa"_s, 1).size(), 2);
    // The whole text stays in view: ^ is not at `from`, look-behind sees before it.
    EXPECT_FALSE(Regex::compile(u"^a"_s).firstMatch(u"aXa"_s, 2));
    EXPECT_TRUE(Regex::compile(u"(?<=X)a"_s).firstMatch(u"aXa"_s, 2));

    const Regex ab = Regex::compile(u"ab"_s);
    EXPECT_EQ(ab.matchAt(u"xxab"_s, 2)->range(), (TextRange{2, 4}));
    // matchAt accepts only a match that starts exactly at the given offset.
    EXPECT_FALSE(ab.matchAt(u"xxab"_s, 1)); // a later match does not count
    EXPECT_FALSE(ab.matchAt(u"xxab"_s, 9));
    EXPECT_TRUE(Regex::compile(u"(?<=x)a"_s).matchAt(u"xa"_s, 1));
}

QStringList randomReadings(int count, int length)
{
    // The fixed seed makes the same readings every run.
    QRandomGenerator random(7);
    QStringList readings;
    for (int i = 0; i < count; ++i) {
        QString reading;
        for (int k = 0; k < length; ++k)
            reading.append(QChar(char16_t(0x30A1 + random.bounded(0x59))));
        readings.append(reading);
    }
    return readings;
}

TEST(Regex, LargeAlternationCompilesAndMatches)
{
    // 1600 random readings plus one metacharacter literal give 1601 branches, one capture group
    // each.
    QStringList readings = randomReadings(1600, 20);
    readings.append(u"a.b+c"_s); // metacharacters, escaped
    QStringList branches;
    for (const QString& r : readings)
        branches.append(u"((?<![\\u30A1-\\u30FA\\u30FC])"_s + Regex::escape(r)
                        + u"(?![\\u30A1-\\u30FA\\u30FC]))"_s);
    // How long compiling takes is measured by the benchmarks (compileAlternation4800).
    const Regex regex = Regex::compile(branches.join(u'|'), RegexOption::CaseInsensitive);
    ASSERT_TRUE(regex.isValid()) << qPrintable(regex.error()->toString());
    EXPECT_EQ(regex.captureGroupCount(), 1601);

    const QString text = u"前 "_s + readings[1234] + u" 後 A.B+C"_s;
    const QList<RegexMatch> matches = regex.allMatches(text);
    ASSERT_EQ(matches.size(), 2);
    // readings[1234] is the 1235th branch, because groups count from 1. It starts at offset 2,
    // after the character and space in front of it.
    EXPECT_EQ(matches[0].firstCapturedGroup(), 1235);
    EXPECT_EQ(matches[0].start(), 2);
    EXPECT_EQ(matches[1].firstCapturedGroup(), 1601);
    // The last branch matches A.B+C only as a case-folded literal.
    EXPECT_EQ(matches[1].captured(), u"A.B+C"_s);
}

TEST(Regex, CacheReusesCompiledPatterns)
{
    Regex::clearCache();
    Regex::compile(u"cached"_s);
    Regex::compile(u"cached"_s);
    Regex::compile(u"cached"_s, RegexOption::CaseInsensitive);
    // The repeated compile reuses one entry, and the same pattern with other options takes a
    // second entry.
    EXPECT_EQ(Regex::cachedPatternCount(), 2);
    // A held Regex stays usable after its cache entry is dropped.
    const Regex held = Regex::compile(u"h(el)d"_s);
    Regex::clearCache();
    EXPECT_EQ(held.firstMatch(u"held"_s)->captured(1), u"el"_s);
}

TEST(Regex, ConcurrentUse)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                // Seven distinct patterns are shared by eight threads, so cache lookups and
                // inserts overlap.
                const Regex regex = Regex::compile(u"(\\d+)-"_s + QString::number(i % 7));
                const QString text = QString::number(t) + u"-"_s + QString::number(i % 7);
                const auto match = regex.firstMatch(text);
                // Each thread's text starts with its own number, so a wrong capture shows that
                // matches crossed between threads.
                if (!match || match->captured(1) != QString::number(t))
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
