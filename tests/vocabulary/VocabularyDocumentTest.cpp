/*
 * Tests VocabularyDocument, which splits a source into lines, builds a row for each entry line
 * with its id set to the zero-based line index, and records the parsed entry with its content and
 * full ranges. applyingRowEdits replaces or deletes rows by id and returns new text. The Edits
 * alias maps a row id to a replacement line, or to nullopt to delete it. makeVocabularyLine builds
 * a canonical line from readings and a term, or an error saying why it cannot.
 */
#include "vocabulary/VocabularyDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::core::TextRange;

namespace {

using Edits = QHash<qsizetype, std::optional<QString>>;

TEST(VocabularyDocument, CountsLinesAndFindsRows)
{
    struct Case {
        QString source;
        qsizetype lineCount;
        QList<qsizetype> rowIds;
    };
    // A trailing line end adds no line; comment, blank and "=bad" lines count but get no row; the
    // seven separators CRLF, CR, U+2028, VT, FF, NEL and U+2029 each end a line.
    const Case cases[] = {
        {u""_s, 0, {}},
        {u"a=A"_s, 1, {0}},
        {u"a=A\n"_s, 1, {0}},
        {u"# note\n\nParlo\n=bad\nb=B\n"_s, 5, {2, 4}},
        {u"a=A\r\nb=B\rc=C\u2028d=D\u000Be=E\u000Cf=F\u0085g=G\u2029"_s, 7, {0, 1, 2, 3, 4, 5, 6}},
        {u"\n\r\n"_s, 2, {}},
    };
    for (const Case& c : cases) {
        const VocabularyDocument document(c.source);
        EXPECT_EQ(document.lineCount, c.lineCount) << c.source.toStdString();
        QList<qsizetype> ids;
        for (const auto& row : document.rows)
            ids.append(row.id);
        EXPECT_EQ(ids, c.rowIds) << c.source.toStdString();
    }
}

TEST(VocabularyDocument, RowsCarryEntriesAndRanges)
{
    // "# x\r\n" takes 5 code units, so row 0 starts at 5; its content runs to 18, spaces included,
    // and its full range takes in CRLF to 20, while the last line has no line end, so both of its
    // ranges are 20 to 23.
    const VocabularyDocument document(u"# x\r\n ぱ|パ = Parlo \r\nGPT"_s);
    ASSERT_EQ(document.rows.size(), 2);
    EXPECT_EQ(document.rows[0].id, 1);
    EXPECT_EQ(document.rows[0].entry, (Vocabulary::Entry{{u"ぱ"_s, u"パ"_s}, u"Parlo"_s}));
    EXPECT_EQ(document.rows[0].contentRange, (TextRange{5, 18}));
    EXPECT_EQ(document.rows[0].fullRange, (TextRange{5, 20}));
    EXPECT_EQ(document.rows[1].contentRange, (TextRange{20, 23}));
    EXPECT_EQ(document.rows[1].fullRange, (TextRange{20, 23}));
}

TEST(VocabularyDocument, KeepsRowsBeyondTheEntryLimit)
{
    QStringList lines;
    for (int i = 0; i < 805; ++i)
        lines.append(u"t"_s + QString::number(i));
    // Rows are kept past the 800-entry limit; the limit is left to validation.
    EXPECT_EQ(VocabularyDocument(lines.join(u'\n')).rows.size(), 805);
}

TEST(VocabularyDocument, AppliesRowEdits)
{
    const QString source = u"# c\r\na=A\r\nb=B\nc=C"_s;
    const VocabularyDocument document(source);
    struct Case {
        Edits edits;
        QString expected;
    };
    // A replacement keeps the line's own line end; a deletion removes the line with its line end,
    // though deleting the last line leaves the line end before it; ids of non-row lines, or ids
    // past the end, are ignored.
    const Case cases[] = {
        {{{1, u"x=X"_s}}, u"# c\r\nx=X\r\nb=B\nc=C"_s},
        {{{1, std::nullopt}}, u"# c\r\nb=B\nc=C"_s},
        {{{3, std::nullopt}}, u"# c\r\na=A\r\nb=B\n"_s}, // last line without line end
        {{{0, u"gone"_s}, {9, std::nullopt}}, source},   // no rows with these ids
        {{{1, std::nullopt}, {2, u"y=Y"_s}, {3, u"z"_s}}, u"# c\r\ny=Y\nz"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document.applyingRowEdits(c.edits), c.expected);

    // Two edits at once equal the same edits one after the other from the bottom.
    const QString once = document.applyingRowEdits({{1, u"1"_s}, {2, std::nullopt}});
    // Deleting from the bottom first keeps the earlier row's id valid in the re-parsed text, and
    // the combined edit must match that order.
    const QString bottom = VocabularyDocument(document.applyingRowEdits({{2, std::nullopt}})).applyingRowEdits({{1, u"1"_s}});
    EXPECT_EQ(once, bottom);
}

// "r1|r2|…" with `count` readings.
QString manyReadings(int count)
{
    QStringList readings;
    for (int i = 1; i <= count; ++i)
        readings << u"r"_s + QString::number(i);
    return readings.join(u'|');
}

TEST(MakeVocabularyLine, BuildsCanonicalLinesOrSaysWhy)
{
    const QString forbidden = u"単語に「=」「|」や改行は使えません。読みを複数指定する場合は「|」で区切ってください。"_s;
    const QString tooLong = u"単語とそれぞれの読みは100文字以内で入力してください。"_s;
    const QString comment = u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s;
    struct Case {
        QString readings;
        QString term;
        QString line;    // expected line, or
        QString message; // expected message
    };
    // Readings and the term are trimmed and empty readings dropped; only the line's first
    // character is checked for "#", so "b|#a=#T" is accepted; 100 characters and 50 readings are
    // the upper bounds.
    const Case cases[] = {
        {u" ぱ || パ |  "_s, u" Parlo\n"_s, u"ぱ|パ=Parlo"_s, {}},
        {u""_s, u"Parlo"_s, u"Parlo"_s, {}},
        {u"x"_s, u"あ"_s.repeated(100), u"x="_s + u"あ"_s.repeated(100), {}},
        {u"x"_s, u"\u3000\n"_s, {}, u"正しい表記を入力してください。"_s},
        {u""_s, u"a=b"_s, {}, forbidden},
        {u""_s, u"a|b"_s, {}, forbidden},
        {u""_s, u"a\u2028b"_s, {}, forbidden},
        {u"a=b"_s, u"T"_s, {}, forbidden},
        {u"a\rb"_s, u"T"_s, {}, forbidden},
        {u"x"_s, u"あ"_s.repeated(101), {}, tooLong},
        {u"い"_s.repeated(101), u"T"_s, {}, tooLong},
        {u""_s, u"#tag"_s, {}, comment},
        {u"#a|b"_s, u"T"_s, {}, comment},
        {u"b|#a"_s, u"#T"_s, u"b|#a=#T"_s, {}},
        {manyReadings(50), u"T"_s, manyReadings(50) + u"=T"_s, {}},
        {manyReadings(51), u"T"_s, {}, u"1つの単語に登録できる読みは50個までです。"_s},
    };
    for (const Case& c : cases) {
        const auto line = makeVocabularyLine(c.readings, c.term);
        if (c.message.isEmpty()) {
            ASSERT_TRUE(line.hasValue()) << line.error().message.toStdString();
            EXPECT_EQ(*line, c.line);
        } else {
            ASSERT_FALSE(line.hasValue()) << line->toStdString();
            EXPECT_EQ(line.error().message, c.message);
        }
    }
}

} // namespace
