/*
 * Tests a LocalTranslator that drives a TranslationFrameworkBackend wrapped around a
 * FakeTranslationFramework, under virtual time so delays and deadlines pass without real waiting.
 * The fake answers each request with "訳:" before the text and can be set to delay, fail, ignore
 * cancellation or report another language-pair status. The tests pin the clamped base timeout and
 * the deadline that grows with length, the checks on input and on the engine's answer that come
 * before or after the engine is asked, the rule of one running request at a time, and what ends a
 * request: its deadline, cancel(), the caller's token or destroying the translator. Progress
 * callbacks are checked for texts long enough to be split into chunks.
 */
#include "support/QtPrinters.h"

#include "core/Clock.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/fakes/FakeTranslationFramework.h"
#include "support/Async.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationFrameworkBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlo;
using parlo::core::CancellationSource;
using parlo::core::seconds;
using parlo::platform::FakeTranslationFramework;
using parlo::platform::LanguagePairStatus;
using parlo::platform::SessionTranslation;
using parlo::platform::TranslationSessionError;
using parlo::test::run;
using namespace std::chrono_literals;

namespace {

// One comparable line per outcome, so failures print the message itself.
std::string outcome(const LocalTranslationResult& result)
{
    // A result holding a value is a success; only failures carry an error.
    if (result)
        return "text:" + result->toStdString();
    // Cancellation is checked before the message, so any cancelled outcome prints the same line
    // whatever its message.
    if (result.error().isCancellation())
        return "cancelled";
    return "error:" + result.error().message().toStdString();
}

// Builds the exact line outcome() gives for a failure with this error, so expectations follow the
// localized wording.
std::string errorOf(LocalTranslationError error)
{
    return "error:" + localizedDescription(error).toStdString();
}

class LocalTranslatorTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before and destroyed after the framework and translator
    // members.
    core::ScopedVirtualTime virtualTime; // a deadline passes only once nothing else can run

    // Runs the translation to completion; the default token is one that never cancels.
    LocalTranslationResult translate(const QString& text, core::CancelToken caller = {})
    {
        return run(translator.translateEnglishToJapanese(text, caller));
    }

    // Starts a translation in a later turn and gives its handle.
    core::TaskHandle<LocalTranslationResult> start(const QString& text)
    {
        return test::start([this, text] { return translator.translateEnglishToJapanese(text); });
    }

    // Sleeps on the virtual clock, so other tasks run and time moves on by exactly this much.
    void waitFor(double logicalSeconds) { run(core::sleepFor(seconds(logicalSeconds))); }

    std::shared_ptr<FakeTranslationFramework> framework = std::make_shared<FakeTranslationFramework>();
    // Every fixture test starts from a 45-second base timeout.
    LocalTranslator translator{std::make_shared<TranslationFrameworkBackend>(framework), 45s};
};

} // namespace

// NaN and infinity fall back to 45 s, anything at or below 1 ms (negatives, zero, 0.0005 s)
// becomes 1 ms, and 500 s is capped at 120 s.
TEST(LocalTranslatorTimeout, BaseIsClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, core::Duration> cases[] = {
        {nan, 45s}, {infinity, 45s}, {-5, 1ms}, {0, 1ms}, {0.0005, 1ms}, {0.001, 1ms}, {45, 45s}, {500, 120s},
    };
    for (const auto& [secondsGiven, expected] : cases) {
        const std::chrono::duration<double> given(secondsGiven);
        EXPECT_EQ(LocalTranslator::timeoutFor(given), expected) << secondsGiven;
        // The constructor applies the same clamp as timeoutFor.
        EXPECT_EQ(LocalTranslator(nullptr, given).timeoutNanoseconds(), expected) << secondsGiven;
    }
}

// Up to 4,000 characters the deadline is the base; each character beyond adds 15 ms. 4,001 gives
// 45 s + 15 ms, 10,000 gives 45 s + 6,000 × 15 ms = 135 s, and 60,000 gives 45 s + 840 s = 885 s.
// With a 120 s base that would be 960 s, which is capped at 900 s.
TEST(LocalTranslatorTimeout, DeadlineGrowsWithTheTextUpTo900Seconds)
{
    const core::Duration base = 45s;
    EXPECT_EQ(LocalTranslator::deadlineFor(base, 0), base);
    EXPECT_EQ(LocalTranslator::deadlineFor(base, 4'000), base);
    EXPECT_EQ(LocalTranslator::deadlineFor(base, 4'001), 45'015ms);
    EXPECT_EQ(LocalTranslator::deadlineFor(base, 10'000), 135s);
    EXPECT_EQ(LocalTranslator::deadlineFor(base, 60'000), 885s);
    EXPECT_EQ(LocalTranslator::deadlineFor(120s, 60'000), 900s);
}

// requestID is cleared once a request finishes, so a second call is not refused as busy.
TEST_F(LocalTranslatorTest, TranslatesAndIsIdleAfterwards)
{
    EXPECT_EQ(outcome(translate("Hello.")), "text:訳:Hello.");
    EXPECT_FALSE(translator.requestID());
    EXPECT_EQ(outcome(translate("Again.")), "text:訳:Again.");
    EXPECT_EQ(framework->pairsAsked().front(), (platform::TranslationConfiguration {"en", "ja"}));
}

// The limit is 60,000 characters counted before trimming: 59,999 letters plus two spaces make
// 60,001 and are refused.
TEST_F(LocalTranslatorTest, LengthLimitCountsCharactersIncludingSurroundingWhitespace)
{
    const auto accepted = [this](const QString& text) { return translate(text).hasValue(); };
    EXPECT_TRUE(accepted(QString(60'000, 'a')));
    EXPECT_EQ(outcome(translate(QString(60'001, 'a'))), errorOf(LocalTranslationError::selectionTooLong));
    EXPECT_EQ(outcome(translate(QString(59'999, 'a') + "  ")), errorOf(LocalTranslationError::selectionTooLong));
    // CR LF and a letter with a combining mark are one character each.
    EXPECT_TRUE(accepted(QString("a\r\n").repeated(30'000)));
    // 60,000 letter-and-mark pairs are 120,000 UTF-16 units but only 60,000 characters, so they
    // pass.
    EXPECT_TRUE(accepted(QString("e\u0301").repeated(60'000)));
}

// Each repeat is five characters (CR LF counts as one), so this is 100,000 characters of
// whitespace; it still reports an empty selection, so the blank check comes first, and the
// engine's status is never asked.
TEST_F(LocalTranslatorTest, BlankTextIsRefusedBeforeItsLength)
{
    EXPECT_EQ(outcome(translate("")), errorOf(LocalTranslationError::emptySelection));
    EXPECT_EQ(outcome(translate(QString(" \n\t\u3000\r\n").repeated(20'000))), errorOf(LocalTranslationError::emptySelection));
    EXPECT_EQ(framework->statusQueries(), 0);
}

// A supported but not installed pair maps to needsDownload; in both cases no session is made and
// nothing stays running.
TEST_F(LocalTranslatorTest, ModelAvailabilityDecidesBeforeAnyTranslation)
{
    framework->setStatus(LanguagePairStatus::supported);
    EXPECT_EQ(outcome(translate("Hello.")), errorOf(LocalTranslationError::needsDownload));
    framework->setStatus(LanguagePairStatus::unsupported);
    EXPECT_EQ(outcome(translate("Hello.")), errorOf(LocalTranslationError::unsupportedLanguages));
    EXPECT_EQ(framework->sessionsMade(), 0);
    EXPECT_FALSE(translator.requestID());
}

TEST_F(LocalTranslatorTest, DefaultBackendOnLinuxReportsThePairUnsupported)
{
    // A translator built without arguments supplies its own backend, which refuses this pair.
    LocalTranslator onThisSystem;
    EXPECT_EQ(outcome(run(onThisSystem.translateEnglishToJapanese("Hello."))),
              "error:このコンピューターでは英語から日本語への翻訳を利用できません。");
    EXPECT_EQ(run(onThisSystem.backend().availability()), TranslationAvailability::unsupported);
}

// An answer that is blank after trimming is refused, and 240,000 characters is the largest answer
// accepted.
TEST_F(LocalTranslatorTest, ResultIsChecked)
{
    const std::pair<QString, std::string> cases[] = {
        {" \n\u3000", errorOf(LocalTranslationError::emptyResult)},
        {QString(240'000, u'訳'), "text:" + QString(240'000, u'訳').toStdString()},
        {QString(240'001, u'訳'), errorOf(LocalTranslationError::resultTooLong)},
    };
    for (const auto& [answer, expected] : cases) {
        framework->setAnswer([answer](const QString&) { return SessionTranslation(answer); });
        EXPECT_EQ(outcome(translate("Hello.")), expected) << answer.size();
    }
    // An engine failure maps to the generic failed error; the engine's own message is not what
    // outcome prints.
    framework->setAnswer([](const QString&) -> SessionTranslation {
        return parlo::core::unexpected(TranslationSessionError {TranslationSessionError::Kind::failed, "engine broke"});
    });
    EXPECT_EQ(outcome(translate("Hello.")), errorOf(LocalTranslationError::failed));
    // Even with a failing engine, blank input is refused before anything is sent.
    EXPECT_EQ(outcome(translate(QString(" "))), errorOf(LocalTranslationError::emptySelection));
}

// The first request takes 5 s of virtual time, so after 1 s it is still running and holds a
// request ID.
TEST_F(LocalTranslatorTest, SecondRequestIsBusyAndTheFirstCompletes)
{
    framework->setTranslationDelay(seconds(5));
    auto first = start("First.");
    waitFor(1);
    ASSERT_TRUE(translator.requestID());
    const QUuid running = *translator.requestID();
    // The busy refusal never reaches the engine: requests lists only "First.".
    EXPECT_EQ(outcome(translate("Second.")), errorOf(LocalTranslationError::busy));
    // Neither the refusal nor a finish for an unknown request touches the running one.
    translator.finish(QUuid::createUuid(), LocalTranslationResult(QStringLiteral("偽")));
    EXPECT_EQ(translator.requestID(), running);
    EXPECT_EQ(outcome(test::resultOf(first)), "text:訳:First.");
    EXPECT_EQ(framework->requests(), QStringList {"First."});
    EXPECT_EQ(outcome(translate("Third.")), "text:訳:Third.");
}

// With a 20 s base the first request ends at its deadline while the engine, which ignores
// cancellation, keeps going until 60 s. The deadline still cancels the session once.
TEST_F(LocalTranslatorTest, DeadlineEndsTheRequestAndItsLateResultIsDropped)
{
    // An engine that does not stop: the first request answers long after its deadline.
    LocalTranslator slowToGiveUp{std::make_shared<TranslationFrameworkBackend>(framework), 20s};
    framework->setHonoursCancellation(false);
    framework->setTranslationDelay(seconds(60));
    auto first = core::spawn([&]() -> QCoro::Task<LocalTranslationResult> {
        co_return co_await slowToGiveUp.translateEnglishToJapanese("First.");
    });
    EXPECT_EQ(outcome(test::resultOf(first)), errorOf(LocalTranslationError::timedOut));
    EXPECT_FALSE(slowToGiveUp.requestID());
    EXPECT_EQ(framework->sessionsCancelled(), 1);

    // The next request (10,200 characters: four chunks and a deadline of 133 s) is
    // still running when the first one's answer arrives at 60 s; that answer must not
    // end it.
    framework->setTranslationDelay(seconds(20));
    // 17 characters × 600 = 10,200 characters; at 20 s per chunk its four chunks take about 80 s,
    // so it is still running when waitFor(55) returns.
    const QString longText = QString("Second sentence. ").repeated(600);
    auto second = core::spawn([&]() -> QCoro::Task<LocalTranslationResult> {
        co_return co_await slowToGiveUp.translateEnglishToJapanese(longText);
    });
    waitFor(55);
    EXPECT_TRUE(slowToGiveUp.requestID());
    const LocalTranslationResult secondResult = test::resultOf(second);
    ASSERT_TRUE(secondResult) << outcome(secondResult);
    EXPECT_TRUE(secondResult->startsWith("訳:Second sentence."));
    // One request from the timed-out call plus one per chunk of the second.
    EXPECT_EQ(framework->requests().size(), 5);
}

// cancel() with nothing running is a no-op. During a request it clears requestID at once, hands
// the caller a cancellation and cancels the session; the next request then runs normally.
TEST_F(LocalTranslatorTest, CancelEndsTheRequestAndItsSession)
{
    translator.cancel(); // idle: nothing happens
    EXPECT_FALSE(translator.requestID());

    framework->setTranslationDelay(seconds(30));
    auto running = start("Hello.");
    waitFor(1);
    ASSERT_TRUE(translator.requestID());
    translator.cancel();
    EXPECT_FALSE(translator.requestID());
    EXPECT_EQ(outcome(test::resultOf(running)), "cancelled");
    EXPECT_EQ(framework->sessionsCancelled(), 1);

    framework->setTranslationDelay(seconds(0));
    EXPECT_EQ(outcome(translate("Next.")), "text:訳:Next.");
}

// A token that is already cancelled ends the call before the engine's status is asked.
TEST_F(LocalTranslatorTest, CancelledCallerGetsACancellation)
{
    CancellationSource already;
    already.cancel();
    EXPECT_EQ(outcome(translate("Hello.", already.token())), "cancelled");
    EXPECT_EQ(framework->statusQueries(), 0);

    // Cancelled while waiting: the request ends at once, even with an engine that
    // ignores cancellation.
    framework->setHonoursCancellation(false);
    framework->setTranslationDelay(seconds(30));
    CancellationSource caller;
    auto waiting = core::spawn([&]() -> QCoro::Task<LocalTranslationResult> {
        co_return co_await translator.translateEnglishToJapanese("Hello.", caller.token());
    });
    waitFor(1);
    caller.cancel();
    EXPECT_EQ(outcome(test::resultOf(waiting)), "cancelled");
    EXPECT_FALSE(translator.requestID());
    EXPECT_EQ(framework->sessionsCancelled(), 1);
}

// Destroying the translator mid-request resolves its caller with a cancellation.
TEST_F(LocalTranslatorTest, DestroyedTranslatorReleasesItsCaller)
{
    framework->setTranslationDelay(seconds(30));
    auto doomed = std::make_unique<LocalTranslator>(std::make_shared<TranslationFrameworkBackend>(framework), 45s);
    auto waiting = core::spawn([&]() -> QCoro::Task<LocalTranslationResult> {
        co_return co_await doomed->translateEnglishToJapanese("Hello.");
    });
    waitFor(1);
    doomed.reset();
    EXPECT_EQ(outcome(test::resultOf(waiting)), "cancelled");
    // Runs past the fake's 30 s delay so the abandoned work finishes after the translator is gone.
    waitFor(40); // the abandoned work ends without touching the translator
}

// A one-chunk text reports no progress. Two 2,000-letter lines joined by "\n" make 4,001
// characters, more than one chunk holds, so there are two chunks with one call after each, and the
// newline between them is kept in the joined result.
TEST_F(LocalTranslatorTest, ProgressIsReportedPerChunkOfLongTexts)
{
    std::vector<std::pair<int, int>> calls;
    translator.setOnProgress([&](int current, int total) { calls.emplace_back(current, total); });
    EXPECT_TRUE(translate("One chunk only."));
    EXPECT_TRUE(calls.empty());

    const QString line(2'000, 'a');
    const LocalTranslationResult result = translate(line + "\n" + line);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "訳:" + line + "\n訳:" + line);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> {{1, 2}, {2, 2}}));
}
