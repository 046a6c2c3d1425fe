#include "vocabulary/VocabularyMatching.h"

#include "TestSupport.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Regex.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::core;

namespace {

QString apply(const QString& vocabulary, const QString& text)
{
    return applyVocabulary(text, parseVocabulary(vocabulary));
}

TEST(ReadingPattern, GuardsLatinAndKatakanaEdgesOnly)
{
    EXPECT_EQ(readingPattern(u"gpt"_s), u"((?<![A-Za-z0-9_])gpt(?![A-Za-z0-9_]))"_s);
    EXPECT_EQ(readingPattern(u"クロード"_s),
              u"((?<![\\u30A1-\\u30FA\\u30FC])クロード(?![\\u30A1-\\u30FA\\u30FC]))"_s);
    EXPECT_EQ(readingPattern(u"ぱるろ"_s), u"(ぱるろ)"_s);
    EXPECT_EQ(readingPattern(u"_.x"_s), u"((?<![A-Za-z0-9_])\\_\\.x(?![A-Za-z0-9_]))"_s);
    // A letter with a combining mark is not an ASCII character.
    EXPECT_EQ(readingPattern(u"e\u0301x"_s), u"(e\u0301x(?![A-Za-z0-9_]))"_s);
}

TEST(ApplyVocabulary, LeavesTextAloneWithoutReadings)
{
    EXPECT_EQ(apply(u""_s, u"クロード"_s), u"クロード"_s);
    EXPECT_EQ(apply(u"Claude\n# クロード=Claude"_s, u"クロード"_s), u"クロード"_s);
}

TEST(ApplyVocabulary, ReplacesReadings)
{
    struct Case {
        const char16_t* vocabulary;
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        // Longest reading first, also across entries.
        {u"クロード=Claude\nクロードコード=Claude Code", u"クロードコードとクロード", u"Claude CodeとClaude"},
        // Latin readings match whole words only, in any case, also next to Japanese.
        {u"gpt=GPT", u"GPTとgptsとmy_gptと4gptとGpt。", u"GPTとgptsとmy_gptと4gptとGPT。"},
        // Katakana readings never match inside a longer katakana run; ・ is a boundary.
        {u"コード=code", u"コードとバーコードとコードー、コード・ネーム", u"codeとバーコードとコードー、code・ネーム"},
        // Hiragana and kanji edges match anywhere; case folds, kana does not.
        {u"ぱるろ=Parlo", u"あぱるろい パルロ", u"あParloい パルロ"},
        // The same reading under two terms: the earlier line wins.
        {u"えーあい=AI\nえーあい=A.I.", u"えーあい", u"AI"},
        // A term holding another entry's reading is not rewritten again.
        {u"ぱるろ=パルロ\nパルロ=Parlo", u"ぱるろ", u"パルロ"},
        // Metacharacters in readings match literally; "$1" in a term is literal.
        {u"a.b=X\nc+(d)=Y\n\\Q.\\E=Z\nm=$1\\0", u"a.b axb c+(d) cd \\Q.\\E m", u"X axb Y cd Z $1\\0"},
        // Case folding as ICU does it: full folds, and the long s and Kelvin sign count
        // as Latin letters next to a Latin reading.
        {u"strasse=Street\nab=X", u"STRAßE ſab \u212Aab ab", u"Street ſab \u212Aab X"},
        // ǰ folds to j and a combining caron, like the reading J̌ (no precomposed form).
        {u"J\u030C=X", u"\u01F0 j\u030C", u"X X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(QString::fromUtf16(c.vocabulary), QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ApplyVocabulary, HostileReadingsCannotChangeThePattern)
{
    // Readings that would open a group, an alternation, a look-around or a quantifier
    // if they were not escaped.
    const QString vocabulary = u"(=A\n)=B\n.*=C\n[=D\n(?=E\n\\=F\n{2}=G\nx)(y=H"_s;
    EXPECT_FALSE(vocabularyMatchingIssue(parseVocabulary(vocabulary).entries).has_value());
    EXPECT_EQ(apply(vocabulary, u"( ) .* [ (? \\ {2} x)(y xyz"_s), u"A B C D E F G H xyz"_s);
}

TEST(ApplyVocabulary, HandlesAFullVocabulary)
{
    QStringList lines;
    for (int i = 0; i < 800; ++i)
        lines.append(u"よみ"_s + QString::number(i) + u"|ヨミ"_s + QString::number(i) + u"=Term"_s + QString::number(i));
    const Vocabulary vocabulary = parseVocabulary(lines.join(u'\n'));
    ASSERT_EQ(vocabulary.entries.size(), 800);
    EXPECT_FALSE(vocabularyMatchingIssue(vocabulary.entries).has_value());
    EXPECT_EQ(applyVocabulary(u"よみ799とよみ7とヨミ0"_s, vocabulary), u"Term799とTerm7とTerm0"_s);
    // A second, different vocabulary does not reuse the first one's pattern.
    EXPECT_EQ(apply(u"よみ7=Other"_s, u"よみ7"_s), u"Other"_s);
    EXPECT_EQ(applyVocabulary(u"よみ7"_s, vocabulary), u"Term7"_s);
}

TEST(ApplyVocabulary, IgnoresEmptyReadingsOfHandMadeEntries)
{
    const QList<Vocabulary::Entry> entries{{{u""_s, u"ぱるろ"_s}, u"Parlo"_s}};
    EXPECT_EQ(applyVocabulary(u"ぱるろです"_s, entries), u"Parloです"_s);
}

} // namespace

namespace {

// The plain form of the replacement: one alternation with a capture group per
// reading, guards in front, the lowest group that took part names the reading.
QString referenceApply(const QString& text, const QList<Vocabulary::Entry>& entries)
{
    struct Pair {
        QString reading;
        QString term;
    };
    QList<Pair> pairs;
    for (const auto& entry : entries)
        for (const QString& reading : entry.aliases)
            pairs.append({reading, entry.term});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return Graphemes::count(a.reading) > Graphemes::count(b.reading);
    });
    const auto guard = [](QStringView character, bool front) {
        const char32_t c = parlo::core::Characters::firstScalar(character);
        const bool latin = character.size() == 1 && ((QChar::isLetterOrNumber(c) && c < 0x80) || c == u'_');
        if (latin)
            return front ? u"(?<![A-Za-z0-9_])"_s : u"(?![A-Za-z0-9_])"_s;
        if ((c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC)
            return front ? u"(?<![\\u30A1-\\u30FA\\u30FC])"_s : u"(?![\\u30A1-\\u30FA\\u30FC])"_s;
        return QString();
    };
    QStringList branches;
    for (const Pair& pair : pairs) {
        const QStringList characters = Graphemes::split(pair.reading);
        branches.append(u"("_s + guard(characters.first(), true) + Regex::escape(pair.reading)
                        + guard(characters.last(), false) + u")"_s);
    }
    const Regex regex = Regex::compile(branches.join(u'|'), RegexOption::CaseInsensitive);
    QString result = text;
    const auto matches = regex.allMatches(text);
    for (auto it = matches.crbegin(); it != matches.crend(); ++it)
        result.replace(it->start(), it->length(), pairs[it->firstCapturedGroup() - 1].term);
    return result;
}

TEST(ApplyVocabulary, MatchesThePlainAlternationOnRandomInput)
{
    // Pieces that exercise the guards, case folding and shared first characters.
    const QStringList pieces = {u"ク"_s, u"ー"_s, u"ド"_s, u"・"_s, u"ろ"_s, u"a"_s, u"A"_s, u"b"_s,
                                u"_"_s,  u"1"_s,  u"ſ"_s,  u"\u212A"_s, u"k"_s, u"é"_s, u"e\u0301"_s,
                                u"."_s,  u" "_s,  u"Ω"_s, u"ω"_s, u"😀"_s, u"ß"_s, u"s"_s, u"S"_s, u"ﬆ"_s, u"ẞ"_s};
    QRandomGenerator random(2024);
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        QList<Vocabulary::Entry> entries;
        const int entryCount = 1 + random.bounded(40);
        for (int e = 0; e < entryCount; ++e) {
            Vocabulary::Entry entry{{}, u"<"_s + QString::number(e) + u">"_s};
            const int readingCount = 1 + random.bounded(3);
            for (int r = 0; r < readingCount; ++r)
                entry.aliases.append(randomText(1 + random.bounded(4)));
            entries.append(entry);
        }
        const QString text = randomText(60);
        ASSERT_EQ(applyVocabulary(text, entries), referenceApply(text, entries)) << "round " << round;
    }
}

} // namespace
