#include "core/Sleep.h"
#include "integration/WindowContextTarget.h"
#include "integration/WindowTextReading.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeTextRecognizer.h"
#include "platform/fakes/FakeWindowCapture.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::RecognizedLine;
using platform::WindowInfo;

namespace {

constexpr qint32 appPid = 31;

WindowInfo window(quint32 number, qint64 pid, QRectF bounds = {0, 0, 800, 600}, qint64 layer = 0, double alpha = 1)
{
    return WindowInfo{number, pid, u"設計メモ"_s, layer, alpha, bounds};
}

class WindowTargetTest : public testing::Test {
public:
    void SetUp() override
    {
        workspace = platform::FakeWorkspace{};
        workspace.frontmost = platform::RunningApplication{appPid, u"org.example.Notes"_s, u"Notes"_s, {}};
        workspace.windows = {window(900, 1, {0, 0, 400, 20}, 1), window(10, appPid), window(11, 2)};
        ax = std::make_unique<platform::FakeAccessibility>();
        ax->add(u"field"_s, {.role = platform::AccessibleRole::textField});
        ax->setFocus(appPid, u"field"_s);
    }

    platform::FakeWorkspace workspace;
    std::unique_ptr<platform::FakeAccessibility> ax;
};

TEST_F(WindowTargetTest, FrontUsableWindowOfTheFrontmostApplication)
{
    const auto target = frontmostWindowTarget(workspace, *ax);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, (WindowContextTarget{appPid, 10, u"Notes"_s, u"設計メモ"_s, QRectF(0, 0, 800, 600)}));

    workspace.frontmost->localizedName.reset();
    EXPECT_EQ(frontmostWindowTarget(workspace, *ax)->appName, u"入力先"_s);
}

TEST_F(WindowTargetTest, NoTarget)
{
    struct Case {
        const char* why;
        std::function<void(WindowTargetTest&)> arrange;
    };
    const std::vector<Case> cases{
        {"no capture permission", [](auto& t) { t.workspace.captureAllowed = false; }},
        {"Parlo frontmost", [](auto& t) { t.workspace.frontmost->pid = t.workspace.ownPid; }},
        {"password manager by id", [](auto& t) { t.workspace.frontmost->applicationId = u"COM.1PASSWORD.desktop"_s; }},
        {"password manager by name", [](auto& t) { t.workspace.frontmost->localizedName = u"パスワード管理"_s; }},
        {"secure field focused",
         [](auto& t) { t.ax->node(u"field"_s).role = platform::AccessibleRole::secureTextField; }},
        {"another application in front", [](auto& t) { t.workspace.windows.prepend(window(12, 2)); }},
        {"no window number", [](auto& t) { t.workspace.windows[1].number.reset(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(frontmostWindowTarget(workspace, *ax)) << c.why;
    }
}

TEST(UsableWindows, LayerAlphaAndSize)
{
    EXPECT_TRUE(isUsableWindow(window(1, 1, {0, 0, 32, 32})));
    EXPECT_FALSE(isUsableWindow(window(1, 1, {0, 0, 31, 600})));
    EXPECT_FALSE(isUsableWindow(window(1, 1, {0, 0, 600, 31})));
    EXPECT_FALSE(isUsableWindow(window(1, 1, {0, 0, 600, 600}, 0, 0.0)));
    EXPECT_FALSE(isUsableWindow(window(1, 1, {0, 0, 600, 600}, 3)));
    WindowInfo missing = window(1, 1);
    missing.alpha.reset();
    EXPECT_FALSE(isUsableWindow(missing));
}

TEST(SensitiveApps, PrefixesAndNames)
{
    EXPECT_TRUE(isSensitiveApp(u"com.1password.1password"_s, std::nullopt));
    EXPECT_TRUE(isSensitiveApp(u"ORG.KEEPASSXC.KeePassXC"_s, std::nullopt));
    EXPECT_TRUE(isSensitiveApp(std::nullopt, u"KeePassXC"_s));
    EXPECT_TRUE(isSensitiveApp(u"x"_s, u"パスワードとキー"_s));
    EXPECT_FALSE(isSensitiveApp(u"org.mozilla.firefox"_s, u"Firefox"_s));
    EXPECT_FALSE(isSensitiveApp(std::nullopt, std::nullopt));
}

TEST(CaptureSize, LongestSideAndScreenPixels)
{
    EXPECT_EQ(captureSize({4000, 2000}, 2), QSize(2560, 1280));
    EXPECT_EQ(captureSize({800, 600}, 2), QSize(1600, 1200));
    EXPECT_EQ(captureSize({1280, 800}, 1), QSize(1280, 800));
    EXPECT_EQ(captureSize({100000, 0.5}, 1), QSize(2560, 1));
}

TEST_F(WindowTargetTest, CapturesOnlyTheStillFrontWindow)
{
    platform::FakeWindowCapture capture;
    capture.scale = 2;
    const WindowContextTarget target = *frontmostWindowTarget(workspace, *ax);
    auto image = test::run(captureWindowImage(target, {}, workspace, *ax, capture));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1600, 1200));

    workspace.windows[1].name = u"別の文書"_s; // the title changed since the read began
    image = test::run(captureWindowImage(target, {}, workspace, *ax, capture));
    ASSERT_FALSE(image);
    EXPECT_TRUE(isWindowReadingCancelled(image.error()));
    workspace.windows[1].name = target.title;

    capture.failure = u"X error"_s;
    image = test::run(captureWindowImage(target, {}, workspace, *ax, capture));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, u"X error"_s);
    EXPECT_EQ(capture.requests.size(), 2);
}

TEST(RecognizedText, ConfidentLinesJoinedAndCut)
{
    EXPECT_EQ(WindowTextRecognition::joinedText({{u"会議"_s, 0.25}, {u"noise"_s, 0.249}, {u"Parlo"_s, 0.9}}),
              u"会議\nParlo"_s);
    EXPECT_EQ(WindowTextRecognition::joinedText({{QString(1500, QChar(u'a')), 1}, {QString(1500, QChar(u'b')), 1}}).size(),
              2000);
}

TEST(RecognizedText, RecognitionAndItsFailures)
{
    auto engine = std::make_shared<platform::FakeTextRecognizer>();
    const QImage image(20, 10, QImage::Format_RGB32);
    engine->answer({{u"見積もり"_s, 0.8}, {u"Quote"_s, 0.7}});
    auto text = test::run(recognizeText(image, {}, engine));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, u"見積もり\nQuote"_s);

    engine->fail({platform::TextRecognitionError::Kind::failed, u"engine broke"_s});
    text = test::run(recognizeText(image, {}, engine));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, u"engine broke"_s);

    // Cancelled before the start: answered at once, the engine never runs.
    core::CancellationSource early;
    early.cancel();
    const int calls = engine->calls();
    text = test::run(recognizeText(image, early.token(), engine));
    ASSERT_FALSE(text);
    EXPECT_TRUE(isWindowReadingCancelled(text.error()));
    EXPECT_EQ(engine->calls(), calls);
}

// An engine that ignores cancellation and answers only once the test lets it.
class HeldTextRecognizer final : public platform::TextRecognizer {
public:
    core::Expected<QList<RecognizedLine>, platform::TextRecognitionError> recognize(const QImage&,
                                                                                    const core::CancelToken&) override
    {
        started = true;
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return released; });
        answered = true;
        return QList<RecognizedLine>{{u"late"_s, 1}};
    }

    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released = true;
        }
        released_.notify_all();
    }

    std::atomic<bool> started = false;
    std::atomic<bool> answered = false;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool released = false;
};

TEST(RecognizedText, CancellingAnswersAtOnceAndDropsTheLateResult)
{
    auto engine = std::make_shared<HeldTextRecognizer>();
    core::CancellationSource caller;
    auto reading = test::start([&] { return recognizeText(QImage(4, 4, QImage::Format_RGB32), caller.token(), engine); });
    ASSERT_TRUE(test::runUntil([&] { return bool(engine->started); }));
    caller.cancel();
    // The caller hears of the cancellation while the engine is still at work.
    const auto text = test::resultOf(reading);
    EXPECT_FALSE(engine->answered);
    ASSERT_FALSE(text);
    EXPECT_TRUE(isWindowReadingCancelled(text.error()));
    // The late answer is dropped, and nothing holds the engine any more.
    engine->release();
    EXPECT_TRUE(test::runUntil([&] { return engine.use_count() == 1; }));
    EXPECT_TRUE(engine->answered);
}

TEST(RecognizedText, AnEndWithNeitherTextNorErrorIsAFailure)
{
    auto engine = std::make_shared<platform::FakeTextRecognizer>();
    engine->answer({}, 200);
    auto job = std::make_shared<WindowTextRecognition>(QImage(4, 4, QImage::Format_RGB32), engine);
    core::OneShot<core::Expected<QString>> done;
    job->start(done);
    job->complete({});
    const auto result = test::run([](core::OneShot<core::Expected<QString>> d) -> QCoro::Task<core::Expected<QString>> {
        co_return co_await d;
    }(done));
    EXPECT_FALSE(result);
    // The engine's late answer still comes back to the job, and is dropped; once it has,
    // nothing holds the job and no coroutine is left waiting.
    EXPECT_TRUE(test::runUntil([&] { return job.use_count() == 1; }));
}

} // namespace
