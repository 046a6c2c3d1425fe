/*
 * Builds the main-window screenshot scenes: each shows a WorkspaceView around a MainView set to a
 * given state. baseState sets every readiness flag and the shared labels, and each scene changes
 * only what it shows. mainScene builds a fresh settings store, navigation and view for each
 * render, feeds the view a microphone snapshot for its phase, and ties the store's lifetime to the
 * workspace. The scenes cover idle, missing readiness, recording, finishing and a result shown
 * with and without the original.
 */
#include "Scenes.h"

#include "platform/settings/InMemorySettingsStore.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/mainwindow/MainView.h"
#include "ui/mainwindow/WorkspaceView.h"
#include "ui/panels/MicrophoneStatusView.h"

namespace parlo::screenshots {

namespace {

ui::MainViewState baseState()
{
    ui::MainViewState state;
    // Every readiness flag starts true, so a scene that shows a missing one clears it itself.
    state.ready = state.microphone = state.accessibility = state.hotkeyReady = true;
    state.shortcutLabel = QStringLiteral("Ctrl+Alt+Space");
    state.recordingModeHint = QStringLiteral("押して話し、もう一度押して終了");
    state.status = QStringLiteral("話した言葉を、使える文章へ。");
    return state;
}

// The main window's content: the workspace with the dictation screen and no pane open.
ui::MicrophoneStatusSnapshot microphone(VoicePhase phase, double level = 0)
{
    // The default microphone is always named and connected; a reading with a level exists only
    // while recording.
    ui::MicrophoneStatusSnapshot snapshot;
    snapshot.phase = phase;
    snapshot.defaultMicrophone = MicrophoneDevice{.id = 7,
                                                  .name = QStringLiteral("内蔵マイク"),
                                                  .isConnected = true,
                                                  .source = MicrophoneDevice::Source::systemDefault};
    if (phase == VoicePhase::recording)
        snapshot.microphoneReading = MicrophoneReading{.device = snapshot.defaultMicrophone,
                                                       .level = level,
                                                       .state = MicrophoneReading::State::receiving};
    return snapshot;
}

Scene mainScene(const QString& name, ui::MainViewState state, bool showOriginal = false,
                bool accessibilityOpenedNothing = false)
{
    return {name, [state, showOriginal, accessibilityOpenedNothing](AppAppearance) {
                // Settings and navigation are made again for each render; navigation is parented
                // to the workspace below, and the store is deleted when the workspace is
                // destroyed.
                auto* defaults = new platform::InMemorySettingsStore;
                auto* navigation = new ui::AppNavigation(*defaults);
                auto* view = new ui::MainView;
                view->setState(state);
                // 0.62 is shown only in the recording phase, since a snapshot in any other phase
                // carries no reading.
                view->microphoneStatus()->setSnapshot(microphone(state.phase, 0.62));
                view->setShowOriginal(showOriginal);
                if (accessibilityOpenedNothing)
                    view->showAccessibilityHowTo();
                // No auxiliary panes, and callbacks that do nothing, so only the dictation screen
                // is shown.
                auto workspace = std::make_unique<ui::WorkspaceView>(*navigation, view, ui::WorkspaceView::Panes{},
                                                                     [](ui::AuxiliaryPane) {}, [] {});
                navigation->setParent(workspace.get());
                // The store is not given to a parent, so this connection deletes it along with the
                // workspace.
                QObject::connect(workspace.get(), &QObject::destroyed, [defaults] { delete defaults; });
                // A fixed 720×800 size keeps every main-window scene the same size.
                workspace->resize(720, 800);
                return std::unique_ptr<QWidget>(std::move(workspace));
            }};
}

} // namespace

void addMainWindowScenes(Scenes& scenes)
{
    ui::MainViewState idle = baseState();
    scenes.push_back(mainScene(QStringLiteral("main-idle"), idle));

    ui::MainViewState missing = baseState();
    // Clearing ready and accessibility shows the readiness screen with its missing steps.
    missing.ready = false;
    missing.accessibility = false;
    missing.status = QStringLiteral("音声入力の準備ができていません。");
    scenes.push_back(mainScene(QStringLiteral("main-readiness"), missing));
    // "文字入力を許可" on a desktop without an accessibility settings page.
    scenes.push_back(mainScene(QStringLiteral("main-readiness-by-hand"), missing, false, true));

    ui::MainViewState recording = baseState();
    recording.phase = VoicePhase::recording;
    recording.elapsed = 83;
    recording.status = QStringLiteral("テキストエディタ に入力します。Ctrl+Alt+Space で終了。");
    recording.transcript = QStringLiteral("明日の会議は十時から");
    scenes.push_back(mainScene(QStringLiteral("main-recording"), recording));

    ui::MainViewState finishing = baseState();
    finishing.phase = VoicePhase::finishing;
    finishing.status = QStringLiteral("文字起こしを確定しています…");
    finishing.transcript = QStringLiteral("明日の会議は十時からです");
    // Both flags are set so that the finishing scene shows the original and the transcript.
    finishing.hasVisibleOriginal = finishing.hasVisibleTranscript = true;
    scenes.push_back(mainScene(QStringLiteral("main-finishing"), finishing));

    ui::MainViewState result = baseState();
    result.status = QStringLiteral("テキストエディタ へ貼り付け操作を行いました。原文も確認できます。");
    result.transcript = QStringLiteral("明日の会議は十時からです。議事録は山田さんが担当します。");
    result.rawTranscript = QStringLiteral("明日の会議は十時からです 議事ろくは山田さんが担当します");
    result.aiNote = QStringLiteral("句読点を整えました。");
    result.showsSessionNote = true;
    result.contextNote = QStringLiteral("画面の文字を参考にしました（テキストエディタ）。");
    result.doubtfulWords = {QStringLiteral("議事ろく"), QStringLiteral("山田")};
    result.translationText = QStringLiteral("The meeting starts at ten tomorrow.");
    result.hasVisibleOriginal = result.hasVisibleTranscript = true;
    scenes.push_back(mainScene(QStringLiteral("main-result-notes"), result));
    // The same result is added again with showOriginal on.
    scenes.push_back(mainScene(QStringLiteral("main-result-original"), result, true));
}

} // namespace parlo::screenshots
