#include "vocabulary/VocabularyInsertion.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

using parlo::test::numberedLines;

using Kind = VocabularyInsertion::Kind;

TEST(ConflictingVocabularyTerm, FindsAnotherTermWithTheReadingIgnoringCase)
{
    const QString text = u"gpt|じーぴーてぃー=GPT\nえーあい=AI"_s;
    EXPECT_EQ(conflictingVocabularyTerm(u"GPT"_s, u"ChatGPT"_s, text), u"GPT"_s);
    EXPECT_EQ(conflictingVocabularyTerm(u"gpt"_s, u"GPT"_s, text), std::nullopt); // same term
    EXPECT_EQ(conflictingVocabularyTerm(u"エーアイ"_s, u"X"_s, text), std::nullopt); // kana differ
}

TEST(InsertVocabularyEntry, RefusesBadInputInOrder)
{
    const QString text = u"くろーど=Claude"_s;
    struct Case {
        QString reading;
        QString term;
        QString message;
    };
    const QString tooLong = u"あ"_s.repeated(101);
    const Case cases[] = {
        {u"よみ"_s, u" \n\u3000"_s, u"正しい表記を入力してください。"_s},
        {tooLong, u"X"_s, u"単語と読みは100文字以内で入力してください。"_s},
        {u"a=b"_s, u"X"_s, u"「=」「|」は単語と読みに使えません。"_s},
        {u"a"_s, u"X|Y"_s, u"「=」「|」は単語と読みに使えません。"_s},
        // Every newline scalar breaks a vocabulary line, not only CR and LF.
        {u"a\u2028b"_s, u"X"_s, u"「=」「|」は単語と読みに使えません。"_s},
        {u"a"_s, u"X\u000BY"_s, u"「=」「|」は単語と読みに使えません。"_s},
        {u" クローど "_s, u"Claude Code"_s, u""_s}, // not a conflict: hiragana and katakana differ
        {u"くろーど"_s, u"Claude Code"_s, u"「くろーど」はすでに「Claude」の読みとして登録されています。"_s},
        // The line would be read back as a comment.
        {u""_s, u"#tag"_s, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s},
        {u"#tag"_s, u"Tag"_s, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s},
    };
    for (const Case& c : cases) {
        const VocabularyInsertionResult result = insertVocabularyEntry(c.reading, c.term, text);
        if (c.message.isEmpty()) {
            EXPECT_EQ(result.outcome.kind, Kind::Added);
            continue;
        }
        EXPECT_EQ(result.outcome, VocabularyInsertion::failed(c.message)) << c.reading.toStdString();
        EXPECT_EQ(result.text, text);
    }
}

TEST(InsertVocabularyEntry, AddsNewLines)
{
    struct Case {
        QString text;
        QString reading;
        QString term;
        QString expected;
    };
    const Case cases[] = {
        {u""_s, u"ぱるろ"_s, u"Parlo"_s, u"ぱるろ=Parlo"_s},
        {u"\n  a=A\n\n \r\n"_s, u" ぱるろ "_s, u"Parlo"_s, u"a=A\nぱるろ=Parlo"_s},
        // A reading equal to the term adds the bare term.
        {u"a=A"_s, u"Parlo"_s, u"Parlo"_s, u"a=A\nParlo"_s},
        // A term that only an unusable line mentions gets a line that works.
        {u"=Parlo"_s, u"ぱるろ"_s, u"Parlo"_s, u"=Parlo\nぱるろ=Parlo"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertVocabularyEntry(c.reading, c.term, c.text).text, c.expected) << c.text.toStdString();
}

TEST(InsertVocabularyEntry, MergesIntoTheLineOfTheTermOnly)
{
    // Line ends other than LF are kept; only the merged line is rewritten.
    const QString text = u"# x\r\n  a | b = Claude \r\nz=Z\u2028c=Claude"_s;
    const VocabularyInsertionResult result = insertVocabularyEntry(u"くろーど"_s, u"Claude"_s, text);
    EXPECT_EQ(result.outcome.kind, Kind::Merged);
    EXPECT_EQ(result.text, u"# x\r\na|b|くろーど=Claude\r\nz=Z\u2028c=Claude"_s);

    for (const QString& reading : {u"B"_s, u""_s, u"Claude"_s}) {
        const VocabularyInsertionResult again = insertVocabularyEntry(reading, u"Claude"_s, text);
        EXPECT_EQ(again.outcome.kind, Kind::AlreadyRegistered) << reading.toStdString();
        EXPECT_EQ(again.text, text);
    }
}

TEST(InsertVocabularyEntry, RespectsTheEntryLimit)
{
    const QString full = numberedLines(800);
    const VocabularyInsertionResult added = insertVocabularyEntry(u"new"_s, u"New"_s, full);
    EXPECT_EQ(added.outcome.kind, Kind::LimitReached);
    EXPECT_EQ(added.text, full);
    const VocabularyInsertionResult merged = insertVocabularyEntry(u"more"_s, u"T5"_s, full);
    EXPECT_EQ(merged.outcome.kind, Kind::Merged);
    EXPECT_TRUE(merged.text.contains(u"\nよみ5|more=T5\n"_s));

    // A line past the limit has no effect: merging into it would report a change that
    // never happens, so the term counts as absent.
    const QString over = full + u"\nlate=Late"_s;
    EXPECT_EQ(insertVocabularyEntry(u"more"_s, u"Late"_s, over).outcome.kind, Kind::LimitReached);
}

TEST(InsertVocabularyEntry, RespectsTheReadingAndSizeLimits)
{
    QStringList readings;
    for (int i = 1; i <= Vocabulary::maximumReadings; ++i)
        readings << u"r"_s + QString::number(i);
    const QString full = readings.join(u'|') + u"=T"_s;
    const VocabularyInsertionResult more = insertVocabularyEntry(u"one more"_s, u"T"_s, full);
    EXPECT_EQ(more.outcome, VocabularyInsertion::failed(u"1つの単語に登録できる読みは50個までです。"_s));
    EXPECT_EQ(more.text, full);

    // A text at the stored limit takes no new line and no new reading.
    const QString filler = u"# "_s + QString(Vocabulary::maximumTextBytes - 11, u'x') + u"\nよみ=T"_s;
    ASSERT_EQ(filler.toUtf8().size(), Vocabulary::maximumTextBytes);
    ASSERT_FALSE(exceedsVocabularyTextLimit(filler));
    const QString limit = u"辞書が上限の 1 MiB を超えるため、変更できません。"_s;
    for (const auto& [reading, term] : {std::pair {u"new"_s, u"New"_s}, std::pair {u"もう"_s, u"T"_s}}) {
        const VocabularyInsertionResult refused = insertVocabularyEntry(reading, term, filler);
        EXPECT_EQ(refused.outcome, VocabularyInsertion::failed(limit)) << term.toStdString();
        EXPECT_EQ(refused.text, filler);
    }
}

} // namespace
