#pragma once

#include <QString>

// The screens' texts that several screens share, and those that name this computer, its
// system defaults, its keys or what the desktop needs, in one place for wording passes.
namespace parlo::ui {

namespace ViewTexts {

// Window titles, shared by the windows and the commands that open them.
inline const QString guideTitle = QStringLiteral("Parlo — はじめに");
inline const QString aboutTitle = QStringLiteral("Parlo について");
// The two columns of a vocabulary entry, as the list and the forms name them.
inline const QString readingsHeading = QStringLiteral("読み・聞き取られた語");
inline const QString spellingHeading = QStringLiteral("正しい表記");
// The button that opens the desktop's settings for a permission.
inline const QString openSystemSettings = QStringLiteral("システム設定を開く");
// The record button of the main window and of the first-run guide's try-out.
inline QString recordTitle(bool recording)
{
    return recording ? QStringLiteral("録音を終了") : QStringLiteral("ここで録音を試す");
}

// The microphone that follows the sound settings' input.
inline const QString systemDefault = QStringLiteral("システムの既定");
// The microphone's stream broke off (the HUD and the microphone panel).
inline const QString microphoneInterrupted = QStringLiteral("マイクの音声が途切れています");
inline const QString microphoneMenuToolTip = QStringLiteral("録音に使うマイク。「システムの既定」はサウンド設定の入力に従います。");
inline const QString bluetoothWarning = QStringLiteral(
    "Bluetooth イヤホンのマイクは電話品質（16kHz）になり、認識が落ちやすくなります。"
    "イヤホンは聞く側だけに使い、マイクはコンピューター内蔵などをおすすめします。");

// The first-run guide.
inline const QString welcomePrivacy
    = QStringLiteral("音声の認識と文章を整える処理は、このコンピューターの中で行います。録音した音声は保存しません。");
// How the accessibility bus, which the paste needs, is turned on; said wherever Parlo
// asks for it (the settings, the main window where no settings page opens, the guide).
inline const QString accessibilityBusHowTo = QStringLiteral(
    "「文字の貼り付け」には、デスクトップのアクセシビリティのバス（AT-SPI）が必要です。"
    "デスクトップの設定 › アクセシビリティ で支援技術を有効にするか、GNOME では端末で"
    "「gsettings set org.gnome.desktop.interface toolkit-accessibility true」を実行してください。");
// What follows it where the user checks again ("状態を更新" asks the bus again).
inline const QString accessibilityRecheck = QStringLiteral("有効にしたら「状態を更新」を押してください。");
// What follows it in the guide, which asks the bus again by itself.
inline const QString accessibilityFollowed = QStringLiteral("有効になると、ここが「許可済み」に変わります。");
// A button that was to open the desktop's settings, whose program did not start.
inline const QString systemSettingsDidNotOpen = QStringLiteral("システム設定を開けませんでした。");

// Settings: the permissions' heading.
inline const QString permissionsHeading = QStringLiteral("システムの許可");

// Settings: voice input.
inline const QString microphoneHelp = QStringLiteral(
    "マイクは主画面の「マイク」で選びます。「システムの既定」はサウンド設定の入力に従います。"
    "マイクを指定すると、既定が変わってもそのマイクを使います。指定したマイクが未接続の場合は、システムの既定を使ってお知らせします。");
inline const QString partialTextHelp = QStringLiteral(
    "「話している途中の文字を表示する」は、Whisperを選んでいる時にシステムの音声認識で途中経過を表示します。"
    "貼り付ける文章はWhisperの結果です。切ると、キーを離してから結果を表示し、コンピューターの負荷を抑えられます。");
// Under the live-preview switch where there is no system recogniser.
inline const QString livePreviewUnavailable = QStringLiteral(
    "このコンピューターにはシステムの音声認識がないため使えません。Whisperの文字は認識している間に表示します。");
inline const QString gpuHelp = QStringLiteral(
    "GPUを使うと認識が速くなるコンピューターもありますが、動画の書き出しなどと重なると遅くなる場合があります。"
    "切り替え時のモデル再読み込みには30秒ほどかかることがあります。遅く感じる場合はオフと比べてください。");
inline const QString functionKeyOverlapHelp = QStringLiteral(
    "デスクトップのキーボード設定でFnキーにほかの操作が割り当てられていないか確認すると、入力ソース切り替えなどとの重複を避けられます。");
// A Wayland session (the first-run guide and the shortcut settings): what works there
// and how to reach an X11 session.
inline const QString waylandSessionNote = QStringLiteral(
    "このコンピューターは Wayland のセッションで動いています。録音キーと自動の貼り付けが届くのは、X11 で動くアプリの"
    "ウインドウだけです。Wayland で動くアプリの中では録音キーが効かず、文章は貼り付けられずに Parlo の画面に残ります"
    "（コピーして使えます）。どのアプリでも使うには、ログアウトし、ログイン画面の歯車ボタンで「GNOME on Xorg」"
    "（KDE では「Plasma (X11)」）を選んでからログインし直してください。");

// Settings: writing.
inline const QString aiToggle = QStringLiteral("AIで文章を整える（8GBのコンピューターでは時間がかかります）");
// The same switch where there is no on-device AI: the note about its speed means nothing.
inline const QString aiToggleUnavailable = QStringLiteral("AIで文章を整える");
inline const QString inputFieldContext
    = QStringLiteral("録音を始めた入力欄から最大500文字を取得します。このコンピューター内で処理し、保存しません。");
inline const QString windowContext
    = QStringLiteral("前面ウインドウ1枚の文字を、表記補正のヒントにします。画像と文字はこのコンピューターで処理し、保存しません。");
inline const QString screenReadingHowTo = QStringLiteral(
    "画面の読み取りにはX11のデスクトップが必要です。Waylandの場合はX11のセッションでログインし直してください。"
    "未許可でも音声入力は使えます。");

// Translation.
inline const QString translationHistoryKept = QStringLiteral(
    "オンの間は、原文・訳文、時刻、アプリ、ウインドウやページの題名・リンクを、このコンピューターに最新200件まで保存します。");
inline const QString translationHistoryErase
    = QStringLiteral("このコンピューターに残した原文・訳文・ウインドウやページの題名とリンクを消します。元に戻せません。");
inline const QString translationOnThisComputer
    = QStringLiteral("このコンピューターで翻訳します。必要な場合は翻訳モデルを取得します。");
inline const QString translationBadge = QStringLiteral("このコンピューターで翻訳");

} // namespace ViewTexts

// The shortcut recorder's texts.
namespace ShortcutRecorderTexts {
inline const QString capturing = QStringLiteral("キーを押してください（Esc で中止）");
inline const QString empty = QStringLiteral("クリックしてキーを押す");
inline const QString clear = QStringLiteral("消去");
inline const QString refused = QStringLiteral("Ctrl・Alt・Super のどれかと一緒に押してください。");
inline const QString unusableKey = QStringLiteral("このキーはショートカットに使えません。別のキーを押してください。");
inline const QString unchanged = QStringLiteral("キーは変更していません。");
inline const QString help = QStringLiteral(
    "Ctrl・Alt・Super のどれかと一緒に押します（F1〜F15 は単独でも可）。ほかのアプリと重ならない組み合わせを選んでください。");
} // namespace ShortcutRecorderTexts

} // namespace parlo::ui
