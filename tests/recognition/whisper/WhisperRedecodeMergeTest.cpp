/*
 * Checks how a second decode of one window is spliced back into a take's segments, and which takes
 * are let through to decoding at all. windowSpan finds a window's sample range from its seek, the
 * seeks of the first decode and the take's sample count. merge swaps the segments of one window
 * for those of the second decode, shifted onto the window's start, and flags the swapped ones as
 * new. The gate cases cover a check on the raw samples and one on a speech presence report.
 */
#include "recognition/whisper/WhisperRedecodeMerge.h"
#include "recognition/whisper/WhisperTakeGate.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::WhisperSegment;

namespace {

// Builds a one-second segment at start; seek names the window it was decoded in, and here seek
// 480000 goes with 30 s.
WhisperSegment segment(int seek, float start, const QString& text)
{
    WhisperSegment s;
    s.seek = seek;
    s.start = start;
    s.end = start + 1;
    s.text = text;
    return s;
}

TEST(WhisperRedecodeMerge, AWindowReachesToTheNextWindowOrTheEnd)
{
    const std::vector<WhisperSegment> first{segment(0, 0, u"a"_s), segment(0, 5, u"b"_s),
                                            segment(480000, 30, u"c"_s), segment(960000, 60, u"d"_s)};
    const struct {
        int seek;
        long long count;
        long long start;
        long long end;
    } cases[] = {
        {0, 1200000, 0, 480000},
        {480000, 1200000, 480000, 960000},
        {960000, 1200000, 960000, 1200000},
        {960000, 900000, 900000, 900000}, // past the end: empty
        {960000, 960000, 960000, 960000}, // the window starts at the end
    };
    // A window ends at the next larger seek or at the sample count, and both ends clamp to the
    // count: seek 960000 with a count of 900000 gives the empty span [900000, 900000].
    for (const auto& c : cases) {
        const WhisperRedecodeMerge::Span span = WhisperRedecodeMerge::windowSpan(first, c.seek, c.count);
        EXPECT_EQ(span.start, c.start) << c.seek << ' ' << c.count;
        EXPECT_EQ(span.end, c.end) << c.seek << ' ' << c.count;
    }
}

TEST(WhisperRedecodeMerge, TheSecondDecodeTakesTheWindowsPlaceInTimeOrder)
{
    const std::vector<WhisperSegment> working{segment(0, 0, u"a"_s), segment(0, 20, u"b"_s),
                                              segment(480000, 30, u"c"_s), segment(480000, 45, u"d"_s)};
    // Times of the second decode are from the window's start (30 s).
    const std::vector<WhisperSegment> again{segment(0, 10, u"d2"_s), segment(0, 0, u"c2"_s)};
    // Only the seek-480000 window (c, d) is replaced; c2 at 0 s and d2 at 10 s land at 30 s and 40
    // s and are sorted by start, so c2 comes before d2 although it arrived second.
    const WhisperRedecodeMerge::Merged merged = WhisperRedecodeMerge::merge(working, again, 480000, 480000);
    QStringList texts;
    for (const WhisperSegment& s : merged.segments)
        texts.append(s.text);
    EXPECT_EQ(texts, (QStringList{u"a"_s, u"b"_s, u"c2"_s, u"d2"_s}));
    EXPECT_EQ(merged.isNew, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(merged.segments[2].seek, 480000);
    EXPECT_FLOAT_EQ(merged.segments[2].start, 30);

    // Equal starts keep window order, then the order they came in.
    const WhisperRedecodeMerge::Merged tied =
        WhisperRedecodeMerge::merge({segment(480000, 30, u"late"_s)}, {segment(0, 30, u"x"_s), segment(0, 30, u"y"_s)}, 0, 0);
    QStringList tiedTexts;
    for (const WhisperSegment& s : tied.segments)
        tiedTexts.append(s.text);
    EXPECT_EQ(tiedTexts, (QStringList{u"x"_s, u"y"_s, u"late"_s}));
}

TEST(WhisperTakeGate, TakesWithoutSignalOrHeardSpeechAreNotDecoded)
{
    std::vector<float> silent(16000, 0.00005f);
    std::vector<float> spoken(16000, 0.0f);
    spoken[8000] = 0.2f;
    std::vector<float> tooShort(1599, 0.5f);
    // A constant 0.00005 has no signal, while one sample of 0.2 in a second has; 1599 samples fail
    // even at 0.5, and 1600 at −0.5 pass, so the sign does not count.
    EXPECT_FALSE(WhisperTakeGate::hasSignal(silent));
    EXPECT_FALSE(WhisperTakeGate::hasSignal(tooShort));
    EXPECT_FALSE(WhisperTakeGate::hasSignal({}));
    EXPECT_TRUE(WhisperTakeGate::hasSignal(spoken));
    EXPECT_TRUE(WhisperTakeGate::hasSignal(std::vector<float>(1600, -0.5f)));

    const struct {
        std::vector<double> speech;
        bool failed;
        bool heard;
    } cases[] = {
        {{}, false, true}, // nothing measured: decoded
        {{0.9}, true, true}, // a failed measure is no gate
        {{0.05, 0.09}, false, false},
        {{0.05, 0.1}, false, true},
        {{0.8}, false, true},
    };
    // Each case builds consecutive one-second windows from its values; the cases put the line
    // between a highest value of 0.09 (not heard) and 0.1 (heard).
    for (const auto& c : cases) {
        SpeechPresence::Report report;
        for (std::size_t i = 0; i < c.speech.size(); ++i)
            report.windows.push_back({double(i), 1.0, c.speech[i]});
        if (c.failed)
            report.failure = u"timed out"_s;
        EXPECT_EQ(WhisperTakeGate::heardSpeech(report), c.heard) << c.speech.size() << c.failed;
    }
}

} // namespace
