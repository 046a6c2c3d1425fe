/*
 * Tests how streaming text is revealed and drawn. StreamingReveal holds pure functions that decide
 * how much of a growing or rewritten target to show next. StreamingText keeps the shown text, the
 * target and a working and progress state, and moves forward one frame at a time.
 * StreamingTextPainter cuts the head of the text to fit a line limit and blurs the part not yet
 * reached. The paint tests draw into a transparent image and compare pixel columns against a sharp
 * rendering.
 */
#include "ui/shared/StreamingText.h"
#include "core/Graphemes.h"
#include "support/QtPrinters.h"
#include "ui/shared/StreamingReveal.h"
#include "ui/shared/StreamingTextPainter.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;

namespace {

// Cycles a to z, so letters(30) is the alphabet followed by "abcd". Nearby characters differ,
// which keeps the prefix checks meaningful.
QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

// The steps match rest / 20 + 1: 100 gives 6, 25 and 20 give 2, 19 gives 1, and 0 still gives 1,
// so a step is never zero.
TEST(StreamingReveal, StepSizes)
{
    const std::vector<std::pair<qsizetype, qsizetype>> rows{{100, 6}, {25, 2}, {20, 2}, {19, 1}, {1, 1}, {0, 1}};
    for (const auto& [rest, step] : rows)
        EXPECT_EQ(StreamingReveal::stepSize(rest), step) << rest;
}

// adopt keeps whatever is still a prefix of the new text. When the text is rewritten, the new text
// appears up to the count already shown.
TEST(StreamingReveal, AdoptingNewText)
{
    using StreamingReveal::adopt;
    EXPECT_EQ(adopt(u""_s, u"こんにちは"_s), QString()); // types out from the first character
    EXPECT_EQ(adopt(u"こんに"_s, u"こんにちは"_s), u"こんに"_s); // extended: everything stays
    EXPECT_EQ(adopt(u"こんにちは"_s, u"こんにちは"_s), u"こんにちは"_s);
    // Rewritten at the second character with ten shown: the new text's first ten at once.
    EXPECT_EQ(adopt(u"今日はいい天気ですね。"_s.left(10), u"今朝は雨が降っていました。"_s), u"今朝は雨が降っていま"_s);
    EXPECT_EQ(adopt(u"こんにちは"_s, u"こん"_s), u"こん"_s); // shorter: the whole new text
    // The two sides are canonically equivalent: カ with a combining voiced mark equals ガ.
    EXPECT_EQ(adopt(u"ガ"_s, u"カ\u3099ギ"_s), u"ガ"_s); // canonically the same start
    // An emoji with a skin tone modifier counts as one character, so the whole of the new one
    // replaces it.
    EXPECT_EQ(adopt(u"👍🏽"_s, u"👍🏿!"_s), u"👍🏿"_s); // characters, not code units
}

// The first step from empty shows 100 / 20 + 1 = 6 characters. Near the end the step falls to 1,
// so 99 comes just before 100.
TEST(StreamingReveal, AdvancesUntilTheTarget)
{
    const QString target = letters(100);
    QString shown;
    std::vector<qsizetype> counts;
    while (shown != target) {
        shown = StreamingReveal::advance(shown, target);
        counts.push_back(shown.size());
    }
    EXPECT_EQ(counts.front(), 6);
    EXPECT_EQ(counts.back(), 100);
    EXPECT_EQ(counts[counts.size() - 2], 99); // the last characters one by one
    EXPECT_EQ(StreamingReveal::advance(u"xyz"_s, u"abc"_s), u"abc"_s); // no longer a prefix: at once
}

// The first frame shows 3 of the 40 characters. Extending the text keeps those 3. A rewrite keeps
// the count but takes the new text, giving "XYa".
TEST(StreamingText, RevealsFrameByFrameAndKeepsWhatIsShown)
{
    StreamingText text(letters(40), false, 0);
    EXPECT_EQ(text.shown(), QString());
    EXPECT_TRUE(text.advanceFrame());
    EXPECT_EQ(text.shown().size(), 3); // 40 / 20 + 1
    text.setText(letters(60));
    EXPECT_EQ(text.shown().size(), 3);
    text.setText(u"XY"_s + letters(60));
    EXPECT_EQ(text.shown(), u"XYa"_s);
    // Frames are advanced until advanceFrame reports no change, after which everything is shown.
    while (text.advanceFrame()) { }
    EXPECT_EQ(text.shown(), text.target());
    EXPECT_FALSE(text.advanceFrame());

    StreamingText empty(QString(), false, 0);
    EXPECT_FALSE(empty.isRevealing());
    EXPECT_FALSE(empty.advanceFrame());
}

// With animations off the whole text is shown at once. Progress counts only while marking, which
// begins when working changes to true; reached then starts at the 7 shown characters.
TEST(StreamingText, TailMarkingFollowsWorkAndProgress)
{
    StreamingText text(u"はじめの文です"_s, false, 0); // 7 characters
    text.setAnimationsEnabled(false);
    EXPECT_EQ(text.shown(), u"はじめの文です"_s);
    text.setProgress(3); // not marking: nothing
    EXPECT_EQ(text.reached(), 0);
    EXPECT_EQ(text.depth(), 0);

    text.setWorking(true);
    EXPECT_TRUE(text.isMarking());
    EXPECT_EQ(text.depth(), 1);
    EXPECT_EQ(text.reached(), 7);
    text.setText(u"はじめの文です。続き"_s);
    text.setProgress(8);
    EXPECT_EQ(text.reached(), 8);
    text.setProgress(5); // never backwards
    EXPECT_EQ(text.reached(), 8);
    // Reached is capped at the shown length of 10 characters ("はじめの文です。続き").
    text.setProgress(40); // no further than the shown text
    EXPECT_EQ(text.reached(), 10);

    text.setWorking(false);
    EXPECT_FALSE(text.isMarking());
    EXPECT_EQ(text.depth(), 0);

    StreamingText startedWorking(u"文"_s, true, 0); // the starting value is not a change
    EXPECT_FALSE(startedWorking.isMarking());
}

// A named face at a fixed pixel size keeps the measured widths the same from run to run.
QFont testFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(13);
    return font;
}

// At most 3 lines of 200 px. The shown text is an ellipsis plus the tail, so its length minus 1
// plus the dropped count gives back the source length.
TEST(StreamingTextPainter, HeadIsCutToKeepTheEnd)
{
    const QFont font = testFont();
    const QString text = u"one two three four five six seven eight nine ten "_s.repeated(8) + u"END"_s;
    const HeadTruncation cut = StreamingTextPainter::truncateHead(text, font, 200, 3);
    ASSERT_TRUE(cut.truncated);
    EXPECT_TRUE(cut.displayed.startsWith(u"…"_s));
    EXPECT_TRUE(cut.displayed.endsWith(u"END"_s));
    EXPECT_LE(StreamingTextPainter::lineCount(cut.displayed, font, 200), 3);
    EXPECT_EQ(cut.displayed.size() - 1 + cut.droppedCharacters, text.size());
    // As much as fits: one more character of the text would need a fourth line.
    const QString more = u"…"_s + text.right(cut.displayed.size());
    EXPECT_GT(StreamingTextPainter::lineCount(more, font, 200), 3);

    const HeadTruncation whole = StreamingTextPainter::truncateHead(u"short"_s, font, 200, 3);
    EXPECT_FALSE(whole.truncated);
    EXPECT_EQ(whole.displayed, u"short"_s);
}

// The three radius points match 1.8 times the depth with the depth held to 0..1. sharpCharacters
// counts reached in source characters: with 3 dropped, reaching 3 leaves only the ellipsis sharp,
// and reaching 5 leaves the ellipsis plus "de".
TEST(StreamingTextPainter, SharpFrontAndRadius)
{
    EXPECT_EQ(StreamingTextPainter::blurRadius(-1), 0);
    EXPECT_DOUBLE_EQ(StreamingTextPainter::blurRadius(0.5), 0.9);
    EXPECT_EQ(StreamingTextPainter::blurRadius(3), 1.8);
    const HeadTruncation plain{u"abcdef"_s, 0, false};
    EXPECT_EQ(StreamingTextPainter::sharpCharacters(plain, 2.5), 3); // halves away from zero
    EXPECT_EQ(StreamingTextPainter::sharpCharacters(plain, 2.49), 2);
    EXPECT_EQ(StreamingTextPainter::sharpCharacters(plain, 99), 6);
    const HeadTruncation cut{u"…def"_s, 3, true}; // "abc" dropped
    EXPECT_EQ(StreamingTextPainter::sharpCharacters(cut, 2), 0);
    EXPECT_EQ(StreamingTextPainter::sharpCharacters(cut, 3), 1); // the ellipsis
    EXPECT_EQ(StreamingTextPainter::sharpCharacters(cut, 5), 3);
}

// Paints at a 4 px inset with a width of 232, so the text sits inside the 240 px image.
QImage render(const QString& text, qreal reached, qreal depth)
{
    QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    StreamingTextPainter::paint(painter, QPointF(4, 4), text, testFont(), 232, 1, Qt::black, reached, depth);
    return image;
}

// Compares every pixel in the columns from `from` up to, but not including, `to`.
bool sameColumns(const QImage& a, const QImage& b, int from, int to)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = from; x < to; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

// A depth of 0.02 changes no pixel, and reaching all 10 characters draws sharp. With half reached,
// everything left of the fifth M's right edge matches the sharp image, allowing 4 px for the blur
// to spread.
TEST(StreamingTextPainter, OnlyTheUnreachedTailIsBlurred)
{
    const QString text = u"MMMMMMMMMM"_s;
    const QImage sharp = render(text, 0, 0);
    EXPECT_EQ(render(text, 0, 0.02), sharp); // too faint to blur at all
    EXPECT_EQ(render(text, 10, 1), sharp); // everything reached
    const QImage allBlurred = render(text, 0, 1);
    EXPECT_FALSE(sameColumns(allBlurred, sharp, 0, 30));
    const QImage half = render(text, 5, 1);
    const int middle = 4 + QFontMetrics(testFont()).horizontalAdvance(u"MMMMM"_s);
    EXPECT_TRUE(sameColumns(half, sharp, 0, middle - 4)); // the blur bleeds a few pixels back
    EXPECT_FALSE(sameColumns(half, sharp, middle + 4, 240));
}

} // namespace
