#include "vocabulary/Vocabulary.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

using Entry = Vocabulary::Entry;

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

QString lineIssue(int line)
{
    return QString::number(line) + u"行目：単語と読みを100文字以内で入力してください。"_qs;
}

TEST(VocabularyParser, IgnoresBlankAndCommentLines)
{
    for (const QString& text : {u""_qs, u"\n \n\t\n"_qs, u"# a=b\n  # indented\n\u3000#ideographic=x"_qs}) {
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
    const Case cases[] = {
        {u"  Higgsfield  "_qs, {{}, u"Higgsfield"_qs}},
        {u"a|b"_qs, {{}, u"a|b"_qs}}, // no "=": the whole line is the term
        {u" ひっぐす | ヒッグス フィールド =  Higgsfield "_qs, {{u"ひっぐす"_qs, u"ヒッグス フィールド"_qs}, u"Higgsfield"_qs}},
        {u"a||\u3000|b=X"_qs, {{u"a"_qs, u"b"_qs}, u"X"_qs}},
        {u"x=a=b|c"_qs, {{u"x"_qs}, u"a=b|c"_qs}},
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
    const QString ok100 = repeated(u"ガ"_qs, 100);
    const QString long101 = repeated(u"カ\u3099"_qs, 101); // 101 characters, 202 UTF-16 units
    const QString text = u"=X\n"_qs           // 1: no reading
        + u" | =X\n"_qs                       // 2: readings only "|" and spaces
        + u"a=\n"_qs                          // 3: empty term
        + long101 + u"\n"_qs                  // 4: term too long
        + long101 + u"=X\n"_qs                // 5: reading too long
        + ok100 + u"="_qs + ok100 + u"\n"_qs; // 6: exactly 100 is fine
    const Vocabulary vocabulary = parseVocabulary(text);
    EXPECT_EQ(vocabulary.issues, (QStringList{lineIssue(1), lineIssue(2), lineIssue(3), lineIssue(4), lineIssue(5)}));
    ASSERT_EQ(vocabulary.entries.size(), 1);
    EXPECT_EQ(vocabulary.entries[0].term, ok100);
}

TEST(VocabularyParser, CountsEveryNewlineScalarAsALineBreak)
{
    // CR LF ends two pieces, so the second line of this text is line 3.
    EXPECT_EQ(parseVocabulary(u"a=A\r\n=bad"_qs).issues, QStringList{lineIssue(3)});
    const Vocabulary vocabulary = parseVocabulary(u"a=A\u2028b=B\u000Bc=C\u0085d=D"_qs);
    EXPECT_EQ(vocabulary.terms(), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}));
}

TEST(VocabularyParser, StopsAtTheEntryLimit)
{
    QStringList lines;
    for (int i = 0; i < 799; ++i)
        lines.append(u"t"_qs + QString::number(i));
    lines.append(u"=bad before the limit"_qs);
    lines.append(u"last=Last"_qs);
    lines.append(u"=bad after the limit is still reported"_qs);
    lines.append(u"over=Over"_qs);
    lines.append(u"=bad never examined"_qs);
    const Vocabulary vocabulary = parseVocabulary(lines.join(u'\n'));
    EXPECT_EQ(vocabulary.entries.size(), 800);
    EXPECT_EQ(vocabulary.entries.last().term, u"Last"_qs);
    EXPECT_EQ(vocabulary.issues, (QStringList{lineIssue(800), lineIssue(802), u"辞書は800件までです。"_qs}));
}

TEST(VocabularyParser, NormalisesButKeepsCompatibilityIdeographs)
{
    // U+FA19 (compatibility ideograph) would become U+795E under plain NFC.
    const QString compatibility = u"\uFA19"_qs;
    const QString supplementary = QString::fromUcs4(U"\U0002F800");
    EXPECT_EQ(normalizeVocabularyText(u"カ\u3099"_qs + compatibility + u"ハ\u309A"_qs + supplementary + u"e\u0301"_qs),
              u"ガ"_qs + compatibility + u"パ"_qs + supplementary + u"\u00E9"_qs);
    const Vocabulary vocabulary = parseVocabulary(u"カ\u3099ミ="_qs + compatibility);
    ASSERT_EQ(vocabulary.entries.size(), 1);
    EXPECT_EQ(vocabulary.entries[0], (Entry{{u"ガミ"_qs}, compatibility}));
}

TEST(Vocabulary, FlattensTermsAndReadings)
{
    const Vocabulary vocabulary = parseVocabulary(u"a|b=X\nY\nc=Z"_qs);
    EXPECT_EQ(vocabulary.terms(), (QStringList{u"X"_qs, u"Y"_qs, u"Z"_qs}));
    EXPECT_EQ(vocabulary.termsAndReadings(),
              (QStringList{u"X"_qs, u"a"_qs, u"b"_qs, u"Y"_qs, u"Z"_qs, u"c"_qs}));
}

} // namespace
