/*
 * Checks that the closures desktopPlatform builds over fake services warm up text recognition
 * once, and not on the calling thread. fakeServices fills each DesktopServices slot with a fake,
 * taking the recognizer from the caller. FakeDesktop then builds the paste, the mail composer and
 * the reader over those services, and the closures over all of them. CountingRecognizer writes
 * into a shared Record, so the counts can still be read after the recognizer and the desktop are
 * destroyed.
 */
#include "session/DesktopPlatform.h"
#include "integration/ClipboardPaste.h"
#include "integration/MailComposer.h"
#include "integration/MailReader.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeClipboard.h"
#include "platform/fakes/FakeMailScriptRunner.h"
#include "platform/fakes/FakeSyntheticKeyboard.h"
#include "platform/fakes/FakeWindowCapture.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace parlo;

namespace {

platform::DesktopServices fakeServices(std::shared_ptr<platform::TextRecognizer> recognizer)
{
    platform::DesktopServices services;
    services.clipboard = std::make_unique<platform::FakeClipboard>();
    services.keyboard = std::make_unique<platform::FakeSyntheticKeyboard>();
    services.workspace = std::make_unique<platform::FakeWorkspace>();
    services.accessibility = std::make_unique<platform::FakeAccessibility>();
    services.windowCapture = std::make_unique<platform::FakeWindowCapture>();
    // The recognizer is shared, so the test can keep a weak reference and watch when the last
    // holder lets it go.
    services.textRecognizer = std::move(recognizer);
    services.mailScripts = std::make_shared<platform::FakeMailScriptRunner>();
    return services;
}

// Text recognition that counts its warm-ups in a record that outlives it.
class CountingRecognizer final : public platform::TextRecognizer {
public:
    // The fields are atomic because the warm-up writes them from another thread while the test
    // reads them.
    struct Record {
        std::atomic<int> warmUps = 0;
        // Starts true; only a warm-up run on the recorded main thread clears it.
        std::atomic<bool> offMainThread = true;
    };

    CountingRecognizer(std::shared_ptr<Record> record, std::thread::id mainThread)
        : record_(std::move(record))
        , mainThread_(mainThread)
    {
    }

    core::Expected<QList<platform::RecognizedLine>, platform::TextRecognitionError> recognize(
        const QImage&, const core::CancelToken&) override
    {
        // Answers every recognition with no lines.
        return QList<platform::RecognizedLine>();
    }
    void warmUp() override
    {
        if (std::this_thread::get_id() == mainThread_)
            record_->offMainThread = false;
        ++record_->warmUps;
    }

private:
    std::shared_ptr<Record> record_;
    // The id of the thread that built the recognizer, compared on each warm-up.
    std::thread::id mainThread_;
};

// The model's desktop closures over fake layers.
struct FakeDesktop {
    explicit FakeDesktop(std::shared_ptr<platform::TextRecognizer> recognizer)
        : services(fakeServices(std::move(recognizer)))
    {
    }

    platform::DesktopServices services;
    // The paste and the composer refer to parts of `services`, so `services` must stay declared
    // first.
    ClipboardPaste paste{*services.clipboard, *services.keyboard, *services.workspace};
    MailComposer composer{services.mailScripts};
    MailReader reader{composer};
    AppModelPlatform closures = desktopPlatform({services, paste, composer, reader, nullptr});
};

TEST(DesktopPlatform, WarmsTextRecognitionOnceOffTheMainThread)
{
    auto record = std::make_shared<CountingRecognizer::Record>();
    // Weak, so the test itself does not keep the engine alive once the desktop is gone.
    std::weak_ptr<platform::TextRecognizer> engine;
    {
        auto recognizer = std::make_shared<CountingRecognizer>(record, std::this_thread::get_id());
        engine = recognizer;
        FakeDesktop desktop(std::move(recognizer));
        desktop.closures.warmUpTextRecognition();
        // A second request in the same scope must not cause a second warm-up.
        desktop.closures.warmUpTextRecognition(); // the mode chosen again
    }
    // Every warm-up holds the engine until it has run: once nothing holds it, each one
    // that was started has been counted, a late duplicate as well.
    ASSERT_TRUE(test::runUntil([&] { return engine.expired(); }));
    // Read only after the engine expired, when every warm-up that was started has finished.
    EXPECT_EQ(record->warmUps, 1);
    EXPECT_TRUE(record->offMainThread);
}

} // namespace
