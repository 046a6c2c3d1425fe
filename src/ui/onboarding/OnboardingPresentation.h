#pragma once

#include "audio/MicrophonePermission.h"
#include "session/OnboardingStep.h"
#include "ui/design/Palette.h"
#include "ui/design/Symbols.h"
#include "ui/onboarding/OnboardingModel.h"

#include <QString>

#include <functional>
#include <optional>

// The first-run guide's decisions and texts, apart from its widgets.
namespace parlo::ui {

// The step shown at `index` (clamped to the last step).
OnboardingStep currentGuideStep(qsizetype index);

// The progress bar and the navigation bar for the page at `index` of `count`.
struct GuideNavigation {
    QString counter; // "2 / 4"
    QString counterAccessibleName; // "全4手順中2番目"
    int highlightedDots = 0; // dots 0 … highlightedDots − 1 are lit
    bool showsBack = false;
    QString primaryTitle; // "次へ", "完了" on the last page
    bool primaryCloses = false;

    bool operator==(const GuideNavigation&) const = default;
};

GuideNavigation presentGuideNavigation(qsizetype index, qsizetype count);

// Whether the guide polls the permissions while the step is shown.
bool pollsPermissions(OnboardingStep step);

// The size of the Whisper download still needed ("1.1GB", "3.1GB"), or nothing: with
// the fast recogniser, or when nothing is left to download.
std::optional<QString> pendingDownloadLabel(SpeechRecognitionModel model, WhisperModelVariant build,
                                            quint64 pendingBytes);

// Whether the model's permission flags lag behind the system: the microphone status
// against both microphone flags, then, only when those agree, the accessibility trust.
bool needsCapabilityRefresh(MicrophonePermission::Status status, const OnboardingModelState& state,
                            const std::function<bool()>& accessibilityTrusted);

// The status card of a permission page.
struct PermissionBadgePresentation {
    Symbol symbol = Symbol::exclamationCircle;
    PaletteColor color = PaletteColor::warning;
    QString stateText;

    bool operator==(const PermissionBadgePresentation&) const = default;
};

PermissionBadgePresentation presentPermissionBadge(bool granted);

// The try-it page for one state of the model.
struct TryItPresentation {
    QString recordTitle; // "録音を終了" while recording, else "ここで録音を試す"
    Symbol recordSymbol = Symbol::microphone;
    bool recordEnabled = true; // not while busy
    bool sampleEnabled = true; // only idle with an empty transcript
    // Why the sample is off while Parlo's own box holds text this page does not show.
    std::optional<QString> sampleNote;
    bool showsClear = false; // only with a transcript
    bool clearEnabled = true; // only idle
    QString result; // the transcript, or the placeholder
    bool resultIsPlaceholder = true;
    bool showsPrepare = false; // idle and not ready
    std::optional<QString> downloadNote; // a download is pending and the model is not ready

    bool operator==(const TryItPresentation&) const = default;
};

TryItPresentation presentTryIt(const OnboardingModelState& state, const std::optional<QString>& pendingDownload);

// Whether the sample action polishes the sample it inserted (every style but verbatim).
bool samplePolishes(PolishStyle style);

} // namespace parlo::ui
