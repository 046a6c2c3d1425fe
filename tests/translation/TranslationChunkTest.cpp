/*
 * Tests the chunking helpers and the TranslationFrameworkBackend that uses them. splitIntoChunks
 * cuts text into chunks of at most 3,000 characters, preferring line breaks and then sentence
 * ends. Each chunk's trailing member holds the separator that followed it, which joinTranslations
 * adds back after each translated piece. The backend sends each non-blank chunk through a single
 * engine session in order. It ends the whole call at the first failing chunk, and a hand-written
 * engine checks that its session outlives a cancel() that finishes the request inline.
 */
#include "support/QtPrinters.h"

#include "core/Graphemes.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/fakes/FakeTranslationFramework.h"
#include "support/Async.h"
#include "translation/TranslationChunk.h"
#include "translation/TranslationFrameworkBackend.h"

#include <gtest/gtest.h>

#include <coroutine>

using namespace parlo;
using namespace parlo::TranslationChunking;
using parlo::platform::FakeTranslationFramework;
using parlo::platform::LanguagePairStatus;
using parlo::platform::SessionTranslation;
using parlo::test::run;

namespace parlo {
// Prints only the size and the first 20 units so that failures with texts of thousands of
// characters stay readable.
void PrintTo(const TranslationChunk& chunk, std::ostream* os)
{
    *os << "{" << chunk.text.size() << " units \"" << chunk.text.left(20).toStdString() << "\", trailing \""
        << chunk.trailing.toStdString() << "\"}";
}
} // namespace parlo

namespace {

// Translating every chunk as itself gives the text back exactly when no long line had
// to be cut.
QString identityJoin(const std::vector<TranslationChunk>& chunks)
{
    QStringList texts;
    for (const TranslationChunk& chunk : chunks)
        texts.append(chunk.text);
    // Each piece of text is paired with its own chunk's trailing separator, so the join rebuilds
    // line breaks and the single spaces between cut pieces.
    return joinTranslations(texts, chunks).join(QString());
}

// `count` sentences of 99 characters ("aa…a."), separated by single spaces.
QString sentences(int count)
{
    // 70 sentences give 70 × 99 + 69 spaces = 6,999 characters; the letter changes with each
    // sentence so misplaced cuts show.
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString(98, QChar('a' + i % 26)) + ".");
    return list.join(' ');
}

} // namespace

TEST(TranslationChunking, ShortTextsStayWhole)
{
    // Each case is at most 3,000 characters, so it stays one chunk with nothing trailing; the last
    // case shows the limit counts characters, not UTF-16 units.
    const QString cases[] = {
        "",
        "Hello.",
        "word\n\nword",
        "short\n",
        "first\r\nsecond\r\n\r\nthird",
        QString(3'000, 'a'),
        QString("e\u0301").repeated(3'000), // 3,000 characters in 6,000 UTF-16 units
    };
    for (const QString& text : cases) {
        const auto chunks = splitIntoChunks(text);
        ASSERT_EQ(chunks.size(), 1u) << text.size();
        EXPECT_EQ(chunks[0], (TranslationChunk {text, ""}));
    }
}

// 2,000 + 1 + 2,000 = 4,001 characters do not fit, so the cut falls at the newline, which becomes
// the first chunk's trailing.
TEST(TranslationChunking, LinesAreJoinedUpToTheLimitAndBreaksCarriedBetweenChunks)
{
    const QString a(2'000, 'a');
    const QString b(2'000, 'b');
    const QString c(999, 'c');
    EXPECT_EQ(splitIntoChunks(a + "\n" + b), (std::vector<TranslationChunk> {{a, "\n"}, {b, ""}}));
    // b + "\n" + c is exactly 3,000 characters.
    EXPECT_EQ(splitIntoChunks(a + "\n" + b + "\n" + c), (std::vector<TranslationChunk> {{a, "\n"}, {b + "\n" + c, ""}}));
    // One more "c" makes b + "\n" + c 3,001 characters, so that newline also becomes a cut.
    EXPECT_EQ(splitIntoChunks(a + "\n" + b + "\n" + c + "c"),
              (std::vector<TranslationChunk> {{a, "\n"}, {b, "\n"}, {c + "c", ""}}));
}

// With CR LF as one character, b + "\r\n\r\n" + c + "\r\n" is 2,000 + 2 + 997 + 1 = 3,000
// characters and stays one chunk.
TEST(TranslationChunking, CrLfBreaksAreKept)
{
    const QString a(2'000, 'a');
    const QString b(2'000, 'b');
    const QString c(997, 'c');
    const QString text = a + "\r\n" + b + "\r\n\r\n" + c + "\r\n";
    const auto chunks = splitIntoChunks(text);
    EXPECT_EQ(chunks, (std::vector<TranslationChunk> {{a, "\r\n"}, {b + "\r\n\r\n" + c + "\r\n", ""}}));
    EXPECT_EQ(identityJoin(chunks), text);

    // A long line ended by CR LF hands the break to its last piece.
    const QString longLine = QString(3'001, 'x');
    // A line with no sentence ends is cut at 3,000 characters with a space as trailing; the line's
    // own CR LF goes with its last piece.
    EXPECT_EQ(splitIntoChunks(longLine + "\r\nend"),
              (std::vector<TranslationChunk> {{QString(3'000, 'x'), " "}, {"x", "\r\n"}, {"end", ""}}));
}

// Forty lines of 150 to 423 letters with mixed breaks, five copies of them, and 7,000 bare breaks
// of each kind must all rebuild exactly, with no chunk over 3,000 characters.
TEST(TranslationChunking, RoundTripKeepsEveryLineBreak)
{
    QString mixed;
    for (int i = 0; i < 40; ++i)
        mixed += QString(150 + i * 7, QChar('a' + i % 26)) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\n\n");
    for (const QString& text : {mixed, mixed.repeated(5), QString("\n").repeated(7'000), QString("\r\n").repeated(7'000)}) {
        const auto chunks = splitIntoChunks(text);
        EXPECT_EQ(identityJoin(chunks), text);
        for (const TranslationChunk& chunk : chunks)
            EXPECT_LE(core::Graphemes::count(chunk.text), 3'000);
    }
}

TEST(TranslationChunking, LongLineIsCutAtSentenceEnds)
{
    // 3,001 characters without sentence ends: cut blindly.
    EXPECT_EQ(splitIntoChunks(QString(3'001, 'x')),
              (std::vector<TranslationChunk> {{QString(3'000, 'x'), " "}, {"x", ""}}));

    // A short line, 6,999 characters of 70 sentences, a short line.
    const QString line = sentences(70);
    // Greedy packing at sentence ends puts 30 sentences (2,999 characters) in each of the first
    // two pieces and the remaining 10 (999) in the third; the spaces between pieces become
    // trailing " ", and the line's "\n" goes with its last piece.
    const auto chunks = splitIntoChunks("Intro.\n" + line + "\nOutro.");
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0], (TranslationChunk {"Intro.", "\n"}));
    EXPECT_EQ(chunks[1].trailing, " ");
    EXPECT_EQ(chunks[2].trailing, " ");
    EXPECT_EQ(chunks[3].trailing, "\n");
    EXPECT_EQ(chunks[4], (TranslationChunk {"Outro.", ""}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(chunks[i].text.endsWith('.')) << i;
        EXPECT_LE(chunks[i].text.size(), 3'000) << i;
    }
    // Every sentence is kept, pieces of the long line joined by one space.
    EXPECT_EQ(chunks[1].text + " " + chunks[2].text + " " + chunks[3].text, line);
    EXPECT_EQ(chunks[1].text.size(), 2'999); // 30 sentences and their 29 spaces
    EXPECT_EQ(chunks[3].text.size(), 999);
}

TEST(TranslationChunking, SplitLongLineCollapsesSeparatorsAndCutsOverlongSentences)
{
    // Runs of whitespace between sentences shrink to one space. "One. Two!" is 9 characters, and
    // adding " Three?" would make 16 > 12, so a new piece starts; "Three? 四。 五！" is exactly 12. A
    // full-width stop or mark ends a sentence too.
    EXPECT_EQ(splitLongLine("One.  Two!\tThree? 四。 五！", 12), (QStringList {"One. Two!", "Three? 四。 五！"}));
    // A sentence longer than the limit is cut every 4 characters; "ij. k" would be 5, so "k" gets
    // its own piece.
    EXPECT_EQ(splitLongLine("abcdefghij. k", 4), (QStringList {"abcd", "efgh", "ij.", "k"}));
    // An empty line still gives one empty piece.
    EXPECT_EQ(splitLongLine("", 4), QStringList {""});
    // Counting is by characters: three combining sequences fit a limit of three.
    EXPECT_EQ(splitLongLine("e\u0301e\u0301e\u0301e\u0301", 3), (QStringList {"e\u0301e\u0301e\u0301", "e\u0301"}));
}

// Pairing stops at the shorter list: two translations give two pieces, and a fourth translation
// with no chunk is dropped.
TEST(TranslationChunking, JoinPairsAsManyAsBothHave)
{
    const std::vector<TranslationChunk> chunks {{"a", " "}, {"b", "\n"}, {"c", ""}};
    EXPECT_EQ(joinTranslations({"A", "B"}, chunks), (QStringList {"A ", "B\n"}));
    EXPECT_EQ(joinTranslations({"A", "B", "C", "D"}, chunks), (QStringList {"A ", "B\n", "C"}));
}

// The chunks are 2,000 letters with CR LF, 2,000 blanks with "\n", and the last 2,000 letters. The
// blank chunk is copied through without being sent, and both letter chunks share one session.
TEST(TranslationFrameworkBackend, TranslatesChunksInOrderAndPassesBlankOnesThrough)
{
    auto framework = std::make_shared<FakeTranslationFramework>();
    TranslationFrameworkBackend backend(framework);
    const QString words(2'000, 'a');
    const QString blanks(2'000, ' ');
    const QString text = words + "\r\n" + blanks + "\n" + words;
    const auto result = run(backend.translate(text, {}));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "訳:" + words + "\r\n" + blanks + "\n訳:" + words);
    EXPECT_EQ(framework->requests(), (QStringList {words, words}));
    EXPECT_EQ(framework->sessionsMade(), 1);
}

// The failure keeps the engine's own message as a core::Error, and the session is cancelled once
// after the failing chunk.
TEST(TranslationFrameworkBackend, ErrorOnAChunkEndsTheCall)
{
    auto framework = std::make_shared<FakeTranslationFramework>();
    framework->setAnswer([](const QString& text) -> SessionTranslation {
        if (text.startsWith('b'))
            return core::unexpected(platform::TranslationSessionError {platform::TranslationSessionError::Kind::failed, "no"});
        return text;
    });
    TranslationFrameworkBackend backend(framework);
    const QString text = QString(2'000, 'a') + "\n" + QString(2'000, 'b') + "\n" + QString(2'000, 'c');
    const auto result = run(backend.translate(text, {}));
    ASSERT_FALSE(result);
    ASSERT_TRUE(std::holds_alternative<core::Error>(result.error()));
    EXPECT_EQ(std::get<core::Error>(result.error()).message, "no");
    EXPECT_EQ(framework->requests().size(), 2); // the third chunk is never sent
    EXPECT_EQ(framework->sessionsCancelled(), 1);
}

// installed, supported and unsupported map to installed, needsDownload and unsupported, and the
// pair asked about is always en to ja.
TEST(TranslationFrameworkBackend, AvailabilityFollowsTheEngine)
{
    auto framework = std::make_shared<FakeTranslationFramework>();
    TranslationFrameworkBackend backend(framework);
    const std::pair<LanguagePairStatus, TranslationAvailability> cases[] = {
        {LanguagePairStatus::installed, TranslationAvailability::installed},
        {LanguagePairStatus::supported, TranslationAvailability::needsDownload},
        {LanguagePairStatus::unsupported, TranslationAvailability::unsupported},
    };
    for (const auto& [status, expected] : cases) {
        framework->setStatus(status);
        EXPECT_EQ(run(backend.availability()), expected);
    }
    EXPECT_EQ(framework->pairsAsked().back(), (platform::TranslationConfiguration {"en", "ja"}));
}

namespace {

// An engine whose session ends a waiting request from inside its `cancel` call; it
// notes whether the session is destroyed before that call returns.
class InlineCancellingFramework final : public platform::TranslationFramework {
public:
    // The statics are shared by every Session, so the test reads them after the session itself is
    // gone.
    class Session final : public platform::TranslationSession {
    public:
        static inline int cancelling = 0;
        static inline bool destroyedWhileCancelling = false;
        // Set if any session is destroyed while some cancel() call is still on the stack.
        ~Session() override { destroyedWhileCancelling = destroyedWhileCancelling || cancelling > 0; }

        // Suspends until cancel() resumes it, then always reports a cancelled translation.
        QCoro::Task<SessionTranslation> translate(QString, core::CancelToken) override
        {
            struct Wait {
                Session* session;
                bool await_ready() const { return false; }
                void await_suspend(std::coroutine_handle<> handle) const { session->waiter_ = handle; }
                void await_resume() const { }
            };
            co_await Wait {this};
            co_return core::unexpected(platform::TranslationSessionError {platform::TranslationSessionError::Kind::cancelled, {}});
        }

        void cancel() override
        {
            // The counter is raised for the whole inline resume, during which the waiting
            // coroutine can finish the backend's call.
            ++cancelling;
            // Taking the handle out before resuming makes a second cancel() find nothing to
            // resume.
            if (auto waiter = std::exchange(waiter_, nullptr))
                waiter.resume();
            --cancelling;
        }

    private:
        std::coroutine_handle<> waiter_;
    };

    QCoro::Task<LanguagePairStatus> status(platform::TranslationConfiguration) override
    {
        co_return LanguagePairStatus::installed;
    }
    std::shared_ptr<platform::TranslationSession> makeSession(const platform::TranslationConfiguration&) override
    {
        return std::make_shared<Session>();
    }
    QCoro::Task<core::Expected<void>> prepare(platform::TranslationConfiguration, core::CancelToken) override
    {
        co_return {};
    }
};

} // namespace

// The yield lets the translation reach its suspension, so backend.cancel() resumes it inline. The
// result must be a cancellation, and the session must not be destroyed before cancel() returns.
TEST(TranslationFrameworkBackend, CancelKeepsTheSessionAliveUntilItReturns)
{
    TranslationFrameworkBackend backend(std::make_shared<InlineCancellingFramework>());
    auto translation = core::spawn([&]() -> QCoro::Task<LocalTranslationBackendResult> {
        co_return co_await backend.translate("Hello.", {});
    });
    run(core::yieldToEventLoop());
    backend.cancel();
    // The spawned handle is awaited from an immediately called coroutine so that run can drive it
    // to its result.
    const auto result = run([](auto task) -> QCoro::Task<LocalTranslationBackendResult> { co_return co_await task; }(translation));
    ASSERT_FALSE(result);
    ASSERT_TRUE(std::holds_alternative<LocalTranslationFailure>(result.error()));
    EXPECT_TRUE(std::get<LocalTranslationFailure>(result.error()).isCancellation());
    EXPECT_FALSE(InlineCancellingFramework::Session::destroyedWhileCancelling);
}
