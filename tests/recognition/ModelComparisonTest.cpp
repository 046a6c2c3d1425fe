/*
 * Tests comparison runs, the text difference measure and the saved vote tally. A comparison run
 * decodes one set of recorded samples with each chosen model and returns a task per model that
 * yields a ComparisonOutcome. ComparisonRunTest builds a DictationEngine whose factory hands out
 * two FakeDictationBackend objects. Tests steer the whisper fake through its prepared, holding and
 * transcribeResult fields and read its calls. Each test runs runComparison to get the task map,
 * then drives a task to its outcome with outcomeOf.
 */
#include "support/QtPrinters.h"

#include "core/Clock.h"
#include "core/Sleep.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "recognition/DictationEngine.h"
#include "recognition/DictationError.h"
#include "recognition/ModelComparison.h"
#include "support/Async.h"
#include "support/FakeDictationBackend.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::FakeDictationBackend;
using parlo::test::run;
using Model = SpeechRecognitionModel;

namespace {

// Wraps the handle in a coroutine that awaits it, so run can drive the event loop until the
// outcome exists.
ComparisonOutcome outcomeOf(core::TaskHandle<ComparisonOutcome> task)
{
    return run([](core::TaskHandle<ComparisonOutcome> t) -> QCoro::Task<ComparisonOutcome> { co_return co_await t; }(task));
}

class ComparisonRunTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeDictationBackend> whisper = std::make_shared<FakeDictationBackend>();
    std::shared_ptr<FakeDictationBackend> apple = std::make_shared<FakeDictationBackend>();
    // The factory gives the shared whisper fake for Model::whisper and the apple fake for any
    // other model, so whatever a test sets on these fixture members is what the engine decodes
    // with.
    DictationEngine engine {Model::whisper,
                            [this](Model model) -> std::shared_ptr<DictationBackend> {
                                return model == Model::whisper ? whisper : apple;
                            },
                            WhisperModelVariant::largeV3};
    // The sample values don't matter to the fake backend; only their presence does.
    const std::vector<float> samples = std::vector<float>(1600, 0.1f);

    ComparisonRunTest() { engine.comparisonEnabled = true; } // apple records, whisper decodes
};

} // namespace

TEST_F(ComparisonRunTest, UnpreparedModelAnswersAtOnce)
{
    // The whisper fake is left unprepared here. The outcome has no text, carries the engine's
    // message and 0 seconds, and the fake was never asked to transcribe, so the preparation check
    // comes before any decoding.
    auto tasks = run(engine.runComparison(samples, {Model::whisper}));
    const ComparisonOutcome outcome = outcomeOf(tasks.at(Model::whisper));
    EXPECT_EQ(outcome, (ComparisonOutcome {Model::whisper, std::nullopt,
                                           "モデルが準備されていません。設定の「モデルを準備」を押してください。", 0}));
    EXPECT_EQ(std::count(whisper->calls.begin(), whisper->calls.end(), "transcribeSamples"), 0);
}

TEST_F(ComparisonRunTest, DecodesWithTheTakeSettingsAndMeasuresTheTime)
{
    whisper->prepared = true;
    // The vocabulary and the quiet-input boost set on the engine must reach the backend before it
    // decodes; seconds is only checked to be non-negative because it is measured in real time.
    engine.vocabulary = {"Parlo"};
    engine.boostsQuietInput = false;
    auto tasks = run(engine.runComparison(samples, {Model::whisper}));
    const ComparisonOutcome outcome = outcomeOf(tasks.at(Model::whisper));
    EXPECT_EQ(outcome.text, "比較結果");
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_GE(outcome.seconds, 0);
    EXPECT_EQ(whisper->vocabulary(), QStringList {"Parlo"});
    EXPECT_FALSE(whisper->boostsQuietInput());

    // Once the fake's result is a failure, a later run puts the DictationError message into the
    // outcome's error instead of text.
    whisper->transcribeResult = failure(DictationError {"デコードに失敗しました。"});
    tasks = run(engine.runComparison(samples, {Model::whisper}));
    EXPECT_EQ(outcomeOf(tasks.at(Model::whisper)).error, "デコードに失敗しました。");
}

TEST_F(ComparisonRunTest, CancellingStopsTheDecodingRecogniser)
{
    // Virtual time lets the one-second sleep advance the clock exactly, so the elapsed seconds of
    // the cancelled decode compare equal to 1.0.
    core::ScopedVirtualTime virtualTime;
    whisper->prepared = true;
    // While holding is set, the fake's decode stays suspended until it is cancelled or released.
    whisper->holding = true;
    auto tasks = run(engine.runComparison(samples, {Model::whisper}));
    run(core::sleepFor(core::seconds(1)));
    run(engine.cancelComparisons()); // cancels whisper, which ends its decoding
    const ComparisonOutcome outcome = outcomeOf(tasks.at(Model::whisper));
    EXPECT_EQ(outcome.error, "中止しました。");
    EXPECT_DOUBLE_EQ(outcome.seconds, 1.0); // the time elapsed so far
    // Cancelling also clears the engine's list of running comparison tasks.
    EXPECT_TRUE(engine.comparisonTasks().empty());
}

TEST_F(ComparisonRunTest, SecondRunEndsTheFirstBeforeStarting)
{
    whisper->prepared = true;
    whisper->holding = true;
    auto first = run(engine.runComparison(samples, {Model::whisper}));
    // One yield lets the first run's decode start and suspend before the second run begins.
    run(core::yieldToEventLoop());
    auto second = run(engine.runComparison(samples, {Model::whisper}));
    // The first task has already finished when the second runComparison returns, so a new run ends
    // the earlier one before it starts its own decode.
    EXPECT_TRUE(first.at(Model::whisper).isFinished());
    EXPECT_EQ(outcomeOf(first.at(Model::whisper)).error, "中止しました。");
    EXPECT_EQ(outcomeOf(second.at(Model::whisper)).text, "比較結果");
}

TEST_F(ComparisonRunTest, CancelComparisonTasksOnlyRaisesTheFlag)
{
    whisper->prepared = true;
    whisper->holding = true;
    auto tasks = run(engine.runComparison(samples, {Model::whisper}));
    run(core::yieldToEventLoop());
    // This only marks the task as cancelled. The task stays listed (size 1) until the held decode
    // is released, and then its outcome carries the cancellation message.
    engine.cancelComparisonTasks();
    EXPECT_EQ(engine.comparisonTasks().size(), 1u);
    whisper->release();
    EXPECT_EQ(outcomeOf(tasks.at(Model::whisper)).error, "中止しました。");
}

TEST(ModelComparison, DifferenceIgnoresWidthSpacingPunctuationAndSymbols)
{
    // Each case gives two texts and their expected difference, and both argument orders are
    // checked. For example, あいう against あえう differs in one character, and a string of only spaces
    // and punctuation counts as empty against three characters.
    const std::tuple<QString, QString, int> cases[] = {
        {"今日は、晴れ。", "今日は晴れ", 0},
        {"ＡＢＣ１２３", "ABC123", 0},
        {"", "あいう", 3},
        {"あいう", "", 3},
        {"あいう", "あえう", 1},
        {" 、。！？ ", "あいう", 3},
        {"ｶﾞｷﾞ", "ガギ", 0},
    };
    for (const auto& [a, b, expected] : cases) {
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        EXPECT_EQ(ModelComparison::difference(a, b), expected);
        EXPECT_EQ(ModelComparison::difference(b, a), expected);
    }
}

TEST(ComparisonTally, LoadsSavesAndSummarises)
{
    platform::InMemorySettingsStore settings;
    // An empty store loads a tally with no votes and zero comparisons and identical runs.
    EXPECT_EQ(ComparisonTally::load(settings).summary(), "速さ重視 0 / 精度重視 0（比較 0回、全部同じ 0回）");

    // On load, apple's 0 and the unknown "other" key add no vote, identical -4 becomes 0, and
    // whisper's 5 and comparisons' 8 are kept. The three apple votes below leave the comparison
    // count at 8 in the summary, so addVote doesn't count comparisons.
    settings.set("comparisonTally", platform::SettingDictionary {{"apple", 0}, {"whisper", 5}, {"identical", -4},
                                                                  {"comparisons", 8}, {"other", 1}});
    ComparisonTally tally = ComparisonTally::load(settings);
    EXPECT_EQ(tally.votes, (std::map<Model, int> {{Model::whisper, 5}}));
    EXPECT_EQ(tally.identical, 0);
    tally.addVote(Model::apple);
    tally.addVote(Model::apple);
    tally.addVote(Model::apple);
    tally.identical = 2;
    EXPECT_EQ(tally.summary(), "速さ重視 3 / 精度重視 5（比較 8回、全部同じ 2回）");

    // Adding and then removing apple's vote, and removing whisper's vote that never existed,
    // leaves a saved dictionary with only identical and comparisons, so models without votes
    // aren't written.
    ComparisonTally single;
    single.addVote(Model::apple);
    single.save(settings);
    single.removeVote(Model::apple);
    single.removeVote(Model::whisper); // no vote: nothing
    single.save(settings);
    EXPECT_EQ(*settings.dictionaryValue("comparisonTally"),
              (platform::SettingDictionary {{"identical", 0}, {"comparisons", 0}}));

    // One value that isn't an integer makes load return the default tally as a whole, not just
    // skip that key.
    settings.set("comparisonTally", platform::SettingDictionary {{"apple", 2}, {"whisper", "3"}});
    EXPECT_EQ(ComparisonTally::load(settings), ComparisonTally {}); // a non-integer value: empty
}
