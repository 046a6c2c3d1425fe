/*
 * Builds the screenshot scenes of the recording HUD, each from a RecordingHUDState. hudScene wraps
 * a state in a factory that makes a HUD with animations off, sizes it to its hint, applies the
 * state and returns it as a QWidget. addHUDScenes derives several states from one another and adds
 * a scene for each.
 */
#include "Scenes.h"

#include "ui/hud/RecordingHUD.h"

namespace parlo::screenshots {

namespace {

Scene hudScene(const QString& name, ui::RecordingHUDState state)
{
    // The appearance argument is ignored; each call builds a new HUD from the captured state.
    return {name, [state](AppAppearance) {
                auto hud = std::make_unique<ui::RecordingHUD>();
                // Animations are switched off before the state is set, so it takes effect without
                // a transition.
                hud->setAnimationsEnabled(false);
                hud->resize(hud->sizeHint());
                hud->setState(state);
                return std::unique_ptr<QWidget>(std::move(hud));
            }};
}

} // namespace

void addHUDScenes(Scenes& scenes)
{
    ui::RecordingHUDState recording;
    recording.phase = VoicePhase::recording;
    recording.isShown = true;
    recording.elapsed = 3725;
    recording.stopHint = QStringLiteral("Ctrl+Alt+Space で停止");
    recording.activeMicrophoneName = QStringLiteral("内蔵マイク");
    recording.recognitionPreview = QStringLiteral("今日は会議の議事録をまとめて");
    scenes.push_back(hudScene(QStringLiteral("hud-recording"), recording));

    // Copies the recording state, so the polishing scene keeps the elapsed time, hint, microphone
    // name and preview.
    ui::RecordingHUDState finishing = recording;
    finishing.phase = VoicePhase::polishing;
    finishing.transcript = QStringLiteral("今日は会議の議事録をまとめて、明日の朝に共有します。");
    finishing.polishPreview = QStringLiteral("本日の会議の議事録をまとめ、");
    scenes.push_back(hudScene(QStringLiteral("hud-polishing"), finishing));

    ui::RecordingHUDState failed;
    failed.isShown = true;
    failed.busyNotice = QStringLiteral("マイクを開けませんでした。");
    scenes.push_back(hudScene(QStringLiteral("hud-start-failed"), failed));

    // A long reason wraps within the card, above what is left of the last text.
    ui::RecordingHUDState download = failed;
    // Four copies of the sentence give the notice a long text to sit above.
    download.transcript = QStringLiteral("今日は会議の議事録をまとめて、明日の朝に共有します。").repeated(4);
    download.busyNotice = QStringLiteral("Whisperモデルの取得を始められませんでした（サーバーが見つかりませんでした）。"
                                         "接続を確認して再度準備してください。");
    scenes.push_back(hudScene(QStringLiteral("hud-long-notice"), download));

    ui::RecordingHUDState refused;
    refused.isShown = true;
    // A two-line notice during preparation, shown with no transcript.
    refused.phase = VoicePhase::preparing;
    refused.busyNotice = QStringLiteral("Whisper large-v3（省メモリ版）を取得中（初回のみ）… 0.12/1.18GB\n"
                                        "準備が終わってから、もう一度押してください");
    scenes.push_back(hudScene(QStringLiteral("hud-refused-while-downloading"), refused));
}

} // namespace parlo::screenshots
