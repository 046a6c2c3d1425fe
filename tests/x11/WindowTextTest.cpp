/*
 * Drives the window-text reader against a real fixture window. It waits until the workspace
 * reports the fixture as frontmost, then checks that window's title and size. It reads the window
 * through X11 capture and Tesseract, then expects the Japanese and English phrases in the result.
 */
#include "X11Session.h"

#include "integration/WindowContextTarget.h"
#include "integration/WindowTextReading.h"
#include "platform/desktop/LinuxWorkspace.h"
#include "platform/desktop/TesseractTextRecognizer.h"
#include "platform/desktop/X11Connection.h"
#include "platform/desktop/X11WindowCapture.h"
#include "platform/fakes/FakeAccessibility.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

TEST(DesktopWindowText, ReadsJapaneseAndEnglishFromACapturedWindow)
{
    test::FixtureApp notes(u"text"_s);
    ASSERT_TRUE(notes.waitReady());

    platform::X11Connection x11;
    platform::LinuxWorkspace workspace(x11);
    platform::X11WindowCapture capture(x11);
    platform::FakeAccessibility accessibility; // no accessibility bus here: no secure field
    auto recognizer = std::make_shared<platform::TesseractTextRecognizer>();

    std::optional<WindowContextTarget> target;
    // The lambda both refreshes target and tests it, so once runUntil succeeds, target holds the
    // fixture's window for the reader below.
    const auto fixtureInFront = [&] {
        target = frontmostWindowTarget(workspace, accessibility);
        return target.has_value() && target->pid == notes.pid();
    };
    ASSERT_TRUE(test::runUntil(fixtureInFront)) << "the fixture window never came to the front";
    EXPECT_EQ(target->title, u"議事録 - Notes"_s);
    EXPECT_EQ(target->bounds.size(), QSizeF(1280, 800));

    const auto reader = makeWindowContextReader(workspace, accessibility, capture, recognizer);
    // test::run waits up to 120000 ms for the reader's asynchronous result, which includes capture
    // and text recognition.
    const WindowContextSnapshot snapshot = test::run(reader->read(*target), 120000);
    ASSERT_TRUE(snapshot.succeeded) << snapshot.note.toStdString();
    EXPECT_EQ(snapshot.note, u"「parlo_x11_fixture」のウインドウを端末内で参照しました"_s);
    EXPECT_TRUE(snapshot.text.contains(u"定例会議"_s)) << snapshot.text.toStdString();
    EXPECT_TRUE(snapshot.text.contains(u"音声入力"_s)) << snapshot.text.toStdString();
    EXPECT_TRUE(snapshot.text.contains(u"release notes"_s)) << snapshot.text.toStdString();
}

} // namespace
