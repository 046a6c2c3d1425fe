/*
 * Pure rules that turn model state and machine facts into what the settings pages show. They cover
 * choice labels, which recognisers are offered and why not, and whether gated toggles are shown on
 * and enabled. They also build the help and caption texts and the presentation of each permission
 * row and the screen-reading line. Nothing here touches widgets, so the pages can call these from
 * their refresh and get the same presentation for the same inputs.
 */
#include "ui/settings/SettingsPageRules.h"

#include "ui/shared/ViewTexts.h"

using namespace Qt::StringLiterals;

namespace parlo::ui {

QString recognitionModelChoiceLabel(SpeechRecognitionModel model)
{
    // Every model other than apple reads as the accuracy choice.
    return model == SpeechRecognitionModel::apple ? u"速さ重視"_s : u"精度重視（推奨）"_s;
}

// The presets read as everywhere else; the recorded choice is named, not shown.
QString shortcutChoiceLabel(HotKeyShortcut shortcut)
{
    return shortcut == HotKeyShortcut::custom ? u"自分で決めたキー"_s : shortcutLabel(shortcut, std::nullopt);
}

QString recordingModeChoiceLabel(RecordingMode mode)
{
    // Any mode other than toggle reads as hold-to-record.
    return mode == RecordingMode::toggle ? u"押すたびに開始・終了"_s : u"押している間だけ録音"_s;
}

// Each model is asked for a problem through whisperProblem with 0 as its second argument. A model
// with a problem stays in the list carrying its reason, so it can be shown unavailable. Whisper is
// the exception: it is dropped when the system recogniser exists. Example: Whisper below its floor
// is dropped on a machine with the system recogniser, but listed with its reason on one without.
std::vector<RecogniserChoice> recogniserChoices(const MachineProfile& machine)
{
    std::vector<RecogniserChoice> choices;
    for (const SpeechRecognitionModel model : allSpeechRecognitionModels) {
        const std::optional<QString> problem = machine.whisperProblem(model, 0);
        // Below its memory floor Whisper is left out where the system recogniser stands in.
        if (problem && model == SpeechRecognitionModel::whisper && machine.hasSystemRecogniser)
            continue;
        choices.push_back({model, problem.value_or(QString())});
    }
    return choices;
}

bool meetsMemoryGate(const MachineProfile& machine)
{
    return machine.hasTwelveGigabytes();
}

// shown needs both the stored value and the memory gate, so a stored true below the gate shows
// off. enabled also needs idle and a model other than apple. Example: stored true, gate met, model
// apple gives shown true but enabled false.
GatedToggle presentGatedToggle(bool stored, SpeechRecognitionModel model, const MachineProfile& machine, bool idle)
{
    const bool gate = meetsMemoryGate(machine);
    return {.shown = stored && gate,
            .enabled = idle && gate && model != SpeechRecognitionModel::apple,
            .unavailableReason = {}};
}

GatedToggle presentLivePreviewToggle(bool stored, SpeechRecognitionModel model, const MachineProfile& machine,
                                     bool idle)
{
    // Without a system recogniser the toggle is hidden and disabled with a fixed reason, before
    // the memory gate is consulted.
    if (!machine.hasSystemRecogniser)
        return {.shown = false, .enabled = false, .unavailableReason = ViewTexts::livePreviewUnavailable};
    return presentGatedToggle(stored, model, machine, idle);
}

GatedToggle presentGPUToggle(bool stored, SpeechRecognitionModel model, const MachineProfile& machine,
                             const std::optional<QString>& gpuUnavailable, bool idle)
{
    // A GPU reason overrides the stored value and the gate, and becomes the shown reason.
    if (gpuUnavailable)
        return {.shown = false, .enabled = false, .unavailableReason = *gpuUnavailable};
    return presentGatedToggle(stored, model, machine, idle);
}

PreparationRow preparationRow(VoicePhase phase, bool ready)
{
    // preparing wins over readiness: a ready model still shows the preparing row during that
    // phase.
    if (phase == VoicePhase::preparing)
        return PreparationRow::preparing;
    return ready ? PreparationRow::nothing : PreparationRow::prepareButton;
}

VoiceInputOffers voiceInputOffers(const MachineProfile& machine, const std::optional<QString>& gpuUnavailable)
{
    // Offers depend only on the system recogniser and GPU availability, not on memory.
    // machineSummaryText adds the memory note.
    return {.livePreview = machine.hasSystemRecogniser, .gpu = !gpuUnavailable};
}

QStringList voiceInputHelpTexts(SpeechRecognitionModel model, WhisperModelVariant build,
                                const QString& recordingModeHint, HotKeyShortcut shortcut, VoiceInputOffers offers)
{
    // Fixed order: three general lines, then the live-preview and GPU lines when offered, the
    // dictionary line, the model's description and the recording-mode hint. The two Fn lines come
    // last, only for the function shortcut.
    QStringList texts{
        ViewTexts::microphoneHelp,
        u"録音中に入力先が変わった場合など、自動で貼り付けられない時は主画面に文章を残します。"_s,
        u"画面下の録音表示は、貼り付け後も1〜2秒残ります。画面共有中に文章を見せたくない時は「画面下の録音表示に文章を出す」を切ってください。"_s,
    };
    if (offers.livePreview)
        texts << ViewTexts::partialTextHelp;
    if (offers.gpu)
        texts << ViewTexts::gpuHelp;
    texts
        << u"単語辞書は、聞き取った文章の表記を直します。例：Higgsフィールド → Higgsfield、YouTubeスタジオ → YouTube Studio。"_s
        << longDescription(model, build) << recordingModeHint;
    if (shortcut == HotKeyShortcut::function) {
        texts << u"Fn / 地球儀 単独で操作します。長押し録音中にほかのキーを押すと録音を破棄します。開始・終了を切り替える設定では、Fnとのキーの組み合わせを無視します。"_s
              << ViewTexts::functionKeyOverlapHelp;
    }
    return texts;
}

QString reloadCaption(VoiceInputOffers offers)
{
    return offers.gpu ? u"Whisperの種類やGPUを切り替えると、モデルを読み込み直します。"_s
                      : u"Whisperの種類を切り替えると、モデルを読み込み直します。"_s;
}

QString machineSummaryText(const MachineProfile& machine, VoiceInputOffers offers)
{
    QString text = machine.summary();
    // Machines meeting the gate get the bare summary. Below it, the note names only the features
    // on offer. Example: live preview offered and GPU not gives only the live-preview sentence,
    // and neither offered gives the bare summary.
    if (meetsMemoryGate(machine))
        return text;
    if (offers.livePreview && offers.gpu)
        return text + u" 「話している途中の文字を表示する」とGPUの利用は、メモリ12GB以上のコンピューターで選べます。"_s;
    if (offers.livePreview)
        return text + u" 「話している途中の文字を表示する」は、メモリ12GB以上のコンピューターで選べます。"_s;
    if (offers.gpu)
        return text + u" GPUの利用は、メモリ12GB以上のコンピューターで選べます。"_s;
    return text;
}

QString contextModeChoiceLabel(VoiceContextMode mode)
{
    switch (mode) {
    case VoiceContextMode::off:
        return u"オフ"_s;
    case VoiceContextMode::inputField:
        return u"入力欄の文章"_s;
    case VoiceContextMode::window:
        return u"前面ウインドウの文字"_s;
    }
    return {};
}

GatedToggle presentAIToggle(bool stored, bool aiAvailable, bool idle)
{
    return {.shown = stored && aiAvailable, .enabled = idle && aiAvailable, .unavailableReason = {}};
}

QString aiToggleLabel(bool aiAvailable)
{
    return aiAvailable ? ViewTexts::aiToggle : ViewTexts::aiToggleUnavailable;
}

QString cleanStyleExplanation(bool cleanStyleUsesAI)
{
    return cleanStyleUsesAI
        ? u"「自然な文章」を端末内AIで整えます。"_s
        : u"「自然な文章」は端末内AIを使わず、文の終わりに句読点だけを付けて、すぐに入力します。言葉は変えません。"_s;
}

ContextBlock contextBlock(VoiceContextMode mode)
{
    switch (mode) {
    case VoiceContextMode::off:
        return {.explanation = u"入力欄や画面は読み取りません。"_s};
    case VoiceContextMode::inputField:
        return {.explanation = ViewTexts::inputFieldContext};
    case VoiceContextMode::window:
        // Window mode carries no explanation text, only its flag set true.
        return {std::nullopt, true};
    }
    return {};
}

namespace {

QString permissionTitle(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::microphone:
        return u"マイク"_s;
    case PermissionKind::accessibility:
        return u"文字の貼り付け"_s;
    case PermissionKind::screenReading:
        return u"画面の読み取り"_s;
    }
    return {};
}

} // namespace

// A granted permission has no button. When not granted, the microphone always offers a request,
// enabled only while idle. Accessibility offers one only when the desktop can request it, enabled
// in any phase. Screen reading offers one only when a request hook exists, enabled only while
// idle. buttonEnabled is true whenever there is no button.
PermissionRowPresentation presentPermissionRow(PermissionKind kind, const PermissionFlags& flags, bool idle,
                                               const PermissionActions& actions)
{
    bool granted = false;
    PermissionButton button = PermissionButton::none;
    bool enabled = true;
    switch (kind) {
    case PermissionKind::microphone:
        granted = flags.microphone;
        // An open question is answered by preparing the recogniser, which asks.
        if (!granted) {
            button = PermissionButton::request;
            enabled = idle;
        }
        break;
    case PermissionKind::accessibility:
        granted = flags.accessibility;
        if (!granted && actions.requestsAccessibility)
            button = PermissionButton::request;
        break;
    case PermissionKind::screenReading:
        granted = flags.screenPermission;
        if (!granted && actions.requestsScreenReading) {
            button = PermissionButton::request;
            enabled = idle;
        }
        break;
    }
    return {
        .title = permissionTitle(kind),
        .symbol = granted ? Symbol::checkmarkCircleOutline : Symbol::exclamationCircle,
        .stateText = granted ? u"許可済み"_s : u"未許可"_s,
        .stateColor = granted ? PaletteColor::accent : PaletteColor::warning,
        .button = button,
        .buttonEnabled = button == PermissionButton::none || enabled,
    };
}

// The lines are joined with no separator, so each text carries its own ending. Example:
// accessibility missing after a failed request, plus screen reading missing, gives three texts run
// together.
QString permissionHelp(const PermissionFlags& flags, bool settingsDidNotOpen)
{
    QStringList lines;
    // The field and the selection are read over the accessibility bus (AT-SPI), which
    // the desktop turns on; each check asks it again.
    if (!flags.accessibility) {
        if (settingsDidNotOpen)
            lines << ViewTexts::systemSettingsDidNotOpen;
        lines << ViewTexts::accessibilityBusHowTo + ViewTexts::accessibilityRecheck;
    }
    if (!flags.screenPermission)
        lines << u"画面の読み取りは、画面をヒントに使う場合だけ必要です。"_s;
    return lines.join(QString());
}

ScreenReadingLine presentScreenReadingLine(bool screenPermission, bool canRequest)
{
    // A granted line offers neither the request nor the explanation; both defaults stay off.
    if (screenPermission)
        return {.text = u"画面の読み取り：許可済み"_s, .symbol = Symbol::checkmarkCircleOutline, .color = PaletteColor::accent};
    return {.text = u"画面の読み取り：未許可"_s,
            .symbol = Symbol::exclamationCircle,
            .color = PaletteColor::warning,
            .showsRequest = canRequest,
            .showsExplanation = true};
}

QString translateShortcutChoiceLabel(TranslateShortcut shortcut)
{
    return shortcut == TranslateShortcut::custom ? u"自分で決めたキー"_s : shortcutLabel(shortcut, std::nullopt);
}

} // namespace parlo::ui
