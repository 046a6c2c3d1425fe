/*
 * Tests the vocabulary line format: each line that is not blank or a comment is either a bare
 * term, or readings joined by "|" before the first "=" and a term after it. Lines break at every
 * newline scalar. Bad lines are reported by line number and skipped. Entries stop at 800 with one
 * extra issue, and text is normalised while compatibility ideographs are kept.
 */
#include "vocabulary/Vocabulary.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

using Entry = Vocabulary::Entry;

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// Lines are numbered from 1. A missing reading, an empty term and an over-long term or reading all
// share this one message.
QString lineIssue(int line)
{
    return QString::number(line) + u"行目：単語と読みを100文字以内で入力してください。"_s;
}

TEST(VocabularyParser, IgnoresBlankAndCommentLines)
{
    // Comments are recognised after trimming, including the ideographic space, so indented "#"
    // lines are comments as well.
    for (const QString& text : {u""_s, u"\n \n\t\n"_s, u"# a=b\n  # indented\n\u3000#ideographic=x"_s}) {
        const Vocabulary vocabulary = parseVocabulary(text);
        EXPECT_TRUE(vocabulary.entries.isEmpty()) << text.toStdString();
        EXPECT_TRUE(vocabulary.issues.isEmpty()) << text.toStdString();
    }
}

TEST(VocabularyParser, ReadsEntries)
{
    struct Case {
        QString line;
        Entry entry;
    };
    // Only the first "=" splits a line; later "=" and "|" stay in the term. Empty readings between
    // bars are dropped, and spaces inside a reading are kept.
    const Case cases[] = {
        {u"  Higgsfield  "_s, {{}, u"Higgsfield"_s}},
        {u"a|b"_s, {{}, u"a|b"_s}}, // no "=": the whole line is the term
        {u" ひっぐす | ヒッグス フィールド =  Higgsfield "_s, {{u"ひっぐす"_s, u"ヒッグス フィールド"_s}, u"Higgsfield"_s}},
        {u"a||\u3000|b=X"_s, {{u"a"_s, u"b"_s}, u"X"_s}},
        {u"x=a=b|c"_s, {{u"x"_s}, u"a=b|c"_s}},
    };
    for (const Case& c : cases) {
        const Vocabulary vocabulary = parseVocabulary(c.line);
        ASSERT_EQ(vocabulary.entries.size(), 1) << c.line.toStdString();
        EXPECT_EQ(vocabulary.entries[0], c.entry) << c.line.toStdString();
        EXPECT_TRUE(vocabulary.issues.isEmpty());
    }
}

TEST(VocabularyParser, RejectsLinesWithTheirLineNumber)
{
    const QString ok100 = repeated(u"ガ"_s, 100);
    const QString long101 = repeated(u"カ\u3099"_s, 101); // 101 characters, 202 UTF-16 units
    const QString text = u"=X\n"_s           // 1: no reading
        + u" | =X\n"_s                       // 2: readings only "|" and spaces
        + u"a=\n"_s                          // 3: empty term
        + long101 + u"\n"_s                  // 4: term too long
        + long101 + u"=X\n"_s                // 5: reading too long
        + ok100 + u"="_s + ok100 + u"\n"_s; // 6: exactly 100 is fine
    const Vocabulary vocabulary = parseVocabulary(text);
    EXPECT_EQ(vocabulary.issues, (QStringList{lineIssue(1), lineIssue(2), lineIssue(3), lineIssue(4), lineIssue(5)}));
    ASSERT_EQ(vocabulary.entries.size(), 1);
    EXPECT_EQ(vocabulary.entries[0].term, ok100);
}

TEST(VocabularyParser, CountsEveryNewlineScalarAsALineBreak)
{
    // CR LF ends two pieces, so the second line of this text is line 3.
    EXPECT_EQ(parseVocabulary(u"a=A\r\n=bad"_s).issues, QStringList{lineIssue(3)});
    // LS, VT and NEL each end a line, so the text yields four entries.
    const Vocabulary vocabulary = parseVocabulary(u"a=A\u2028b=B\u000Bc=C\u0085d=D"_s);
    EXPECT_EQ(vocabulary.terms(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
}

TEST(VocabularyParser, StopsAtTheEntryLimit)
{
    QStringList lines;
    for (int i = 0; i < 799; ++i)
        lines.append(u"t"_s + QString::number(i));
    lines.append(u"=bad before the limit"_s);
    lines.append(u"last=Last"_s);
    lines.append(u"=bad after the limit is still reported"_s);
    lines.append(u"over=Over"_s);
    lines.append(u"=bad never examined"_s);
    const Vocabulary vocabulary = parseVocabulary(lines.join(u'\n'));
    EXPECT_EQ(vocabulary.entries.size(), 800);
    EXPECT_EQ(vocabulary.entries.last().term, u"Last"_s);
    EXPECT_EQ(vocabulary.issues, (QStringList{lineIssue(800), lineIssue(802), u"辞書は800件までです。"_s}));
}

TEST(VocabularyParser, NormalisesButKeepsCompatibilityIdeographs)
{
    // U+FA19 (compatibility ideograph) would become U+795E under plain NFC.
    const QString compatibility = u"\uFA19"_s;
    // A compatibility ideograph outside the BMP, stored as a surrogate pair, is kept as well.
    const QString supplementary = QString::fromUcs4(U"\U0002F800");
    // Kana with combining marks compose, and e plus an acute accent composes to é.
    EXPECT_EQ(normalizeVocabularyText(u"カ\u3099"_s + compatibility + u"ハ\u309A"_s + supplementary + u"e\u0301"_s),
              u"ガ"_s + compatibility + u"パ"_s + supplementary + u"\u00E9"_s);
    // Readings are normalised, and so is the term.
    const Vocabulary vocabulary = parseVocabulary(u"カ\u3099ミ="_s + compatibility);
    ASSERT_EQ(vocabulary.entries.size(), 1);
    EXPECT_EQ(vocabulary.entries[0], (Entry{{u"ガミ"_s}, compatibility}));
}

TEST(Vocabulary, FlattensTermsAndReadings)
{
    const Vocabulary vocabulary = parseVocabulary(u"a|b=X\nY\nc=Z"_s);
    EXPECT_EQ(vocabulary.terms(), (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
    // Each entry's term comes first, followed by its readings, in entry order; a bare term adds
    // only itself.
    EXPECT_EQ(vocabulary.termsAndReadings(),
              (QStringList{u"X"_s, u"a"_s, u"b"_s, u"Y"_s, u"Z"_s, u"c"_s}));
}

} // namespace
