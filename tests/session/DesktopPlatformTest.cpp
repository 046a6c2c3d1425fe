#include "session/DesktopPlatform.h"
#include "integration/ClipboardPaste.h"
#include "integration/MailComposer.h"
#include "integration/MailReader.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/fakes/FakeAccessibility.h"
#include "platform/fakes/FakeClipboard.h"
#include "platform/fakes/FakeMailScriptRunner.h"
#include "platform/fakes/FakeSyntheticKeyboard.h"
#include "platform/fakes/FakeTextRecognizer.h"
#include "platform/fakes/FakeWindowCapture.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QThread>

#include <gtest/gtest.h>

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
    services.textRecognizer = std::move(recognizer);
    services.mailScripts = std::make_shared<platform::FakeMailScriptRunner>();
    return services;
}

// The model's desktop closures over fake layers.
struct FakeDesktop {
    std::shared_ptr<platform::FakeTextRecognizer> recognizer = std::make_shared<platform::FakeTextRecognizer>();
    platform::DesktopServices services = fakeServices(recognizer);
    ClipboardPaste paste{*services.clipboard, *services.keyboard, *services.workspace};
    MailComposer composer{services.mailScripts};
    MailReader reader{composer};
    AppModelPlatform closures = desktopPlatform({services, paste, composer, reader, nullptr});
};

TEST(DesktopPlatform, WarmsTextRecognitionOnceOffTheMainThread)
{
    FakeDesktop desktop;
    desktop.closures.warmUpTextRecognition();
    desktop.closures.warmUpTextRecognition(); // the mode chosen again
    ASSERT_TRUE(test::runUntil([&] { return desktop.recognizer->warmUps() > 0; }));
    EXPECT_NE(desktop.recognizer->warmUpThread(), std::this_thread::get_id());
    QThread::msleep(50);
    EXPECT_EQ(desktop.recognizer->warmUps(), 1);
}

} // namespace
