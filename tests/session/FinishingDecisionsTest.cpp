/*
 * Tests the pure decisions made around a finished take. These are correcting and annotating the
 * recognised text, noting an input boost, choosing second recognisers, reading the microphone
 * permission's outcome, and building the model comparison rows. Each test calls a free function,
 * mostly over a table of inputs, and compares its output field by field.
 */
#include "session/ComparisonRows.h"
#include "session/FinishedText.h"
#include "session/PreparationChoice.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

TEST(FinishedText, CorrectsTrimsAndNotesTheDoubtfulWordsStillInTheText)
{
    // The vocabulary knows カタナ, while the recognised text has ガタナ; the expected note says it is
    // replaced by closeness of reading.
    const Vocabulary vocabulary = parseVocabulary(u"カタナ=Katana"_s);
    // Nine spans: one (ない語) that is not in the text and one empty, both of which must be dropped.
    const QStringList spans{u"会議"_s, u"ない語"_s, {}, u"資料"_s, u"明日"_s, u"十時"_s, u"準備"_s, u"から"_s,
                            u"です"_s};
    // The recognised text has leading spaces and a trailing newline, which the result no longer
    // has.
    const FinishedText finished = correctFinishedText(u"  明日の会議はガタナで十時から資料を準備です\n"_s, {}, spans,
                                                      vocabulary, {});
    EXPECT_EQ(finished.text, u"明日の会議はKatanaで十時から資料を準備です"_s);
    EXPECT_EQ(finished.readingNote, u"読みの近さで「ガタナ」→「Katana」。"_s);
    EXPECT_TRUE(finished.candidateNote.isEmpty());
    // Spans no longer in the text and empty ones go; six are shown, all go to the polisher.
    EXPECT_EQ(finished.uncertainWords,
              (QStringList{u"会議"_s, u"資料"_s, u"明日"_s, u"十時"_s, u"準備"_s, u"から"_s, u"です"_s}));
    // Seven uncertain words remain, and only the first six are shown, so 「です」 is missing from the
    // note.
    EXPECT_EQ(finished.doubtfulWords, finished.uncertainWords.mid(0, 6));
    EXPECT_EQ(finished.doubtfulNote, u"聞き取りに自信のない語: 「会議」「資料」「明日」「十時」「準備」「から」。"_s);
    EXPECT_FALSE(finished.punctuationOnly);
}

TEST(FinishedText, PunctuationAloneIsNoText)
{
    // Punctuation marks and a symbol count as punctuation only; an empty text does not, nor does a
    // word with punctuation.
    const struct {
        QString recognised;
        bool punctuationOnly;
    } cases[] = {
        {u"。"_s, true},
        {u" 、？ "_s, true},
        {u"★"_s, true},
        {{}, false},
        {u"はい。"_s, false},
    };
    for (const auto& c : cases) {
        // With no spans there is never a doubtful note.
        const FinishedText finished = correctFinishedText(c.recognised, {}, {}, {}, {});
        EXPECT_EQ(finished.punctuationOnly, c.punctuationOnly) << qPrintable(c.recognised);
        EXPECT_TRUE(finished.doubtfulNote.isEmpty());
    }
}

TEST(FinishedText, InputBoostIsNotedFromThreeDecibels)
{
    // The note starts at exactly 3.0 dB and shows a rounded whole number: 11.6 gives +12. NaN and
    // anything below 3 give none.
    const struct {
        double decibels;
        QString note;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), {}},
        {0, {}},
        {2.9, {}},
        {3.0, u"マイクの音が小さめだったため +3 dB 補正して認識しました。"_s},
        {11.6, u"マイクの音が小さめだったため +12 dB 補正して認識しました。"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inputBoostNote(c.decibels), c.note) << c.decibels;
}

TEST(PreparationChoice, SecondRecognisersAndWhatAProblemWithThemStops)
{
    using Model = SpeechRecognitionModel;
    // With the first argument true the second recogniser is Whisper either way; with it false it
    // is the recording model itself.
    EXPECT_EQ(secondRecognisers(true, Model::apple), std::vector<Model>{Model::whisper});
    EXPECT_EQ(secondRecognisers(true, Model::whisper), std::vector<Model>{Model::whisper});
    EXPECT_EQ(secondRecognisers(false, Model::whisper), std::vector<Model>{Model::whisper});
    EXPECT_EQ(secondRecognisers(false, Model::apple), std::vector<Model>{Model::apple});
    // Only a problem with Whisper leaves pasting unprepared.
    EXPECT_TRUE(problemLeavesPastingUnprepared(Model::whisper));
    EXPECT_FALSE(problemLeavesPastingUnprepared(Model::apple));
}

TEST(PreparationChoice, WhatThePreparationSaysAboutTheMicrophone)
{
    using Status = MicrophonePermission::Status;
    // A grant is ready whatever the status. Without one, a deferred request is left to the guide,
    // and an unanswered request is left to the preparation.
    const struct {
        bool granted;
        bool deferred;
        Status access;
        PreparedAccess expected;
    } cases[] = {
        {true, false, Status::authorized, PreparedAccess::ready},
        {true, false, Status::notDetermined, PreparedAccess::ready}, // asked and granted
        {true, true, Status::notDetermined, PreparedAccess::ready},
        {false, true, Status::notDetermined, PreparedAccess::leftToGuide},
        {false, false, Status::notDetermined, PreparedAccess::leftToPreparation}, // asked, no answer
    };
    for (const auto& c : cases)
        EXPECT_EQ(preparedAccess(c.granted, c.deferred, c.access), c.expected)
            << c.granted << c.deferred << int(c.access);
}

TEST(ComparisonRows, StartPendingAndFailWhenTheAudioIsLost)
{
    using Model = SpeechRecognitionModel;
    // The pasted model is Whisper, so the Apple row carries the given text and time, and the
    // Whisper row waits for its result.
    const QList<ModelComparisonRow> rows = startingComparisonRows(u"速い"_s, 1.5, Model::whisper, {Model::whisper});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].model, Model::apple);
    EXPECT_EQ(rows[0].text, u"速い"_s);
    EXPECT_EQ(rows[0].seconds, 1.5);
    EXPECT_FALSE(rows[0].isPasted);
    EXPECT_FALSE(rows[0].pending);
    EXPECT_EQ(rows[1].model, Model::whisper);
    EXPECT_TRUE(rows[1].isPasted);
    EXPECT_TRUE(rows[1].pending);
    // When the recording model is also the pasted one, the first row is marked as pasted.
    EXPECT_TRUE(startingComparisonRows({}, 0, Model::apple, {Model::apple})[0].isPasted);

    // Finished rows stay as they were, and a pending row becomes an error.
    const QList<ModelComparisonRow> lost = rowsWithoutAudio(rows);
    EXPECT_EQ(lost[0], rows[0]);
    EXPECT_FALSE(lost[1].pending);
    EXPECT_EQ(lost[1].error, u"録音の音声を保持できなかったため、比較できません。"_s);
}

} // namespace
