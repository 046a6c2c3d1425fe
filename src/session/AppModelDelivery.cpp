/*
 * Builds user-facing texts for delivering a result: email-style body formatting, the message shown
 * when nothing was recognised (chosen from the final microphone reading), and a quiet-input
 * warning that reports peak level and voiced length.
 */
#include "session/AppModel.h"

#include "core/Characters.h"
#include "core/Formatting.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

constexpr double lowestPeak = 0.000001; // −120 dB

} // namespace

QString AppModel::formatForEmailStyle(const QString& text, PolishStyle style, bool replyWindow) const
{
    if (style != PolishStyle::email)
        return text;
    // In a reply window both flags become the inverse of trimsForReplies; elsewhere both are true.
    const bool include = replyWindow ? !emailFormat.get().trimsForReplies : true;
    return emailFormat.get().formatBody(text, std::nullopt, include, include);
}

QString AppModel::noSpeechMessage() const
{
    const QString general = u"音声を認識できませんでした。マイクを確認して、もう一度お試しください。"_s;
    const auto& reading = microphoneReading.get();
    // Without a final reading the device cannot be blamed, so the general text is used.
    if (!reading || !reading->isFinal)
        return general;
    QString name = core::Characters::trimmedWhitespaceAndNewlines(reading->device.name.value_or(QString()));
    if (name.isEmpty())
        name = u"使用中のマイク"_s;
    switch (reading->state) {
    case MicrophoneReading::State::interrupted:
        return name + u"の音声が途中で途切れました。入力機器や接続を確認して、もう一度お試しください。"_s;
    case MicrophoneReading::State::noData:
        return name + u"から音声データが届きませんでした。入力機器や接続を確認して、もう一度お試しください。"_s;
    default:
        break;
    }
    // A received signal means the input worked, so the device is not blamed.
    if (reading->receivedSignal)
        return general;
    return name + u"の音量が小さいか、声を検出できませんでした。マイクの位置や入力音量を確認して、もう一度お試しください。"_s;
}

QString AppModel::quietInputWarning(const std::optional<MicrophoneReading>& reading)
{
    // Clamping keeps log10 finite: no reading or a zero peak shows as the floor, and a peak of 0.1
    // shows as -20 dB.
    const double peak = std::max(reading ? reading->peak : 0.0, lowestPeak);
    const QString peakText = core::Formatting::decimal(20.0 * std::log10(peak), 0) + u" dB"_s;
    // Each loud window counts 0.1, so 15 windows show as 1.5.
    const QString voicedText = core::Formatting::decimal((reading ? reading->loudWindowCount : 0) * 0.1, 1) + u"秒"_s;
    const QString name =
        reading ? core::Characters::trimmedWhitespaceAndNewlines(reading->device.name.value_or(QString())) : QString();
    const QString label = name.isEmpty() ? u"マイクの入力"_s : u"「"_s + name + u"」の入力"_s;
    return label + u"が小さかったため（ピーク "_s + peakText + u"・声らしい区間 "_s + voicedText
        + u"）、聞き間違いの可能性があります。"_s;
}

} // namespace parlo
