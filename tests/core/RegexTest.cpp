#include "core/Regex.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <thread>

using namespace parlo::core;

namespace {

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
        {"katakanaScriptExcludesMarks", u"\\p{Katakana}+"_qs, u"カタカナ、テスト。ー"_qs,
         {u"カタカナ"_qs, u"テスト"_qs}},
        {"digitIsUnicode", u"\\d+"_qs, u"価格は１２３円と45円"_qs, {u"１２３"_qs, u"45"_qs}},
        {"spaceIsUnicode", u"\\s"_qs, u"a\u3000b\u00A0c"_qs, {u"\u3000"_qs, u"\u00A0"_qs}},
        {"wordBoundaryIsUnicode", u"\\bé"_qs, u"café é"_qs, {u"é"_qs}},
        {"lookBehind", u"(?<!日)本年"_qs, u"日本年と本年"_qs, {u"本年"_qs}},
        {"hexEscapesInClass", u"[\\u30A1-\\u30FA\\u30FC]+"_qs, u"ギットハーブ・ドッカー"_qs,
         {u"ギットハーブ"_qs, u"ドッカー"_qs}},
        {"emptyMatchesAdvance", u"x*"_qs, u"ab"_qs, {u""_qs, u""_qs, u""_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Regex regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex.isValid());
        EXPECT_EQ(matchedTexts(regex, c.text), c.matches);
    }
    const Regex wordBoundary = Regex::compile(u"\\bé"_qs);
    EXPECT_EQ(wordBoundary.firstMatch(u"café é"_qs)->start(), 5);
}

TEST(Regex, RangesAreUtf16OffsetsWithGroups)
{
    const Regex regex = Regex::compile(u"(a)(b)?(🇯🇵)"_qs);
    const auto match = regex.firstMatch(u"👍🏽a🇯🇵"_qs);
    ASSERT_TRUE(match);
    EXPECT_EQ(regex.captureGroupCount(), 3);
    EXPECT_EQ(match->groupCount(), 3);
    EXPECT_EQ(match->range(), (TextRange{4, 9}));
    EXPECT_EQ(match->range(1), (TextRange{4, 5}));
    EXPECT_FALSE(match->hasCaptured(2));
    EXPECT_TRUE(match->captured(2).isNull());
    EXPECT_EQ(match->captured(3), u"🇯🇵"_qs);
    EXPECT_EQ(match->firstCapturedGroup(), 1);

    const auto second = Regex::compile(u"(ab)|(cd)"_qs).firstMatch(u"xcd"_qs);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->firstCapturedGroup(), 2);
}

TEST(Regex, Options)
{
    EXPECT_TRUE(Regex::compile(u"github"_qs, RegexOption::CaseInsensitive).hasMatch(u"GitHub"_qs));
    EXPECT_FALSE(Regex::compile(u"github"_qs).hasMatch(u"GitHub"_qs));
    EXPECT_TRUE(Regex::compile(u"straße"_qs, RegexOption::CaseInsensitive).hasMatch(u"STRASSE"_qs));
    // Case folding only: width and kana stay distinct.
    EXPECT_FALSE(Regex::compile(u"abc"_qs, RegexOption::CaseInsensitive).hasMatch(u"ＡＢＣ"_qs));
    EXPECT_FALSE(Regex::compile(u"かな"_qs, RegexOption::CaseInsensitive).hasMatch(u"カナ"_qs));

    EXPECT_EQ(Regex::compile(u"^b"_qs).countMatches(u"a\nb"_qs), 0);
    EXPECT_EQ(Regex::compile(u"^b"_qs, RegexOption::Multiline).countMatches(u"a\nb"_qs), 1);
    EXPECT_FALSE(Regex::compile(u"a.b"_qs).hasMatch(u"a\nb"_qs));
    EXPECT_TRUE(Regex::compile(u"a.b"_qs, RegexOption::DotAll).hasMatch(u"a\nb"_qs));
}

TEST(Regex, BadPatternIsAnErrorValue)
{
    for (const QString& pattern : {u"(abc"_qs, u"[a-"_qs, u"a{2,1}"_qs, u"\\p{NoSuchScript}"_qs}) {
        SCOPED_TRACE(qPrintable(pattern));
        const Regex regex = Regex::compile(pattern);
        EXPECT_FALSE(regex.isValid());
        ASSERT_TRUE(regex.error().has_value());
        EXPECT_TRUE(regex.error()->code.startsWith(u"U_"_qs)) << qPrintable(regex.error()->code);
        EXPECT_FALSE(regex.hasMatch(pattern));
        EXPECT_EQ(regex.replaceAllLiteral(u"abc"_qs, u"x"_qs), u"abc"_qs);
    }
    const Regex unbalanced = Regex::compile(u"(abc"_qs);
    EXPECT_EQ(unbalanced.error()->code, u"U_REGEX_MISMATCHED_PAREN"_qs);
    EXPECT_FALSE(Regex::compile(u"(abc"_qs).isValid()); // also when it comes from the cache
    EXPECT_FALSE(Regex::compile(u"abc"_qs).error().has_value());
}

TEST(Regex, EscapedLiteralMatchesOnlyItself)
{
    QString everyAscii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        everyAscii.append(QChar(c));
    const QString literals[] = {everyAscii, u"a.b+(c)"_qs, u"$1\\1"_qs, u"[ア-ン]"_qs,
                                u"\\Q\\E"_qs, u"# x"_qs};
    for (const QString& literal : literals) {
        SCOPED_TRACE(qPrintable(literal));
        for (auto options : {RegexOptions{}, RegexOptions{RegexOption::CaseInsensitive}}) {
            const Regex regex = Regex::compile(Regex::escape(literal), options);
            ASSERT_TRUE(regex.isValid()) << qPrintable(regex.error()->toString());
            const auto match = regex.firstMatch(u"<"_qs + literal + u">"_qs);
            ASSERT_TRUE(match);
            EXPECT_EQ(match->captured(), literal);
        }
    }
    EXPECT_FALSE(Regex::compile(Regex::escape(u"a.b"_qs)).hasMatch(u"axb"_qs));
}

TEST(Regex, Replacement)
{
    const Regex regex = Regex::compile(u"a(b)"_qs);
    // Literal: "$1" and "\1" stay as they stand.
    EXPECT_EQ(regex.replaceAllLiteral(u"xabyab"_qs, u"$1\\1"_qs), u"x$1\\1y$1\\1"_qs);
    // Template: $1 expands; an escaped literal inserts itself.
    EXPECT_EQ(regex.replaceAllTemplate(u"xaby"_qs, u"[$1]"_qs), u"x[b]y"_qs);
    EXPECT_EQ(regex.replaceAllTemplate(u"xaby"_qs, Regex::escapeReplacement(u"$1\\"_qs)),
              u"x$1\\y"_qs);
    EXPECT_EQ(regex.replaceAllTemplate(u"xaby"_qs, u"$9"_qs), std::nullopt);
    EXPECT_EQ(regex.replaceAllTemplate(u"nothing"_qs, u"$9"_qs), u"nothing"_qs);
    // Callback per match, spliced into the original text.
    int calls = 0;
    const QString replaced = regex.replaceAll(u"ab-ab-a"_qs, [&](const RegexMatch& m) {
        ++calls;
        return m.captured(1).toUpper() + QString::number(m.start());
    });
    EXPECT_EQ(replaced, u"B0-B3-a"_qs);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(regex.replaceAllLiteral(u"none"_qs, u"x"_qs), u"none"_qs);
}

TEST(Regex, SearchFromAndMatchAtAnOffset)
{
    const Regex a = Regex::compile(u"a"_qs);
    EXPECT_EQ(a.firstMatch(u"aXa"_qs, 1)->start(), 2);
    EXPECT_FALSE(a.firstMatch(u"aXa"_qs, 3));
    EXPECT_FALSE(a.firstMatch(u"aXa"_qs, 4));
    EXPECT_EQ(a.allMatches(u"aXaa"_qs, 1).size(), 2);
    // The whole text stays in view: ^ is not at `from`, look-behind sees before it.
    EXPECT_FALSE(Regex::compile(u"^a"_qs).firstMatch(u"aXa"_qs, 2));
    EXPECT_TRUE(Regex::compile(u"(?<=X)a"_qs).firstMatch(u"aXa"_qs, 2));

    const Regex ab = Regex::compile(u"ab"_qs);
    EXPECT_EQ(ab.matchAt(u"xxab"_qs, 2)->range(), (TextRange{2, 4}));
    EXPECT_FALSE(ab.matchAt(u"xxab"_qs, 1)); // a later match does not count
    EXPECT_FALSE(ab.matchAt(u"xxab"_qs, 9));
    EXPECT_TRUE(Regex::compile(u"(?<=x)a"_qs).matchAt(u"xa"_qs, 1));
}

QStringList randomReadings(int count, int length)
{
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
    QStringList readings = randomReadings(1600, 20);
    readings.append(u"a.b+c"_qs); // metacharacters, escaped
    QStringList branches;
    for (const QString& r : readings)
        branches.append(u"((?<![\\u30A1-\\u30FA\\u30FC])"_qs + Regex::escape(r)
                        + u"(?![\\u30A1-\\u30FA\\u30FC]))"_qs);
    // How long compiling takes is measured by the benchmarks (compileAlternation4800).
    const Regex regex = Regex::compile(branches.join(u'|'), RegexOption::CaseInsensitive);
    ASSERT_TRUE(regex.isValid()) << qPrintable(regex.error()->toString());
    EXPECT_EQ(regex.captureGroupCount(), 1601);

    const QString text = u"前 "_qs + readings[1234] + u" 後 A.B+C"_qs;
    const QList<RegexMatch> matches = regex.allMatches(text);
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].firstCapturedGroup(), 1235);
    EXPECT_EQ(matches[0].start(), 2);
    EXPECT_EQ(matches[1].firstCapturedGroup(), 1601);
    EXPECT_EQ(matches[1].captured(), u"A.B+C"_qs);
}

TEST(Regex, CacheReusesCompiledPatterns)
{
    Regex::clearCache();
    Regex::compile(u"cached"_qs);
    Regex::compile(u"cached"_qs);
    Regex::compile(u"cached"_qs, RegexOption::CaseInsensitive);
    EXPECT_EQ(Regex::cachedPatternCount(), 2);
    // A held Regex stays usable after its cache entry is dropped.
    const Regex held = Regex::compile(u"h(el)d"_qs);
    Regex::clearCache();
    EXPECT_EQ(held.firstMatch(u"held"_qs)->captured(1), u"el"_qs);
}

TEST(Regex, ConcurrentUse)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                const Regex regex = Regex::compile(u"(\\d+)-"_qs + QString::number(i % 7));
                const QString text = QString::number(t) + u"-"_qs + QString::number(i % 7);
                const auto match = regex.firstMatch(text);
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
