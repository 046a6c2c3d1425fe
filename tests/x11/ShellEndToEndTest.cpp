// The shell's keys through the application's own object graph over this system's real
// layers (private X server, AT-SPI, XTest, whisper.cpp with a scripted model served from
// a loopback server), without a sound server: what the HUD and the guide show when a
// start fails, and the first translation key in a fresh process.
#include "X11Session.h"

#include "../updates/MoveTestSupport.h"
#include "app/AppDelegate.h"
#include "app/AppWindows.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/ShellWindows.h"
#include "app/SingleInstance.h"
#include "core/MainThread.h"
#include "integration/SelectedTextCapture.h"
#include "platform/desktop/ColorSchemeProbe.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/input/GlobalShortcuts.h"
#include "platform/input/KeyMonitor.h"
#include "platform/input/X11Keyboard.h"
#include "platform/languagemodel/LanguageModel.h"
#include "platform/updates/UpdateFramework.h"
#include "support/Async.h"
#include "support/ServedWhisperModel.h"
#include "support/QtPrinters.h"
#include "support/TinyWhisperModel.h"
#include "session/OnboardingStep.h"
#include "ui/hud/RecordingHUD.h"
#include "ui/onboarding/OnboardingView.h"

#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Last: Xlib's macros (None, Bool …) clash with names above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The whole application over a home folder of its own, its Whisper model (a scripted
// test model) served from a loopback server, and no sound server to record from.
class ShellEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing to record from: a start fails at the microphone.
        qputenv("PULSE_SERVER", "unix:/nonexistent/parlo-no-sound");
        served = std::make_unique<test::ServedWhisperModel>(scripted.bytes());
        const WhisperInferenceBackend::Sources models = served->sources(
            [this](WhisperModelVariant build) { return home.filePath(u"data/Models/"_s + rawValue(build)); },
            u"scripted"_s);

        app::Application::Backends backends = app::Application::Backends::system();
        backends.paths = {home.filePath(u"data"_s), home.filePath(u"config"_s)};
        backends.movePresenter = std::make_unique<test::ScriptedPresenter>();
        backends.singleInstance = std::make_unique<app::SingleInstance>(u"parlo-shell-end-to-end"_s, home.path());
        backends.arguments = {};
        backends.recognition = {16ull << 30, models};
        parlo = std::make_unique<app::Application>(std::move(backends));
        AppModel& model = parlo->services().model();
        QObject::connect(&model, &AppModel::sessionChanged, [this, &model] {
            if (statuses.isEmpty() || statuses.back() != model.status.get())
                statuses.append(model.status.get());
        });
        parlo->launchWhenRunning();
        ASSERT_TRUE(test::runUntil(
            [&] {
                const app::MainWindow* window = parlo->shell().windows().mainWindow();
                return window && window->isVisible() && model.phase.get() == VoicePhase::idle && model.ready.get();
            },
            120000))
            << log();
        ASSERT_TRUE(model.hotkeyReady.get()) << log();
    }

    void TearDown() override
    {
        parlo.reset();
        core::drainMainThreadWork();
    }

    std::string log() const { return statuses.join(u" | "_s).toStdString(); }

    // Another application's text field has the focus.
    void focusEditor(test::FixtureApp& editor)
    {
        ASSERT_TRUE(editor.waitFrontmost());
    }

    QTemporaryDir home;
    test::TinyWhisperModel scripted;
    std::unique_ptr<test::ServedWhisperModel> served;
    std::unique_ptr<app::Application> parlo;
    QStringList statuses;
};

// A recording key whose start fails above another application shows only the failure on
// the HUD, not the text the user left in Parlo's own box; the guide's 試してみる box does
// not show that text as a result either.
TEST_F(ShellEndToEnd, AFailedStartShowsOnlyItsMessage)
{
    AppModel& model = parlo->services().model();
    const QString typed = u"前回の下書きです"_s;
    model.transcript.set(typed);
    // The guide at its 試してみる page.
    parlo->shell().windows().showOnboarding();
    QWidget* guide = parlo->shell().windows().onboardingWindow();
    ASSERT_NE(guide, nullptr);
    auto* steps = guide->findChild<ui::OnboardingView*>();
    ASSERT_NE(steps, nullptr);
    while (steps->currentStep() != OnboardingStep::tryIt && steps->index() + 1 < qsizetype(guideSteps.size()))
        steps->goForward();
    ASSERT_EQ(steps->currentStep(), OnboardingStep::tryIt);
    test::FixtureApp editor(u"field"_s);
    ASSERT_NO_FATAL_FAILURE(focusEditor(editor));

    const qsizetype before = statuses.size();
    ASSERT_TRUE(test::typeControlAlt(XK_space));
    ASSERT_TRUE(test::runUntil([&] { return statuses.size() > before && model.phase.get() == VoicePhase::idle; }, 60000))
        << log();
    ASSERT_FALSE(model.busyNotice.get().isEmpty()) << log();
    EXPECT_EQ(model.transcript.get(), typed) << "a failed start leaves the box as it was";

    const app::HUDPanel* hud = parlo->delegate().hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(test::runUntil([&] { return hud->window()->isVisible(); }, 5000)) << log();
    EXPECT_EQ(hud->view()->shownStatus(), model.busyNotice.get());
    EXPECT_EQ(hud->view()->state().previewText(), QString());
    EXPECT_FALSE(test::runUntil([&] { return !hud->view()->shownPreview().isEmpty(); }, 1500))
        << hud->view()->shownPreview().toStdString();

    QTextEdit* result = nullptr;
    for (QTextEdit* text : guide->findChildren<QTextEdit*>())
        if (text->accessibleName() == u"試した結果"_s)
            result = text;
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->toPlainText().contains(typed)) << result->toPlainText().toStdString();
}

// The first translation key of the run reads the selection of another application whose
// accessibility connection is still cold: it is given the whole time a read may take.
TEST_F(ShellEndToEnd, TheFirstTranslationKeyReadsTheSelection)
{
    AppModel& model = parlo->services().model();
    // An editor whose accessibility answers slowly the first time: finding its focus takes
    // longer than one message may, yet far less than a read may.
    test::FixtureApp editor(u"cold"_s);
    ASSERT_NO_FATAL_FAILURE(focusEditor(editor));
    ASSERT_EQ(editor.ask("select"), QByteArray("selected"));

    const qsizetype before = statuses.size();
    bool translating = false;
    QObject::connect(&model, &AppModel::sessionChanged, [&] {
        translating = translating || model.phase.get() == VoicePhase::translating;
    });
    ASSERT_TRUE(test::typeControlAlt(XK_t));
    ASSERT_TRUE(test::runUntil([&] { return translating && model.phase.get() == VoicePhase::idle; }, 30000)) << log();
    const QStringList after = statuses.mid(before);
    ASSERT_FALSE(after.isEmpty()) << log();
    for (const QString& status : after)
        EXPECT_FALSE(status.startsWith(SelectedTextCaptureError::timedOut().description())) << log();
}

} // namespace

