/*
 * Checks how SpeechTranscript merges recognition results placed by audio time. Small helpers build
 * SpeechText with one timed run per character and feed a list of merges, each with a range and a
 * final flag. The joined text is then compared with the expected result. The cases cover volatile
 * and final results replacing each other, a final result cutting into an earlier one, touching and
 * zero-length ranges, invalid ranges and trimming. Further cases cover how candidates are
 * deduplicated across Unicode forms and how adjacent low-confidence runs are grouped against a
 * threshold.
 */
#include "support/QtPrinters.h"

#include "recognition/system/SpeechTranscript.h"

#include <gtest/gtest.h>

using namespace parlo;
using platform::AudioTimeRange;
using platform::SpeechText;
using platform::SpeechTextRun;

namespace {

AudioTimeRange span(double start, double duration)
{
    // The third member is true, which sets these ranges apart from AudioTimeRange::invalid(); the
    // transcript ignores invalid ranges entirely.
    return {core::seconds(start), core::seconds(duration), true};
}

// One run per character, each covering `each` seconds from `start`.
SpeechText timed(const QString& text, double start, double each = 0.1, std::optional<double> confidence = {})
{
    // For example, timed("あい", 0) yields runs at 0–0.1 s and 0.1–0.2 s, which lets a later merge
    // cut the text at character boundaries.
    SpeechText result;
    for (qsizetype i = 0; i < text.size(); ++i)
        result.runs.append({text.mid(i, 1), span(start + each * double(i), each), confidence});
    return result;
}

// One call to SpeechTranscript::merge: the text, where it lies in the audio, and whether it is
// final.
struct Merge {
    QString text;
    double start;
    double duration;
    bool isFinal;
};

QString merged(std::initializer_list<Merge> merges)
{
    SpeechTranscript transcript;
    // Each character gets duration / length seconds, so "abcdefghij" over 1 s gives 0.1 s per run.
    // Empty text has no runs, so 0.1 only avoids dividing by zero.
    for (const Merge& m : merges)
        transcript.merge(timed(m.text, m.start, m.text.isEmpty() ? 0.1 : m.duration / double(m.text.size())), {},
                         span(m.start, m.duration), m.isFinal);
    return transcript.text();
}

} // namespace

TEST(SpeechTranscript, MergesResultsByAudioTime)
{
    struct Case {
        const char* name;
        std::initializer_list<Merge> merges;
        QString expected;
    };
    // Worked example for the cut: X covers 0.3–0.7 s, which removes the runs d, e, f and g of the
    // 0.1 s runs. Only abc and hij stay around X.
    const Case cases[] = {
        {"volatile replaces volatile", {{"あい", 0, 1, false}, {"あいう", 0, 1.5, false}}, "あいう"},
        {"final replaces volatile", {{"あい", 0, 1, false}, {"愛", 0.5, 1, true}}, "愛"},
        {"volatile beside final", {{"今日", 0, 1, true}, {"は", 0.5, 1, false}}, "今日は"},
        {"final cuts final: head and tail stay", {{"abcdefghij", 0, 1, true}, {"X", 0.3, 0.4, true}}, "abcXhij"},
        {"touching segment stays", {{"前", 0, 1, true}, {"後", 1, 1, false}}, "前後"},
        {"empty text removes what it overlaps", {{"あい", 0, 1, false}, {"", 0.2, 0.5, true}}, ""},
        {"sorted by start", {{"後", 2, 1, true}, {"前", 0, 1, true}}, "前後"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the assertion output, since every case runs through the same
        // EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(merged(c.merges), c.expected);
    }
}

TEST(SpeechTranscript, EdgeCasesOfRangesAndText)
{
    SpeechTranscript transcript;
    // Even a final result is dropped when its range is invalid, so every query stays empty.
    transcript.merge(SpeechText::plain("ignored"), {}, AudioTimeRange::invalid(), true);
    EXPECT_TRUE(transcript.segments().isEmpty());
    EXPECT_EQ(transcript.text(), "");
    EXPECT_TRUE(transcript.candidateSegments().isEmpty());
    EXPECT_TRUE(transcript.lowConfidenceSpans(0.6).isEmpty());

    // A zero-length segment at the same start counts as overlapping.
    transcript.merge(SpeechText::plain("点"), {}, span(1, 0), false);
    transcript.merge(SpeechText::plain(" 次 "), {}, span(1, 1), false);
    // The volatile "次" replaced the volatile "点" rather than sitting beside it.
    EXPECT_EQ(transcript.segments().size(), 1);
    // Inner spaces stay; only the ends of the whole text are trimmed.
    transcript.merge(SpeechText::plain(" 前 "), {}, span(0, 0.5), true);
    // Segments are joined in start order with no separator: " 前 " + " 次 " gives two inner spaces.
    EXPECT_EQ(transcript.text(), "前  次");

    // A final piece without text located by time disappears.
    SpeechTranscript untimed;
    untimed.merge(SpeechText::plain("全部"), {}, span(0, 2), true);
    untimed.merge(SpeechText::plain("中"), {}, span(0.5, 0.5), true);
    // With no timed runs, the overlapped 0.5–1.0 s cannot be cut out as in the abcXhij case, so
    // all of "全部" goes.
    EXPECT_EQ(untimed.text(), "中");
}

TEST(SpeechTranscript, CandidatesAndLowConfidenceSpans)
{
    SpeechTranscript transcript;
    // か followed by the combining voiced mark, which is expected to count as the same candidate as
    // the precomposed が.
    const QString decomposed = QStringLiteral("か\u3099");
    transcript.merge(SpeechText::plain("が"), {SpeechText::plain(decomposed), SpeechText::plain("蛾"), SpeechText::plain("蛾")},
                     span(0, 1), true);
    // The primary text leads, the decomposed form folds into it, and the repeated 蛾 appears once.
    EXPECT_EQ(transcript.candidateSegments(), (QList<QStringList> {{"が", "蛾"}}));

    SpeechTranscript scored;
    // Both characters have confidence 0.5 and are adjacent in time, so they are expected to come
    // back as one span, "東京".
    SpeechText text = timed("東京", 0, 0.1, 0.5);
    text.runs.append({"は", span(0.2, 0.1), 0.6}); // exactly the threshold: not low
    text.runs.append({"晴", span(0.3, 0.1), std::nullopt}); // no confidence: 1.0
    scored.merge(text, {}, span(0, 0.4), true);
    EXPECT_EQ(scored.lowConfidenceSpans(0.6), QStringList {"東京"});
}
