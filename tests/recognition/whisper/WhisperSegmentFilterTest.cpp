/*
 * Checks the rules that decide which decoded segments survive and how the survivors are joined
 * into text. Samples become RMS levels per 0.1 s window, then one speech flag per window; flagged
 * seconds, the densest two seconds, bursts and runs confirmed by a presence report are measured
 * from those flags. keeps judges a Segment from such measures together with decoder scores and
 * text rules worked on a key stripped of punctuation, symbols and width. joinedText then assembles
 * the kept segments into one string.
 */
#include "recognition/whisper/WhisperSegmentFilter.h"
#include "support/TextCase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace parlo;
namespace Filter = WhisperSegmentFilter;
using test::text;

namespace {

// 0.1 s windows of a 400 Hz sine with the given RMS each (whole periods per
// sub-window, so every sub-window has the same RMS).
std::vector<float> windowsOfLevel(const std::vector<double>& levels)
{
    // Each level fills 1600 samples, 0.1 s at 16 kHz; a peak of level × √2 gives a sine whose RMS
    // is level.
    std::vector<float> samples;
    for (double level : levels)
        for (int i = 0; i < 1600; ++i)
            samples.push_back(float(level * std::sqrt(2.0) * std::sin(2 * M_PI * 400 * i / 16000.0)));
    return samples;
}

std::vector<bool> flagsOf(const std::vector<double>& levels)
{
    const auto samples = windowsOfLevel(levels);
    // The flags come from the same samples and their levels, one flag per whole 0.1 s window.
    return Filter::speechFlags(samples, Filter::windowRMSLevels(samples, 16000), 16000);
}

// A segment with plenty of evidence that every rule keeps unless a test changes it.
Filter::Segment spoken(const char16_t* words)
{
    // Two seconds of dense speech across a 2 s segment starting at 1 s in a 10 s take, with a low
    // no-speech probability.
    Filter::Segment segment;
    segment.text = text(words);
    segment.noSpeechProb = 0.1;
    segment.avgLogprob = -0.3;
    segment.compressionRatio = 1.2;
    segment.speechSeconds = 2;
    segment.denseSpeechSeconds = 2;
    segment.durationSeconds = 2;
    segment.startSeconds = 1;
    segment.audioSeconds = 10;
    return segment;
}

// Any character other than '#' is a clear frame, so "-#" gives {false, true}.
std::vector<bool> frames(const char* pattern)
{
    std::vector<bool> flags;
    for (const char* c = pattern; *c; ++c)
        flags.push_back(*c == '#');
    return flags;
}

} // namespace

TEST(SpeechFlags, QuietWindowBetweenLoudOnesCountsOnlyWithinTwoFrames)
{
    std::vector<double> levels(30, 0.0007);
    levels[10] = levels[14] = 0.35;
    levels[12] = 0.0018; // above the low threshold, below the high one
    auto flags = flagsOf(levels);
    // Window 12 lies two frames from the loud windows on both sides, so its middling level counts.
    EXPECT_TRUE(flags[10] && flags[12] && flags[14]);
    EXPECT_FALSE(flags[11] || flags[13]); // at the noise level

    levels.assign(30, 0.0007);
    levels[10] = levels[16] = 0.35;
    levels[13] = 0.0018; // the nearest loud window is three frames away
    flags = flagsOf(levels);
    EXPECT_FALSE(flags[13]);
}

TEST(SpeechFlags, FewActiveWindowsUseTheFloorForBothThresholds)
{
    // Three active windows: floor = 0.178 × 0.3 = 0.0534 is also the low threshold.
    EXPECT_EQ(flagsOf({0.3, 0.05, 0.3, 0, 0}), frames("#-#--"));
    EXPECT_EQ(flagsOf({0.3, 0.06, 0.3, 0, 0}), frames("###--"));
    // No samples give no windows and no flags.
    EXPECT_TRUE(flagsOf({}).empty());
}

TEST(SpeechFlags, SilentTakeNeedsQuietSamplesAndNoSpeech)
{
    auto samples = windowsOfLevel(std::vector<double>(10, 0.0014));
    auto levels = Filter::windowRMSLevels(samples, 16000);
    // The levels are not recomputed after the click, so the changed answer comes from the samples
    // themselves.
    EXPECT_TRUE(Filter::isSilentTake(samples, levels, 16000));
    samples[5000] = 0.5f; // one click
    EXPECT_FALSE(Filter::isSilentTake(samples, levels, 16000));
}

TEST(SpeechFlags, WindowLevelsIgnoreTheTrailingPartialWindow)
{
    // 3300 samples make two whole windows plus 100 left over; a constant 0.5 has RMS 0.5.
    std::vector<float> samples(3200 + 100, 0.5f);
    EXPECT_EQ(Filter::windowRMSLevels(samples, 16000), (std::vector<double>{0.5, 0.5}));
    EXPECT_TRUE(Filter::windowRMSLevels(std::vector<float>(1599, 0.5f), 16000).empty());
}

TEST(SpeechMeasures, FlaggedAndDensestSeconds)
{
    // 25 set frames, then a gap, then 5 more.
    std::vector<bool> flags(25, true);
    flags.resize(40, false);
    flags.resize(45, true);
    // Frames 0–24 and 40–44 are set: 30 frames of 0.1 s give 3.0 s, and the densest 20 frames give
    // 2.0 s.
    EXPECT_DOUBLE_EQ(Filter::flaggedSeconds(flags, 0, 4.5), 3.0);
    EXPECT_NEAR(Filter::densestTwoSeconds(flags, 0, 4.5), 2.0, 1e-9);
    // Frames 20–24 and frame 40 are set in this range: 6 frames, 0.6 s.
    EXPECT_NEAR(Filter::flaggedSeconds(flags, 2.04, 4.01), 0.6, 1e-9); // frames 20…40 (the end rounds up)
    // From 3.0 s only frames 40–44 are set, 0.5 s.
    EXPECT_NEAR(Filter::densestTwoSeconds(flags, 3.0, 4.5), 0.5, 1e-9);
    // An empty or reversed range measures nothing.
    EXPECT_EQ(Filter::flaggedSeconds(flags, 2, 2), 0);
    EXPECT_EQ(Filter::densestTwoSeconds(flags, 3, 1), 0);
}

TEST(SpeechMeasures, ShortRunAfterAPointIsCleared)
{
    // The run covers 0.2–0.7 s; from 0.5 s it lasts 0.2 s more and frames 5 and 6 are cleared,
    // while from 0.3 s it lasts 0.4 s and stays.
    const auto flags = frames("--#####---");
    EXPECT_EQ(Filter::withoutShortRunAfter(flags, 0.5), frames("--###-----")); // run ends 0.2 s later
    EXPECT_EQ(Filter::withoutShortRunAfter(flags, 0.3), flags); // ends 0.4 s later
    EXPECT_EQ(Filter::withoutShortRunAfter(flags, 0.2), flags); // the run starts here
    EXPECT_EQ(Filter::withoutShortRunAfter(flags, 0.0), flags);
}

TEST(SpeechMeasures, PresenceConfirmsRunsNearConfidentWindows)
{
    const auto flags = frames("###------####-");
    SpeechPresence::Report report;
    report.windows = {{-0.5, 1, 0.9}, {0.6, 1, 0.1}};
    // The first run's window centre (0.0) lies within [−0.25, 0.55]; the second run
    // [0.65, 1.55] sees only the 0.1 window.
    EXPECT_EQ(Filter::confirmedByPresence(flags, report), frames("###-----------"));
    report.failure = u"no windows"_s;
    // A failed report, or none at all, confirms every run as it stands.
    EXPECT_EQ(Filter::confirmedByPresence(flags, report), flags);
    EXPECT_EQ(Filter::confirmedByPresence(flags, std::nullopt), flags);
}

TEST(SpeechMeasures, BurstsGoToSpansByMidpointThenByNearness)
{
    // The lone set frame at 3 is no burst; bursts are half-open frame ranges of at least two
    // frames.
    const auto bursts = Filter::spokenBurstRuns(frames("##-#-####---##"));
    ASSERT_EQ(bursts, (std::vector<Filter::Burst>{{0, 2}, {5, 9}, {12, 14}}));
    // Span 0 takes the bursts whose midpoints (0.1, 0.7) it holds; span 1 holds
    // none and takes the first free burst within half a second; span 2 gets nothing.
    const auto assigned = Filter::assignBursts({{0, 1}, {1.0, 1.1}, {3, 4}}, bursts);
    EXPECT_EQ(assigned, (std::vector<std::vector<int>>{{0, 1}, {2}, {}}));
}

TEST(HallucinationText, PhrasesCoversAndNearPhrases)
{
    struct Case {
        const char16_t* key;
        bool hallucination;
    } cases[] = {
        {u"ご視聴ありがとうございました", true},
        {u"ありがとうございましたまたね", true}, // two phrases in a row
        {u"ご視聴いただき誠にありがとうございました", true}, // the first pattern
        {u"高評価とチャンネル登録をぜひお願いします", true}, // the second pattern
        {u"最後までご覧いただきありがとうございまた", true}, // one edit from a long phrase
        {u"最後までご覧いただきありがとうございま", true}, // two edits
        {u"最後までご覧いただきありがとうござい", false}, // three edits
        {u"字幕by", true},
        {u"今日はありがとうございました", false}, // words before the phrase
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filter::isHallucinationText(text(c.key)), c.hallucination) << text(c.key).toStdString();
}

TEST(HallucinationText, KeysDropPunctuationSymbolsAndWidth)
{
    // Full-width letters turn into ASCII, and the ideographic space and ★ go as symbols.
    EXPECT_EQ(Filter::keyOf(u"はい。"_s), u"はい"_s);
    EXPECT_EQ(Filter::keyOf(u"字幕ｂｙ　★"_s), u"字幕by"_s);
    EXPECT_EQ(Filter::keyOf(u"、。！"_s), QString());
}

TEST(TextRules, FillersPresenceRequirementAndRepeats)
{
    struct Case {
        const char16_t* key;
        bool filler;
        bool presence;
        double required;
    } cases[] = {
        {u"うん", false, false, 0.2}, // a back-channel word
        {u"うーん", true, true, 0.30000000000000004},
        {u"はい", true, true, 0.2},
        {u"字幕by", false, true, 0.8}, // a credit needs 0.8 s with four characters
        {u"今日は晴れです", false, false, 0.7000000000000001},
        {u"チャンネル登録お願いします", false, true, 0.8},
    };
    // The expected times fit 0.1 s per character with 0.2 s at least: うーん gives 3 × 0.1 and
    // 今日は晴れです 7 × 0.1 in double arithmetic, while known phrases and credits need 0.8 s.
    for (const Case& c : cases) {
        const QString key = text(c.key);
        EXPECT_EQ(Filter::isFillerOnly(key), c.filler) << key.toStdString();
        EXPECT_EQ(Filter::needsPresence(key), c.presence) << key.toStdString();
        EXPECT_DOUBLE_EQ(Filter::requiredSpeechSeconds(key), c.required) << key.toStdString();
    }
    // The cases fit a run repeated more times than the given count: three はい pass 2 but not 3.
    EXPECT_TRUE(Filter::hasRepeatedRun(u"はいはいはい"_s, 2));
    EXPECT_FALSE(Filter::hasRepeatedRun(u"はいはいはい"_s, 3));
    EXPECT_TRUE(Filter::hasRepeatedRun(u"あああ"_s, 0));
    // Only a whole string made of one unit at least twice counts; a trailing part or a single
    // character does not.
    EXPECT_TRUE(Filter::isRepetitionOfUnit(u"はいはい"_s));
    EXPECT_FALSE(Filter::isRepetitionOfUnit(u"はいはいは"_s));
    EXPECT_FALSE(Filter::isRepetitionOfUnit(u"は"_s));
}

TEST(Keeps, HallucinationsNeedVoicedEvidenceAndLowNoSpeech)
{
    auto thanks = spoken(u"ご視聴ありがとうございました");
    thanks.noSpeechProb = 0.5;
    // A known phrase is dropped at a no-speech probability of 0.5 yet passes at 0.3 with enough
    // voiced speech.
    EXPECT_FALSE(Filter::keeps(thanks));
    thanks.noSpeechProb = 0.3;
    thanks.voicedSpeechSeconds = 0.9;
    EXPECT_TRUE(Filter::keeps(thanks)); // required 0.8 s
    thanks.voicedSpeechSeconds = 0.7;
    EXPECT_FALSE(Filter::keeps(thanks));

    auto credit = spoken(u"字幕by");
    credit.voicedSpeechSeconds = 0.7;
    EXPECT_FALSE(Filter::keeps(credit));
    credit.voicedSpeechSeconds = 0.8;
    // Exactly the required 0.8 s of voiced speech is enough.
    EXPECT_TRUE(Filter::keeps(credit));
}

TEST(Keeps, EachDroppingRule)
{
    struct Case {
        const char* rule;
        std::function<void(Filter::Segment&)> change;
        bool kept;
    } cases[] = {
        {"plain words", [](Filter::Segment&) {}, true},
        {"empty key", [](Filter::Segment& s) { s.text = u"。"_s; }, false},
        {"no speech", [](Filter::Segment& s) { s.noSpeechProb = 0.81; }, false},
        {"fallback without window speech", [](Filter::Segment& s) {
             // A fallback decode at temperature 0.2 with a poor log probability and 0.5 s of
             // speech is dropped.
             s.temperature = 0.2; s.avgLogprob = -1.2; s.speechSeconds = 0.5; s.denseSpeechSeconds = 0.5; }, false},
        {"fallback with window speech", [](Filter::Segment& s) {
             // The same fallback is kept once the window holds 0.8 s of dense speech.
             s.temperature = 0.2; s.avgLogprob = -1.2; s.speechSeconds = 0.5; s.windowDenseSpeechSeconds = 0.8; }, true},
        {"starts at the end", [](Filter::Segment& s) { s.startSeconds = 9.995; }, false},
        {"long without speech", [](Filter::Segment& s) { s.speechSeconds = 0.1; }, false},
        {"long without speech but bursts", [](Filter::Segment& s) { s.speechSeconds = 0.1; s.spokenBurstSeconds = 0.2; }, true},
        {"short without speech", [](Filter::Segment& s) { s.speechSeconds = 0; s.durationSeconds = 0.3; }, true},
        {"filler without presence", [](Filter::Segment& s) { s.text = u"うーん"_s; s.speechPresence = 0.19; }, false},
        {"はい at 0.1", [](Filter::Segment& s) { s.text = u"はい"_s; s.speechPresence = 0.1; }, true},
        {"はい below 0.1", [](Filter::Segment& s) { s.text = u"はい"_s; s.speechPresence = 0.09; }, false},
        {"back-channel without presence", [](Filter::Segment& s) { s.text = u"うん"_s; s.speechPresence = 0.0; }, true},
        {"trailing filler unvoiced", [](Filter::Segment& s) {
             // A filler trailing the words with 0.1 s of voiced speech is dropped; a 0.2 s burst
             // keeps it.
             s.text = u"うー"_s; s.trailsTheWords = true; s.voicedSpeechSeconds = 0.1; }, false},
        {"trailing filler with a burst", [](Filter::Segment& s) {
             s.text = u"うー"_s; s.trailsTheWords = true; s.voicedSpeechSeconds = 0.1; s.spokenBurstSeconds = 0.2; }, true},
    };
    // Each case starts from a sentence every rule keeps and changes only the fields it names; はい
    // is kept at presence 0.1 while うーん is dropped at 0.19, and うん needs no presence.
    for (const Case& c : cases) {
        auto segment = spoken(u"今日は晴れです");
        c.change(segment);
        EXPECT_EQ(Filter::keeps(segment), c.kept) << c.rule;
    }
}

TEST(Keeps, HighCompressionNeedsHeardRepeats)
{
    auto repeated = spoken(u"はいはいはい");
    repeated.compressionRatio = 2.5;
    repeated.windowSpokenBursts = true;
    repeated.windowWritesARepeat = true;
    repeated.speechPresence = 0.3;
    repeated.spokenBursts = 2;
    // Compression 2.5 with three はい needs as many heard bursts as written repeats.
    EXPECT_FALSE(Filter::keeps(repeated)); // three はい from two bursts
    repeated.spokenBursts = 3;
    EXPECT_TRUE(Filter::keeps(repeated));
    repeated.windowWritesARepeat = false;
    // Without the window writing a repeat, even three bursts do not keep it.
    EXPECT_FALSE(Filter::keeps(repeated));
    repeated.windowWritesARepeat = true;
    repeated.compressionRatio = 2.4000001; // the same single-precision value as 2.4
    repeated.speechPresence = std::nullopt;
    // At 2.4 the text no longer needs the repeat evidence, even without a presence value.
    EXPECT_TRUE(Filter::keeps(repeated));
}

TEST(JoinedText, RepeatsSurviveByBursts)
{
    std::vector<Filter::Segment> segments(4, spoken(u"はい"));
    segments[0].spokenBursts = 1;
    EXPECT_EQ(Filter::joinedText(segments, false), u"はいはい"_s);
    for (auto& segment : segments)
        segment.spokenBursts = 1;
    // With only the first of four はい carrying a burst two come out; one burst each keeps all four.
    EXPECT_EQ(Filter::joinedText(segments, false), u"はいはいはいはい"_s);

    // A dropped segment between them does not separate the group.
    std::vector<Filter::Segment> split = {spoken(u"はい"), spoken(u"はい"), spoken(u"。"), spoken(u"はい。")};
    // With no bursts, the three はい of the group come out as two.
    EXPECT_EQ(Filter::joinedText(split, false), u"はいはい"_s);
}

TEST(JoinedText, SpacesOnlyAfterJapanese)
{
    EXPECT_EQ(Filter::joinedText({spoken(u"今日は"), spoken(u"晴れです")}, true), u"今日は 晴れです"_s);
    EXPECT_EQ(Filter::joinedText({spoken(u"OK"), spoken(u"です")}, true), u"OKです"_s);
    EXPECT_EQ(Filter::joinedText({spoken(u"今日は"), spoken(u"晴れです")}, false), u"今日は晴れです"_s);
    // Each piece is trimmed of spaces and replacement characters before joining; a space goes
    // between 今日は and 晴れです, none after OK.
    EXPECT_EQ(Filter::joinedText({spoken(u" 今日は\uFFFD "), spoken(u"晴れ")}, true), u"今日は 晴れ"_s);
}

TEST(JoinedText, ReplacementCharactersAndTheirSpaces)
{
    EXPECT_EQ(Filter::withoutReplacementCharacters(u"a \uFFFD b"_s), u"a b"_s);
    // A replacement character goes together with one neighbouring space, so no double space is
    // left.
    EXPECT_EQ(Filter::withoutReplacementCharacters(u"a\uFFFD b"_s), u"a b"_s);
    EXPECT_EQ(Filter::withoutReplacementCharacters(u"\uFFFD\uFFFD"_s), QString());
    EXPECT_EQ(Filter::withoutReplacementCharacters(u"そのまま"_s), u"そのまま"_s);
}
