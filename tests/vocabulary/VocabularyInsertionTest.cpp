#include "vocabulary/VocabularyInsertion.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

using parlo::test::numberedLines;

using Kind = VocabularyInsertion::Kind;

TEST(ConflictingVocabularyTerm, FindsAnotherTermWithTheReadingIgnoringCase)
{
    const QString text = u"gpt|じーぴーてぃー=GPT\nえーあい=AI"_qs;
    EXPECT_EQ(conflictingVocabularyTerm(u"GPT"_qs, u"ChatGPT"_qs, text), u"GPT"_qs);
    EXPECT_EQ(conflictingVocabularyTerm(u"gpt"_qs, u"GPT"_qs, text), std::nullopt); // same term
    EXPECT_EQ(conflictingVocabularyTerm(u"エーアイ"_qs, u"X"_qs, text), std::nullopt); // kana differ
}

TEST(InsertVocabularyEntry, RefusesBadInputInOrder)
{
    const QString text = u"くろーど=Claude"_qs;
    struct Case {
        QString reading;
        QString term;
        QString message;
    };
    const QString tooLong = u"あ"_qs.repeated(101);
    const Case cases[] = {
        {u"よみ"_qs, u" \n\u3000"_qs, u"正しい表記を入力してください。"_qs},
        {tooLong, u"X"_qs, u"単語と読みは100文字以内で入力してください。"_qs},
        {u"a=b"_qs, u"X"_qs, u"「=」「|」は単語と読みに使えません。"_qs},
        {u"a"_qs, u"X|Y"_qs, u"「=」「|」は単語と読みに使えません。"_qs},
        // Every newline scalar breaks a vocabulary line, not only CR and LF.
        {u"a\u2028b"_qs, u"X"_qs, u"「=」「|」は単語と読みに使えません。"_qs},
        {u"a"_qs, u"X\u000BY"_qs, u"「=」「|」は単語と読みに使えません。"_qs},
        {u" クローど "_qs, u"Claude Code"_qs, u""_qs}, // not a conflict: hiragana and katakana differ
        {u"くろーど"_qs, u"Claude Code"_qs, u"「くろーど」はすでに「Claude」の読みとして登録されています。"_qs},
        // The line would be read back as a comment.
        {u""_qs, u"#tag"_qs, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_qs},
        {u"#tag"_qs, u"Tag"_qs, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_qs},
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
        {u""_qs, u"ぱるろ"_qs, u"Parlo"_qs, u"ぱるろ=Parlo"_qs},
        {u"\n  a=A\n\n \r\n"_qs, u" ぱるろ "_qs, u"Parlo"_qs, u"a=A\nぱるろ=Parlo"_qs},
        // A reading equal to the term adds the bare term.
        {u"a=A"_qs, u"Parlo"_qs, u"Parlo"_qs, u"a=A\nParlo"_qs},
        // A term that only an unusable line mentions gets a line that works.
        {u"=Parlo"_qs, u"ぱるろ"_qs, u"Parlo"_qs, u"=Parlo\nぱるろ=Parlo"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertVocabularyEntry(c.reading, c.term, c.text).text, c.expected) << c.text.toStdString();
}

TEST(InsertVocabularyEntry, MergesIntoTheLineOfTheTermOnly)
{
    // Line ends other than LF are kept; only the merged line is rewritten.
    const QString text = u"# x\r\n  a | b = Claude \r\nz=Z\u2028c=Claude"_qs;
    const VocabularyInsertionResult result = insertVocabularyEntry(u"くろーど"_qs, u"Claude"_qs, text);
    EXPECT_EQ(result.outcome.kind, Kind::Merged);
    EXPECT_EQ(result.text, u"# x\r\na|b|くろーど=Claude\r\nz=Z\u2028c=Claude"_qs);

    for (const QString& reading : {u"B"_qs, u""_qs, u"Claude"_qs}) {
        const VocabularyInsertionResult again = insertVocabularyEntry(reading, u"Claude"_qs, text);
        EXPECT_EQ(again.outcome.kind, Kind::AlreadyRegistered) << reading.toStdString();
        EXPECT_EQ(again.text, text);
    }
}

TEST(InsertVocabularyEntry, RespectsTheEntryLimit)
{
    const QString full = numberedLines(800);
    const VocabularyInsertionResult added = insertVocabularyEntry(u"new"_qs, u"New"_qs, full);
    EXPECT_EQ(added.outcome.kind, Kind::LimitReached);
    EXPECT_EQ(added.text, full);
    const VocabularyInsertionResult merged = insertVocabularyEntry(u"more"_qs, u"T5"_qs, full);
    EXPECT_EQ(merged.outcome.kind, Kind::Merged);
    EXPECT_TRUE(merged.text.contains(u"\nよみ5|more=T5\n"_qs));

    // A line past the limit has no effect: merging into it would report a change that
    // never happens, so the term counts as absent.
    const QString over = full + u"\nlate=Late"_qs;
    EXPECT_EQ(insertVocabularyEntry(u"more"_qs, u"Late"_qs, over).outcome.kind, Kind::LimitReached);
}

TEST(InsertVocabularyEntry, RespectsTheReadingAndSizeLimits)
{
    QStringList readings;
    for (int i = 1; i <= Vocabulary::maximumReadings; ++i)
        readings << u"r"_qs + QString::number(i);
    const QString full = readings.join(u'|') + u"=T"_qs;
    const VocabularyInsertionResult more = insertVocabularyEntry(u"one more"_qs, u"T"_qs, full);
    EXPECT_EQ(more.outcome, VocabularyInsertion::failed(u"1つの単語に登録できる読みは50個までです。"_qs));
    EXPECT_EQ(more.text, full);

    // A text at the stored limit takes no new line and no new reading.
    const QString filler = u"# "_qs + QString(Vocabulary::maximumTextBytes - 11, u'x') + u"\nよみ=T"_qs;
    ASSERT_EQ(filler.toUtf8().size(), Vocabulary::maximumTextBytes);
    ASSERT_FALSE(exceedsVocabularyTextLimit(filler));
    const QString limit = u"辞書が上限の 1 MiB を超えるため、変更できません。"_qs;
    for (const auto& [reading, term] : {std::pair {u"new"_qs, u"New"_qs}, std::pair {u"もう"_qs, u"T"_qs}}) {
        const VocabularyInsertionResult refused = insertVocabularyEntry(reading, term, filler);
        EXPECT_EQ(refused.outcome, VocabularyInsertion::failed(limit)) << term.toStdString();
        EXPECT_EQ(refused.text, filler);
    }
}

} // namespace
