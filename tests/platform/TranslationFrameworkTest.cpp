/*
 * Checks the translation layer. The factory's framework here reports every language pair
 * unsupported and fails each session and preparation with a fixed reason. The fake framework
 * scripts delays, cancellation and preparation results while counting what it was asked.
 * cancelledMidway drives one request through two coroutines: one translating, the other cancelling
 * after a scaled second.
 */
#include "core/Clock.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/fakes/FakeTranslationFramework.h"
#include "platform/translation/TranslationFrameworkFactory.h"
#include "platform/translation/UnavailableTranslationFramework.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo::platform;
using parlo::core::CancellationSource;
using parlo::core::ScopedTimeScale;
using parlo::core::seconds;
using parlo::test::run;

namespace {

const TranslationConfiguration englishToJapanese {"en", "ja"};

// Starts a request on `session`, cancels it one way or the other a moment later, and
// gives what the request ended with.
SessionTranslation cancelledMidway(TranslationSession& session, bool throughSession)
{
    CancellationSource caller;
    // The first task captures by reference, which holds because run below blocks until both tasks
    // end within this function.
    auto request = parlo::core::spawn([&]() -> QCoro::Task<SessionTranslation> {
        co_return co_await session.translate("Hello.", caller.token());
    });
    return run([](auto request, TranslationSession& session, CancellationSource caller, bool throughSession)
                   -> QCoro::Task<SessionTranslation> {
        // One scaled second passes first, so the translation is under way when it is cancelled.
        co_await parlo::core::sleepFor(seconds(1));
        if (throughSession)
            session.cancel();
        else
            caller.cancel();
        co_return co_await request;
    }(request, session, caller, throughSession));
}

} // namespace

// translate fails with kind failed, and both translate and prepare carry
// UnavailableTranslationFramework::reason as their message.
TEST(UnavailableTranslationFramework, ReportsEveryPairUnsupportedAndSaysWhy)
{
    auto framework = makeTranslationFramework();
    EXPECT_EQ(run(framework->status(englishToJapanese)), LanguagePairStatus::unsupported);
    const auto translated = run(framework->makeSession(englishToJapanese)->translate("Hello.", {}));
    ASSERT_FALSE(translated);
    EXPECT_EQ(translated.error(),
              (TranslationSessionError {TranslationSessionError::Kind::failed, UnavailableTranslationFramework::reason()}));
    const auto prepared = run(framework->prepare(englishToJapanese, {}));
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().message, UnavailableTranslationFramework::reason());
}

// With a thirty-second delay, both ways of cancelling end the request after one second as
// cancelled, but only session.cancel counts in sessionsCancelled. Once cancellation is switched
// off, the request runs to the end of the delay and returns the fake's prefixed translation.
TEST(FakeTranslationFramework, CancellationIsHonouredOrIgnoredAsScripted)
{
    ScopedTimeScale fast {0.001};
    FakeTranslationFramework framework;
    framework.setTranslationDelay(seconds(30));
    for (bool throughSession : {true, false}) {
        auto session = framework.makeSession(englishToJapanese);
        const auto result = cancelledMidway(*session, throughSession);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().cancelled());
    }
    EXPECT_EQ(framework.sessionsCancelled(), 1);

    framework.setHonoursCancellation(false);
    auto stubborn = framework.makeSession(englishToJapanese);
    const auto answered = cancelledMidway(*stubborn, true);
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, QStringLiteral("訳:Hello."));
    // Three requests in all, each with the same text: the two cancelled ones and the one that
    // finished.
    EXPECT_EQ(framework.requests(), QStringList(3, "Hello."));
}

// A failed preparation leaves the status at supported, and a successful one moves it to installed.
// Both attempts are counted.
TEST(FakeTranslationFramework, PreparationInstallsThePairOrFailsAsScripted)
{
    FakeTranslationFramework framework;
    framework.setStatus(LanguagePairStatus::supported);
    framework.setPreparationResult(parlo::core::fail("refused"));
    EXPECT_FALSE(run(framework.prepare(englishToJapanese, {})));
    EXPECT_EQ(run(framework.status(englishToJapanese)), LanguagePairStatus::supported);
    framework.setPreparationResult({});
    EXPECT_TRUE(run(framework.prepare(englishToJapanese, {})));
    EXPECT_EQ(run(framework.status(englishToJapanese)), LanguagePairStatus::installed);
    EXPECT_EQ(framework.preparations(), 2);
}
