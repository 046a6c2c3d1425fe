/*
 * Tests WindowContextReader with scripted functions for the permission check, the target check,
 * image loading and recognition. Script holds the knobs, and the coroutines record calls and
 * cancellations in it. read() runs one read to the end. core::spawn with answer() lets reads
 * overlap, so tests can cancel one or start a second. The tests cover trimmed and capped text, a
 * note for each refusal, time-outs that cancel the work still pending, explicit cancel, a second
 * read ending the first, and cancellation from the caller's token.
 */
#include "core/Sleep.h"
#include "core/Task.h"
#include "integration/WindowContextReader.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// What the reader's operations do in one test.
struct Script {
    bool permission = true;
    bool current = true;
    core::Duration imageDelay{};
    core::Duration textDelay{};
    std::optional<QString> imageError;
    std::optional<QString> textError;
    QString text = u"  Parlo 会議メモ \n"_s;
    // Called at the start of recognition, after the image is loaded. Tests use it to change the
    // permission or the target in the middle of a read.
    std::function<void()> duringRecognition;
    int imageCalls = 0;
    bool imageCancelled = false;
    bool textCancelled = false;
};

// A false result from sleepFor means the token fired. It is recorded, and the load fails instead
// of returning the 8×8 image.
QCoro::Task<core::Expected<QImage>> loadImage(Script* script, core::CancelToken token)
{
    ++script->imageCalls;
    const bool slept = co_await core::sleepFor(script->imageDelay, token);
    if (!slept) {
        script->imageCancelled = true;
        co_return core::fail(u"cancelled"_s);
    }
    if (script->imageError)
        co_return core::fail(*script->imageError);
    co_return QImage(8, 8, QImage::Format_RGB32);
}

// Calls the hook first, then sleeps textDelay honouring the token, then returns the error or the
// script text.
QCoro::Task<core::Expected<QString>> recognize(Script* script, core::CancelToken token)
{
    if (script->duringRecognition)
        script->duringRecognition();
    const bool slept = co_await core::sleepFor(script->textDelay, token);
    if (!slept) {
        script->textCancelled = true;
        co_return core::fail(u"cancelled"_s);
    }
    if (script->textError)
        co_return core::fail(*script->textError);
    co_return script->text;
}

// Wraps a spawned read's handle in a task so test::run can drive it to its result.
QCoro::Task<WindowContextSnapshot> awaited(core::TaskHandle<WindowContextSnapshot> handle)
{
    co_return co_await handle;
}

WindowContextSnapshot answer(core::TaskHandle<WindowContextSnapshot> handle)
{
    return test::run(awaited(std::move(handle)));
}

class WindowContextReaderTest : public testing::Test {
protected:
    WindowContextReaderTest()
    {
        target.pid = 5;
        target.windowID = 77;
        target.appName = u"Slack"_s;
        // 250 characters, so the 200-character cap on titles can be checked.
        target.title = QString(250, QChar(u't'));
    }

    // The arguments are, in order: the permission check, the check that the target is still
    // current, the image loader, the recognizer and the 60 s limit.
    WindowContextReader reader{[this] { return script.permission; },
                               [this](const WindowContextTarget&) { return script.current; },
                               [this](WindowContextTarget, core::CancelToken token) { return loadImage(&script, token); },
                               [this](QImage, core::CancelToken token) { return recognize(&script, token); },
                               core::seconds(60)};

    WindowContextSnapshot read(core::CancelToken caller = {}) { return test::run(reader.read(target, caller)); }

    core::ScopedTimeScale fast{0.01}; // the 60 s limit is 0.6 s
    Script script;
    WindowContextTarget target;
};

// The text is trimmed, the title is cut to 200 characters and the note names the app. isReading is
// false again once the read has answered.
TEST_F(WindowContextReaderTest, ReadsTrimmedTextWithTitle)
{
    const WindowContextSnapshot snapshot = read();
    EXPECT_TRUE(snapshot.succeeded);
    EXPECT_EQ(snapshot.text, u"Parlo 会議メモ"_s);
    EXPECT_EQ(snapshot.note, u"「Slack」のウインドウを端末内で参照しました"_s);
    EXPECT_EQ(snapshot.appName, u"Slack"_s);
    EXPECT_EQ(snapshot.title, QString(200, QChar(u't')));
    EXPECT_FALSE(reader.isReading());

    script.text = QString(2100, QChar(u'字'));
    // Recognized text is capped at 2000 characters.
    EXPECT_EQ(read().text.size(), 2000);

    // Blank text fails the read but still reports the title.
    script.text = u" \n\n "_s;
    const WindowContextSnapshot empty = read();
    EXPECT_FALSE(empty.succeeded);
    EXPECT_EQ(empty.note, u"ウインドウ内に読み取れる文字がありませんでした"_s);
    EXPECT_EQ(empty.title, QString(200, QChar(u't')));
}

// Script is reset for each case. On every refusal, text and title are empty while appName is kept.
// A target or permission change found after recognition gets a different note from a change found
// before the read.
TEST_F(WindowContextReaderTest, NotesForEveryRefusal)
{
    struct Case {
        const char* why;
        std::function<void(Script&)> arrange;
        const char16_t* note;
    };
    const std::vector<Case> cases{
        {"no permission", [](Script& s) { s.permission = false; }, u"画面参照にはX11のデスクトップが必要です"},
        {"target changed before the read", [](Script& s) { s.current = false; },
         u"入力先のウインドウが変わったため画面参照を省略しました"},
        {"target changed during recognition", [](Script& s) { s.duringRecognition = [&s] { s.current = false; }; },
         u"入力先が変わったため画面参照を省略しました"},
        {"permission withdrawn during recognition", [](Script& s) { s.duringRecognition = [&s] { s.permission = false; }; },
         u"入力先が変わったため画面参照を省略しました"},
        {"image failed", [](Script& s) { s.imageError = u"no window"_s; },
         u"画面の文字を取得できなかったため、画面参照を省略しました"},
        {"recognition failed", [](Script& s) { s.textError = u"engine"_s; },
         u"画面の文字を取得できなかったため、画面参照を省略しました"},
        {"image too slow", [](Script& s) { s.imageDelay = core::seconds(120); },
         u"画面の画像取得が制限時間を超えたため、画面参照を省略しました"},
        {"recognition too slow", [](Script& s) { s.imageDelay = core::seconds(10); s.textDelay = core::seconds(120); },
         u"画面の文字認識が制限時間を超えたため、画面参照を省略しました"},
    };
    for (const Case& c : cases) {
        script = Script{};
        c.arrange(script);
        const WindowContextSnapshot snapshot = read();
        EXPECT_EQ(snapshot.note, QString::fromUtf16(c.note)) << c.why;
        EXPECT_FALSE(snapshot.succeeded) << c.why;
        EXPECT_TRUE(snapshot.text.isEmpty() && snapshot.title.isEmpty()) << c.why;
        EXPECT_EQ(snapshot.appName, u"Slack"_s) << c.why;
    }
}

TEST_F(WindowContextReaderTest, TimeOutCancelsTheWorkAndIgnoresLateResults)
{
    // 120 s is beyond the scaled limit, so the read answers with the time-out note while
    // recognition is still sleeping.
    script.textDelay = core::seconds(120);
    EXPECT_EQ(read().note, u"画面の文字認識が制限時間を超えたため、画面参照を省略しました"_s);
    // Two yields let the abandoned recognize coroutine wake, see its token fired and set
    // textCancelled.
    test::run(core::yieldToEventLoop());
    test::run(core::yieldToEventLoop());
    EXPECT_TRUE(script.textCancelled);
}

TEST_F(WindowContextReaderTest, CancelAnswersAtOnce)
{
    // With no read active, cancel does nothing.
    reader.cancel(); // nothing active: nothing happens
    script.imageDelay = core::seconds(50);
    auto first = core::spawn([this]() { return reader.read(target); });
    test::run(core::sleepFor(core::seconds(1)));
    ASSERT_TRUE(reader.isReading());
    reader.cancel();
    // The cancelled read answers with the cancel note right away. The image load notices the
    // cancellation only after the yields below.
    const WindowContextSnapshot snapshot = answer(first);
    EXPECT_EQ(snapshot.note, u"画面参照を中止しました"_s);
    test::run(core::yieldToEventLoop());
    test::run(core::yieldToEventLoop());
    EXPECT_TRUE(script.imageCancelled);
}

TEST_F(WindowContextReaderTest, ASecondReadEndsTheFirst)
{
    script.imageDelay = core::seconds(50);
    auto first = core::spawn([this]() { return reader.read(target); });
    test::run(core::sleepFor(core::seconds(1)));
    script.imageDelay = {};
    script.permission = false;
    // The second read is refused for permission, and starting it has already ended the first.
    EXPECT_EQ(read().note, u"画面参照にはX11のデスクトップが必要です"_s);
    EXPECT_EQ(answer(first).note,
              u"画面参照を中止しました"_s);
}

TEST_F(WindowContextReaderTest, CallerCancellation)
{
    // Already cancelled: answered at once, and an active read stays active.
    script.imageDelay = core::seconds(30);
    auto active = core::spawn([this]() { return reader.read(target); });
    test::run(core::sleepFor(core::seconds(1)));
    core::CancellationSource cancelled;
    cancelled.cancel();
    // A token already cancelled is answered with no work done, and the other read keeps running.
    EXPECT_EQ(read(cancelled.token()).note, u"画面参照を中止しました"_s);
    EXPECT_TRUE(reader.isReading());
    EXPECT_TRUE(answer(active).succeeded);

    // Cancelled while reading: the read ends with the cancellation note.
    script.imageDelay = core::seconds(50);
    core::CancellationSource caller;
    auto reading = core::spawn([this, token = caller.token()]() { return reader.read(target, token); });
    test::run(core::sleepFor(core::seconds(1)));
    caller.cancel();
    // Cancelling the caller's token mid-read gives the cancel note and leaves the reader idle.
    EXPECT_EQ(answer(reading).note,
              u"画面参照を中止しました"_s);
    EXPECT_FALSE(reader.isReading());
}

} // namespace
