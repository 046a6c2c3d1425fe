/*
 * Checks the guard that sends suspicious kept segments back for a second decode and judges what
 * comes back. approximatelyContains gives the fuzzy text match, and the number of edits it allows
 * grows with the length of the searched phrase. segmentsToRedecode picks indices from the kept
 * segments, optionally grouped by their window seeks, against a seconds figure. verdict compares
 * the second decode with the suspects and the kept list and answers dropped, confirmed, extended
 * or redecoded.
 */
#include "recognition/whisper/WhisperReplacementGuard.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::WhisperReplacementGuard;
using Segment = WhisperSegmentFilter::Segment;

namespace {

// A kept segment over [start, start + duration] with ample (voiced) speech.
Segment segment(const QString& text, double start = 1, double duration = 2, double temperature = 0)
{
    // Scores that pass on their own: low no-speech probability, a good log probability and plain
    // compression, with dense speech capped at 2 s.
    Segment s;
    s.text = text;
    s.noSpeechProb = 0.1;
    s.avgLogprob = -0.4;
    s.compressionRatio = 1.2;
    s.speechSeconds = duration;
    s.denseSpeechSeconds = std::min(duration, 2.0);
    s.voicedSpeechSeconds = duration;
    s.voicedDenseSpeechSeconds = std::min(duration, 2.0);
    s.durationSeconds = duration;
    s.startSeconds = start;
    s.audioSeconds = 20;
    s.temperature = temperature;
    return s;
}

// Leaves every other measure in place, so only the voiced evidence drops below the segment's
// length.
Segment unvoiced(Segment s)
{
    s.voicedSpeechSeconds = 0.9;
    s.voicedDenseSpeechSeconds = 0.9;
    return s;
}

const QString thanks = u"ありがとうございました"_s;

} // namespace

TEST(ReplacementGuard, ApproximateContainment)
{
    EXPECT_TRUE(approximatelyContains(u"今日はいい天気ですね"_s, u"いい天気です"_s));
    EXPECT_FALSE(approximatelyContains(u"今日はいい天気ですね"_s, u"いい元気です"_s)); // 6 characters: exact only
    EXPECT_TRUE(approximatelyContains(u"まずありがとうござましたね"_s, thanks)); // 11 characters: one edit
    EXPECT_TRUE(approximatelyContains(u"ありがとうござまし"_s, thanks)); // two edits
    EXPECT_FALSE(approximatelyContains(u"ありがとうござま"_s, thanks)); // three
    // An empty phrase is never contained, even in non-empty text.
    EXPECT_FALSE(approximatelyContains(u"何か"_s, QString()));
}

TEST(ReplacementGuard, WhichSegmentsGoBack)
{
    // Every kept segment suspicious and speech enough: all at a raised temperature go
    // back, even without voiced evidence; one at temperature 0 never does.
    const std::vector<Segment> all = {unvoiced(segment(thanks, 0, 2, 0.4)), unvoiced(segment(thanks, 3, 2, 0.0))};
    // The same pair goes back only once the third argument reaches 3.2; at 3.1 nothing is sent.
    EXPECT_EQ(segmentsToRedecode(all, std::nullopt, 3.2), (std::vector<int>{0})); // 2 × (0.8 + 0.8)
    EXPECT_TRUE(segmentsToRedecode(all, std::nullopt, 3.1).empty());

    // Mixed with real words: only a well-evidenced one, and with windows its whole window.
    const std::vector<Segment> mixed = {segment(u"今日は晴れです"_s), segment(thanks, 3, 2, 0.4),
                                        unvoiced(segment(thanks, 6, 2, 0.4)), unvoiced(segment(thanks, 40, 2, 0.4))};
    EXPECT_EQ(segmentsToRedecode(mixed, std::nullopt, 10), (std::vector<int>{1}));
    // With window seeks, index 2 joins index 1 because both lie in window 0, while index 3 in
    // window 480000 stays, having no evidence of its own.
    EXPECT_EQ(segmentsToRedecode(mixed, std::vector<int>{0, 0, 0, 480000}, 10), (std::vector<int>{1, 2}));
    // A lone segment of real words is not sent back even at a raised temperature.
    EXPECT_TRUE(segmentsToRedecode({segment(u"今日は晴れです"_s, 0, 2, 0.4)}, std::nullopt, 10).empty());
}

TEST(ReplacementGuard, Verdicts)
{
    // The suspect spans 1 s to 4 s and was decoded at temperature 0.4.
    const Segment suspect = segment(thanks, 1, 3, 0.4);
    const std::vector<Segment> kept = {suspect};
    struct Case {
        const char* name;
        std::vector<Segment> redecode;
        Verdict expected;
    } cases[] = {
        {"nothing accepted", {}, Verdict::dropped},
        {"the same phrase and a long sentence",
         {segment(thanks + u"本日の会議の議事録をこれから共有いたしますのでご確認ください"_s, 1, 3)}, Verdict::extended},
        {"the same phrase and three characters", {segment(thanks + u"ですね"_s, 1, 3)}, Verdict::confirmed},
        {"grown but unsure", {[] { auto s = segment(thanks + u"本日の会議の議事録を共有します"_s, 1, 3); s.avgLogprob = -1.2; return s; }()},
         Verdict::confirmed},
        {"unrelated, too little time", {segment(u"会議を始めます"_s, 1, 0.8)}, Verdict::confirmed},
        {"unrelated, covering", {segment(u"会議を始めます"_s, 1, 1.6), segment(u"資料をご覧ください"_s, 2.6, 1.4)},
         Verdict::redecoded},
        {"unrelated hallucination", {segment(u"チャンネル登録お願いします"_s, 1, 3)}, Verdict::dropped},
        {"unrelated, unsure", {[] { auto s = segment(u"会議を始めます"_s, 1, 3); s.avgLogprob = -1.1; return s; }()},
         Verdict::dropped},
    };
    // Unrelated text is redecoded only when it covers the suspect's 3 s (1.0 to 2.6 s, then 2.6 to
    // 4.0 s); 0.8 s alone confirms the suspect, and a low log probability or a known phrase drops
    // it.
    for (const Case& c : cases)
        EXPECT_EQ(verdict({suspect}, kept, c.redecode), c.expected) << c.name;
}
