/*
 * Checks how makeFilterSegments turns decoded Whisper segments, per-0.1 s speech flags and an
 * optional presence report into one record per segment. Segments with the same seek share a
 * window, so window fields total over the segments of one window. When the report is absent or
 * failed, only the measures taken from the audio and the flags are filled in. With a usable
 * report, keyed segments get burst counts, and fillers after the last kept words are marked as
 * trailing.
 */
#include "recognition/whisper/WhisperSegmentRecords.h"
#include "support/QtPrinters.h"
#include "WhisperTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::WhisperSegment;

using test::decoded;
using test::heard;
using test::speechBetween;

TEST(SegmentRecords, WithoutAUsableReportOnlyTheAudioMeasures)
{
    // Empty segments, flags and take give no records, whatever the report.
    EXPECT_TRUE(makeFilterSegments({}, {}, std::nullopt, 0).empty());

    const std::vector<WhisperSegment> segments = {decoded(u"今日は"_s, 0, 1), decoded(u"晴れ"_s, 1, 2.5),
                                                  decoded(u"です"_s, 30, 31, 480000)};
    // 320 flags with the first 20 set, so speech covers 0–2 s of the 32 s take.
    const auto flags = speechBetween(0, 2, 32);
    SpeechPresence::Report failed = heard(32);
    failed.failure = u"timed out after 5.2 s"_s;
    // Both a missing report and one carrying a failure must give the same audio-only records.
    for (const auto& report : {std::optional<SpeechPresence::Report>(), std::optional(failed)}) {
        const auto records = makeFilterSegments(segments, flags, report, 32);
        ASSERT_EQ(records.size(), 3u);
        // Segment 0–1 s lies wholly inside the 0–2 s of speech, so it gets 1.0 s.
        EXPECT_DOUBLE_EQ(records[0].speechSeconds, 1.0);
        // The first two segments share seek 0 and so one window, whose speech is the whole 0–2 s.
        EXPECT_DOUBLE_EQ(*records[1].windowSpeechSeconds, 2.0);
        EXPECT_DOUBLE_EQ(*records[1].windowDenseSpeechSeconds, 2.0);
        EXPECT_DOUBLE_EQ(records[1].durationSeconds, 1.5);
        // The third segment has its own seek and therefore its own window, which no flag covers.
        EXPECT_EQ(*records[2].windowSpeechSeconds, 0.0);
        EXPECT_DOUBLE_EQ(records[2].audioSeconds, 32);
        for (const auto& record : records) {
            EXPECT_FALSE(record.speechPresence || record.voicedSpeechSeconds || record.voicedDenseSpeechSeconds
                         || record.spokenBursts || record.spokenBurstSeconds || record.windowSpokenBursts
                         || record.windowWritesARepeat);
            EXPECT_FALSE(record.trailsTheWords);
        }
    }
}

TEST(SegmentRecords, BurstsRepeatsAndUnkeyedSegments)
{
    // Two bursts: 0.0–0.8 s and 1.2–1.6 s.
    auto flags = speechBetween(0, 0.8, 5);
    // Flags 12 to 15 add the second burst, 1.2–1.6 s.
    for (int i = 12; i < 16; ++i)
        flags[std::size_t(i)] = true;
    const std::vector<WhisperSegment> segments = {decoded(u"はい"_s, 0, 1), decoded(u"はい。"_s, 1, 2),
                                                  decoded(u"。"_s, 2, 2.5), decoded(u"そう"_s, 3, 4, 32000)};
    const auto records = makeFilterSegments(segments, flags, heard(5), 5);
    // はい (0–1 s) holds only the first burst, all 0.8 s of it.
    EXPECT_EQ(records[0].spokenBursts, 1);
    EXPECT_DOUBLE_EQ(*records[0].spokenBurstSeconds, 0.8);
    // はい。 (1–2 s) holds only the second burst, 1.6 − 1.2 = 0.4 s.
    EXPECT_EQ(records[1].spokenBursts, 1);
    EXPECT_DOUBLE_EQ(*records[1].spokenBurstSeconds, 0.4);
    EXPECT_EQ(records[0].windowWritesARepeat, true); // はい then はい。 in one window
    // heard gives every window confidence 0.9, which becomes the segment's presence.
    EXPECT_EQ(records[0].speechPresence, 0.9);
    // The punctuation has no key: no burst fields, but voiced seconds and window flags.
    EXPECT_FALSE(records[2].spokenBursts || records[2].spokenBurstSeconds);
    // 2–2.5 s has no flag set, so its voiced seconds are 0.
    EXPECT_EQ(records[2].voicedSpeechSeconds, 0.0);
    EXPECT_EQ(records[2].windowSpokenBursts, true);
    EXPECT_EQ(records[2].windowWritesARepeat, true);
    // The other window's segment got no burst.
    EXPECT_EQ(records[3].spokenBursts, 0);
    EXPECT_EQ(records[3].windowSpokenBursts, false);
    EXPECT_EQ(records[3].windowWritesARepeat, false);
}

TEST(SegmentRecords, FillersAfterTheLastWordsTrail)
{
    const auto flags = speechBetween(0, 6, 8);
    // Runs the records over a fixed 0–6 s of speech in an 8 s take and keeps only each record's
    // trailing mark.
    const auto trailing = [&](const std::vector<WhisperSegment>& segments) {
        std::vector<bool> marked;
        for (const auto& record : makeFilterSegments(segments, flags, heard(8), 8))
            marked.push_back(record.trailsTheWords);
        return marked;
    };
    // Words, a filler, a dropped phrase (too short for its 0.8 s), another filler.
    EXPECT_EQ(trailing({decoded(u"会議を始めます"_s, 0, 2), decoded(u"うーん"_s, 2, 3), decoded(u"ご視聴ありがとうございました"_s, 6.5, 7),
                        decoded(u"はい"_s, 7, 7.5)}),
              (std::vector<bool>{false, true, false, true}));
    // Only fillers and dropped phrases: nothing is marked.
    EXPECT_EQ(trailing({decoded(u"うーん"_s, 2, 3), decoded(u"ご視聴ありがとうございました"_s, 6.5, 7)}),
              (std::vector<bool>{false, false}));
    // A phrase that is kept counts as words.
    EXPECT_EQ(trailing({decoded(u"ありがとうございました"_s, 0, 3), decoded(u"うーん"_s, 3, 4)}),
              (std::vector<bool>{false, true}));
}
