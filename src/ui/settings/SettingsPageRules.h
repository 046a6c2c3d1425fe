#pragma once

#include "recognition/SpeechRecognitionModel.h"
#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/MachineProfile.h"
#include "session/VoiceContextMode.h"
#include "session/VoicePhase.h"
#include "shortcuts/ShortcutChoices.h"
#include "ui/design/Palette.h"
#include "ui/design/Symbols.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The settings groups' decisions and texts, apart from their widgets.
namespace parlo::ui {

// ----- Voice input ----------------------------------------------------------------------

// "速さ重視" for the fast recogniser, "精度重視（推奨）" for Whisper.
QString recognitionModelChoiceLabel(SpeechRecognitionModel model);
QString shortcutChoiceLabel(HotKeyShortcut shortcut);
QString recordingModeChoiceLabel(RecordingMode mode);

// The recogniser picker's entries, in order: the system recogniser, offered unavailable
// with the reason where the system has none, and Whisper where this memory runs it (or,
// as the only recogniser, unavailable with the reason).
struct RecogniserChoice {
    SpeechRecognitionModel model = SpeechRecognitionModel::whisper;
    QString unavailableReason = {}; // empty: it can be chosen

    bool operator==(const RecogniserChoice&) const = default;
};

std::vector<RecogniserChoice> recogniserChoices(const MachineProfile& machine);

// Live preview and GPU use need 12 GiB of memory.
bool meetsMemoryGate(const MachineProfile& machine);

// A toggle that only applies to Whisper on a machine with enough memory: it shows off
// below the memory gate whatever is stored, and is disabled with the fast recogniser or
// below the gate (and, like the whole shortcut block, while not idle).
struct GatedToggle {
    bool shown = false;
    bool enabled = false;
    QString unavailableReason = {}; // why this computer cannot use it at all; empty where it can

    bool operator==(const GatedToggle&) const = default;
};

GatedToggle presentGatedToggle(bool stored, SpeechRecognitionModel model, const MachineProfile& machine, bool idle);
// Live preview records with the system recogniser: where there is none it shows off and
// unavailable, with the reason, whatever is stored.
GatedToggle presentLivePreviewToggle(bool stored, SpeechRecognitionModel model, const MachineProfile& machine,
                                     bool idle);
// GPU use likewise where Whisper has no GPU (`gpuUnavailable` says why).
GatedToggle presentGPUToggle(bool stored, SpeechRecognitionModel model, const MachineProfile& machine,
                             const std::optional<QString>& gpuUnavailable, bool idle);

// What the preparation row under the recogniser choice shows.
enum class PreparationRow {
    preparing, // spinner, status and "準備を中止"
    prepareButton, // "モデルを準備"
    nothing, // the recogniser is ready
};

PreparationRow preparationRow(VoicePhase phase, bool ready);

// The switches this computer can offer at all: live preview needs the system recogniser,
// GPU use a GPU that Whisper can use.
struct VoiceInputOffers {
    bool livePreview = true;
    bool gpu = true;
};

VoiceInputOffers voiceInputOffers(const MachineProfile& machine, const std::optional<QString>& gpuUnavailable);

// The texts of the help foldout "マイク・モデル・キーの使い方", in order; the help of a
// switch this computer cannot offer is left out.
QStringList voiceInputHelpTexts(SpeechRecognitionModel model, WhisperModelVariant build,
                                const QString& recordingModeHint, HotKeyShortcut shortcut, VoiceInputOffers offers);

// The caption on what reloads the model: the build, and the GPU where it can be used.
QString reloadCaption(VoiceInputOffers offers);

// The machine summary of the advanced settings, with the note below 12 GB on what this
// memory keeps from being chosen (nothing where neither switch is offered).
QString machineSummaryText(const MachineProfile& machine, VoiceInputOffers offers);

// ----- Writing and context --------------------------------------------------------------

QString contextModeChoiceLabel(VoiceContextMode mode);
// The switch "AIで文章を整える": on and usable only while the on-device AI is available.
GatedToggle presentAIToggle(bool stored, bool aiAvailable, bool idle);
// The language-model toggle's label: the note on its speed only where the AI can run.
QString aiToggleLabel(bool aiAvailable);
// The explanation under the language-model toggle.
QString cleanStyleExplanation(bool cleanStyleUsesAI);
inline const QString aiCautionText = QStringLiteral("AI整文は、まれに意味を変えます。注記と原文を確認してください。");

// The block that follows the context choice.
struct ContextBlock {
    std::optional<QString> explanation; // the muted line of the off and input-field modes
    bool showsWindowBlock = false; // the window mode's permission row, glow choice and help

    bool operator==(const ContextBlock&) const = default;
};

ContextBlock contextBlock(VoiceContextMode mode);

// ----- Permissions ----------------------------------------------------------------------

// The three permission rows of the app group, top to bottom.
enum class PermissionKind {
    microphone,
    accessibility,
    screenReading,
};

// What this desktop offers for each row (a button is hidden where nothing is offered).
struct PermissionActions {
    bool requestsAccessibility = false; // a trust prompt, or the desktop's accessibility settings
    bool requestsScreenReading = false; // the desktop can ask for screen reading
};

enum class PermissionButton {
    none,
    request, // "許可する"
};

struct PermissionRowPresentation {
    QString title;
    Symbol symbol = Symbol::exclamationCircle;
    QString stateText; // "許可済み" or "未許可"
    PaletteColor stateColor = PaletteColor::warning;
    PermissionButton button = PermissionButton::none;
    bool buttonEnabled = true;

    bool operator==(const PermissionRowPresentation&) const = default;
};

struct PermissionFlags {
    bool microphone = false;
    bool accessibility = false;
    bool screenPermission = false;
};

PermissionRowPresentation presentPermissionRow(PermissionKind kind, const PermissionFlags& flags, bool idle,
                                               const PermissionActions& actions);

// The caption under the permission rows: how this desktop grants what is missing, and
// nothing when everything is granted; first, while accessibility is missing, that the
// desktop's settings did not open when asked to.
QString permissionHelp(const PermissionFlags& flags, bool settingsDidNotOpen = false);

// The screen-reading line of the writing group's window block.
struct ScreenReadingLine {
    QString text; // "画面の読み取り：許可済み" or "画面の読み取り：未許可"
    Symbol symbol = Symbol::exclamationCircle;
    PaletteColor color = PaletteColor::warning;
    bool showsRequest = false; // "読み取りを許可"
    bool showsExplanation = false; // how to allow it

    bool operator==(const ScreenReadingLine&) const = default;
};

ScreenReadingLine presentScreenReadingLine(bool screenPermission, bool canRequest);

// ----- Translation ----------------------------------------------------------------------

QString translateShortcutChoiceLabel(TranslateShortcut shortcut);

} // namespace parlo::ui
