/*
 * Turns the model state and the guide position into plain values for the guide's widgets:
 * navigation labels, badge looks, try-it flags and texts, and whether a step needs polling. The
 * views only copy the returned fields onto widgets, so the decisions made here can change without
 * touching layout code.
 */
#include "ui/onboarding/OnboardingPresentation.h"

#include "ui/shared/ViewTexts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo::ui {

OnboardingStep currentGuideStep(qsizetype index)
{
    const qsizetype last = qsizetype(guideSteps.size()) - 1;
    // An out-of-range index is pulled to the nearest step: -1 gives the first step, and with four
    // steps an index of 7 gives the fourth.
    return guideSteps[std::clamp<qsizetype>(index, 0, last)];
}

GuideNavigation presentGuideNavigation(qsizetype index, qsizetype count)
{
    GuideNavigation shown;
    // For index 1 of 4, the counter reads "2 / 4" with two lit dots, the back button is shown and
    // the primary button says "次へ". At index 3 the primary button closes the guide and says "完了".
    shown.counter = QString::number(index + 1) + u" / "_s + QString::number(count);
    shown.counterAccessibleName = positionPhrase(index, count);
    shown.highlightedDots = int(std::clamp<qsizetype>(index + 1, 0, count));
    shown.showsBack = index >= 1;
    shown.primaryCloses = index >= count - 1;
    shown.primaryTitle = shown.primaryCloses ? u"完了"_s : u"次へ"_s;
    return shown;
}

bool pollsPermissions(OnboardingStep step)
{
    return step == OnboardingStep::microphone || step == OnboardingStep::accessibility;
}

std::optional<QString> pendingDownloadLabel(SpeechRecognitionModel model, WhisperModelVariant build,
                                            quint64 pendingBytes)
{
    if (model != SpeechRecognitionModel::whisper || pendingBytes == 0)
        return std::nullopt;
    // Any build other than largeV3Compact947 is labelled "3.1GB".
    return build == WhisperModelVariant::largeV3Compact947 ? u"1.1GB"_s : u"3.1GB"_s;
}

bool needsCapabilityRefresh(MicrophonePermission::Status status, const OnboardingModelState& state,
                            const std::function<bool()>& accessibilityTrusted)
{
    using Status = MicrophonePermission::Status;
    // The accessibility callback runs only when the microphone flag already agrees, so a
    // microphone mismatch is reported without asking about trust.
    if ((status == Status::authorized) != state.microphone)
        return true;
    return accessibilityTrusted() != state.accessibility;
}

PermissionBadgePresentation presentPermissionBadge(bool granted)
{
    if (granted)
        return {Symbol::checkmarkCircle, PaletteColor::accent, u"許可済み"_s};
    return {Symbol::exclamationCircle, PaletteColor::warning, u"未許可"_s};
}

TryItPresentation presentTryIt(const OnboardingModelState& state, const std::optional<QString>& pendingDownload)
{
    const bool idle = state.phase == VoicePhase::idle;
    const bool recording = state.phase == VoicePhase::recording;
    // Busy covers every phase except idle and recording. The record button therefore stays usable
    // while recording, so recording can be stopped, and is off in every other non-idle phase.
    const bool busy = !idle && !recording;
    const bool hasTranscript = !state.transcript.isEmpty();

    TryItPresentation shown;
    shown.recordTitle = ViewTexts::recordTitle(recording);
    shown.recordSymbol = recording ? Symbol::stop : Symbol::microphone;
    shown.recordEnabled = !busy;
    // The sample is refused, and its polish would rewrite that text, while the box holds any.
    shown.sampleEnabled = idle && !hasTranscript && !state.holdsOtherText;
    // That text is not shown here: without a word, the button would seem broken.
    if (idle && !hasTranscript && state.holdsOtherText)
        shown.sampleNote = u"Parlo の画面に前の文章が残っているため、例文は試せません。"
                           u"その文章を Parlo の画面の「消去」で消すと試せます。"_s;
    shown.showsClear = hasTranscript;
    shown.clearEnabled = idle;
    shown.result = hasTranscript ? state.transcript : u"結果がここに表示されます。"_s;
    shown.resultIsPlaceholder = !hasTranscript;
    shown.showsPrepare = !state.ready && idle;
    // The download note ignores the phase: it shows whenever a size is pending and the model is
    // not ready.
    if (pendingDownload && !state.ready)
        shown.downloadNote = u"「精度重視（Whisper）」の初回は、音声認識モデル（約"_s + *pendingDownload
            + u"）の取得が終わると試せます。"_s;
    return shown;
}

bool samplePolishes(PolishStyle style)
{
    return style != PolishStyle::verbatim;
}

} // namespace parlo::ui
