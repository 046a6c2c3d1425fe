/*
 * Registers screenshot scenes for the settings screen and the first-run guide, each built over a
 * test::SettingsFixture of fakes. settingsScene and guideScene return Scenes whose build lambda
 * creates a FixtureHost and sets up the fixture in a fixed order: defaults, then the machine hook,
 * then buildSettings, then model state, then the caller's setUp. Only after that is the view
 * created as a child of the host. The host owns the fixture, the optional onboarding adapter and
 * the view, and it destroys the view before the fakes it reads. addSettingsScenes varies the
 * group, the guide step, the machine hook or the desktop session.
 */
#include "Scenes.h"

#include "ui/SettingsFixture.h"

#include "session/SettingsFileNotes.h"
#include "ui/design/ParloSection.h"
#include "ui/onboarding/AppOnboardingModel.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/settings/SettingsView.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::screenshots {

namespace {

// A window that owns the fakes its screen is built over; the screen goes first.
class FixtureHost : public QWidget {
public:
    // The fixture is created before any view exists, so every view can be built over it.
    FixtureHost()
        : fixture(std::make_unique<test::SettingsFixture>())
    {
        // The layout is parented to the host and reached later through layout(). Zero margins let
        // the view fill the picture edge to edge.
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
    }
    // Members are destroyed before QWidget's own destructor deletes children. Deleting the direct
    // child widgets here therefore removes the views while the fixture and adapter they refer to
    // still exist.
    ~FixtureHost() override { qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)); }

    std::unique_ptr<test::SettingsFixture> fixture;
    // Set only by guideScene and null for settings scenes. Declared after fixture, so it is
    // destroyed first; it wraps fixture.model.
    std::unique_ptr<ui::AppOnboardingModel> adapter;
};

// This computer: no system recogniser, and a whisper.cpp without a GPU.
void onThisComputer(test::SettingsFixture& fixture)
{
    // Runs as a machine hook, before buildSettings, so the model is built seeing no system
    // recogniser.
    fixture.machine.hasSystemRecogniser = false;
    // The fake returns a message instead of nothing, so the settings show the CPU-only case.
    fixture.whisperGPUUnavailable = [] {
        return std::optional<QString>(u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s);
    };
}

// The settings screen with one group open, scrolled to its top. `machine` sets up the
// computer before the model is built.
Scene settingsScene(const QString& name, ui::SettingsGroup group, std::function<void(test::SettingsFixture&)> setUp,
                    std::function<void(test::SettingsFixture&)> machine = {})
{
    // Everything is captured by value because the lambda is called long after settingsScene
    // returns.
    return {name, [group, setUp, machine](AppAppearance look) {
                auto host = std::make_unique<FixtureHost>();
                test::SettingsFixture& fixture = *host->fixture;
                // Every settings scene starts with whisper as the recognition model.
                fixture.defaults.set("recognitionModel", "whisper");
                if (machine)
                    machine(fixture);
                fixture.buildSettings(true);
                // The engine is asked about its GPU off the main thread.
                const std::optional<QString> checking = u"GPUを使えるか確認しています…"_s;
                // Spins the event loop until the GPU status text is no longer the checking
                // message, so the picture never catches that interim text.
                test::runUntil([&] { return fixture.model->whisperGPUUnavailable.get() != checking; });
                // The look is applied after the model is built, so one scene can be built once for
                // each appearance.
                fixture.model->appearance.set(look);
                fixture.model->aiAvailable.set(true);
                fixture.model->aiAvailability.set(u"端末内AIを利用できます（AI処理のAPI料金なし）"_s);
                // This default notice is set before setUp, so a scene such as
                // settings-voice-input-custom-key or settings-recording can replace it.
                fixture.model->showShellNotice(u"音声入力の準備ができました。"_s);
                if (setUp)
                    setUp(fixture);
                ui::SettingsView* view = ui::makeSettingsView(fixture.host(), host.get());
                // With animations off, the header clicks below take effect at once, before the
                // grab.
                view->setAnimationsEnabled(false);
                host->layout()->addWidget(view);
                // Voice input is left as the view opens it. For any other group, the voice-input
                // header is clicked first and then the chosen group's header, so the chosen group
                // is the one shown open.
                if (group != ui::SettingsGroup::voiceInput) {
                    view->section(ui::SettingsGroup::voiceInput)->header()->click();
                    view->section(group)->header()->click();
                }
                // Every settings picture is 640×900.
                host->resize(640, 900);
                return std::unique_ptr<QWidget>(std::move(host));
            }};
}

// The first-run guide at one step, over the application model's adapter.
Scene guideScene(const QString& name, int step, std::function<void(test::SettingsFixture&)> setUp,
                 platform::DesktopSessionKind session = platform::DesktopSessionKind::x11)
{
    // The appearance is ignored, so the guide looks the same for every look.
    return {name, [step, setUp, session](AppAppearance) {
                auto host = std::make_unique<FixtureHost>();
                test::SettingsFixture& fixture = *host->fixture;
                // Unlike the settings scenes, the guide starts with the apple model.
                fixture.defaults.set("recognitionModel", "apple");
                fixture.buildSettings();
                if (setUp)
                    setUp(fixture);
                // Runs after setUp, so permission changes made there, such as trusted or
                // microphoneAccess, reach the model before the guide reads it.
                fixture.model->refreshCapabilities();
                // The adapter is kept on the host so it outlives the view that holds a reference
                // to it.
                host->adapter = std::make_unique<ui::AppOnboardingModel>(*fixture.model);
                auto* view = new ui::OnboardingView(*host->adapter, fixture.desktopSettings, session, [] {}, host.get());
                host->layout()->addWidget(view);
                // Steps forward step times: 0 stays on the welcome page, and 3 reaches the try-it
                // page.
                for (int index = 0; index < step; ++index)
                    view->goForward();
                // The host takes the guide's fixed size, not the settings size.
                host->resize(ui::OnboardingView::fixedWidth, ui::OnboardingView::fixedHeight);
                return std::unique_ptr<QWidget>(std::move(host));
            }};
}

} // namespace

void addSettingsScenes(Scenes& scenes)
{
    scenes.push_back(settingsScene(u"settings-voice-input"_s, ui::SettingsGroup::voiceInput, nullptr));
    scenes.push_back(
        settingsScene(u"settings-voice-input-this-computer"_s, ui::SettingsGroup::voiceInput, nullptr, onThisComputer));
    // The machine hook sets 8 GiB of memory before the model is built; setUp then opens the
    // details.
    scenes.push_back(settingsScene(
        u"settings-app-this-computer-8gb"_s, ui::SettingsGroup::app,
        [](test::SettingsFixture& fixture) { fixture.navigation.showDetails.set(true); },
        [](test::SettingsFixture& fixture) {
            onThisComputer(fixture);
            fixture.machine.physicalMemoryBytes = 8 * test::GiB;
        }));
    scenes.push_back(settingsScene(u"settings-voice-input-custom-key"_s, ui::SettingsGroup::voiceInput,
                                   [](test::SettingsFixture& fixture) {
                                       fixture.model->shortcut.set(HotKeyShortcut::custom);
                                       // The fake whisper's holding flag is set before
                                       // prepareRecognizer, so the call finds the fake in that
                                       // state.
                                       fixture.whisper->holding = true;
                                       fixture.model->prepareRecognizer();
                                       fixture.model->showShellNotice(u"音声認識を準備しています…"_s);
                                   }));
    scenes.push_back(settingsScene(u"settings-file-notice"_s, ui::SettingsGroup::voiceInput,
                                   [](test::SettingsFixture& fixture) {
                                       // The notes combine a recovered settings file with a failed
                                       // save. Only their combined text reaches the model, and the
                                       // result of saved is discarded.
                                       SettingsFileNotes notes(platform::SettingsRecovery{
                                           u"invalid JSON"_s,
                                           u"/home/user/.config/Parlo/settings.broken-20250114-093012.json"_s});
                                       (void)notes.saved(platform::SettingsSaveFailure{
                                           platform::SettingsSaveFailure::Kind::notWritten,
                                           u"cannot write settings.json: No space left on device"_s});
                                       fixture.model->settingsNotice.set(notes.text());
                                   }));
    scenes.push_back(settingsScene(u"settings-writing"_s, ui::SettingsGroup::writing, [](test::SettingsFixture& fixture) {
        // This setUp runs after the model is built, so it calls refreshCapabilities itself to pick
        // up the screen permission it changes.
        fixture.screenAllowed = false;
        fixture.model->refreshCapabilities();
        fixture.model->contextMode.set(VoiceContextMode::window);
        fixture.model->customInstructions.set(u"です・ます調。英語の製品名は英語表記。"_s);
    }));
    scenes.push_back(settingsScene(u"settings-translation"_s, ui::SettingsGroup::translation,
                                   [](test::SettingsFixture& fixture) {
                                       fixture.model->translateShortcut.set(TranslateShortcut::custom);
                                   }));
    scenes.push_back(settingsScene(u"settings-app"_s, ui::SettingsGroup::app, [](test::SettingsFixture& fixture) {
        // The microphone status and trust are changed after build and then refreshed, for the same
        // reason.
        fixture.microphoneAccess = MicrophonePermission::Status::notDetermined;
        fixture.trusted = false;
        fixture.model->refreshCapabilities();
        fixture.navigation.showDetails.set(true);
    }));
    scenes.push_back(guideScene(u"guide-welcome"_s, 0, nullptr));
    // Each guide scene sets up only the permission or state that its step shows.
    scenes.push_back(guideScene(u"guide-microphone"_s, 1, [](test::SettingsFixture& fixture) {
        fixture.microphoneAccess = MicrophonePermission::Status::notDetermined;
    }));
    scenes.push_back(guideScene(u"guide-accessibility"_s, 2, [](test::SettingsFixture& fixture) { fixture.trusted = false; }));
    scenes.push_back(guideScene(u"guide-try-it"_s, 3, [](test::SettingsFixture& fixture) {
        fixture.model->transcript.set(u"今日は会議の議事録をまとめて、明日の朝に共有します。"_s);
    }));
    // Uses the same try-it step as the scene above, under a Wayland session passed to the view.
    scenes.push_back(guideScene(u"guide-try-it-wayland"_s, 3, nullptr, platform::DesktopSessionKind::wayland));
    scenes.push_back(settingsScene(u"settings-voice-input-wayland"_s, ui::SettingsGroup::voiceInput, {},
                                   [](test::SettingsFixture& fixture) {
                                       // Set in the machine hook, so the model is built for a
                                       // Wayland session.
                                       fixture.desktopSession = platform::DesktopSessionKind::wayland;
                                   }));
    scenes.push_back(settingsScene(u"settings-writing-without-ai"_s, ui::SettingsGroup::writing,
                                   [](test::SettingsFixture& fixture) {
                                       // AI clean-up is left switched on while AI is reported
                                       // unavailable; these values replace the available state set
                                       // earlier by settingsScene.
                                       fixture.model->cleanStyleUsesAI.set(true);
                                       fixture.model->aiAvailable.set(false);
                                       fixture.model->aiAvailability.set(u"端末内AIを利用できません。簡易整形を使います"_s);
                                   }));
    scenes.push_back(
        settingsScene(u"settings-recording"_s, ui::SettingsGroup::voiceInput, [](test::SettingsFixture& fixture) {
            (void)fixture.enter(VoicePhase::recording);
            fixture.model->elapsed.set(65);
            fixture.model->showShellNotice(u"録音中…"_s);
        }));
    scenes.push_back(
        settingsScene(u"settings-long-status"_s, ui::SettingsGroup::voiceInput, [](test::SettingsFixture& fixture) {
            // A notice long enough to span several lines in the status area.
            fixture.model->showShellNotice(
                u"Whisperのモデルをダウンロードできませんでした。インターネットに接続できません。"
                u"ネットワークの接続を確かめてから、設定の「音声入力」で「モデルを準備」を押してもう一度お試しください。"
                u"ダウンロードした分は残っているので、続きから再開します。"_s);
        }));
}

} // namespace parlo::screenshots
