/*
 * Maps recogniser choices to the raw values "apple" and "whisper" and back, and to their labels.
 * It also gives the settings texts, which name the Mac and Apple's recogniser. The Whisper texts
 * join the selected build's display name and size. These are the texts that the settings screens
 * show next to each choice.
 */
#include "recognition/apple/SpeechRecognitionModel.h"

namespace parlo {

QString rawValue(SpeechRecognitionModel model)
{
    // Every model other than apple maps to "whisper".
    return model == SpeechRecognitionModel::apple ? QStringLiteral("apple") : QStringLiteral("whisper");
}

std::optional<SpeechRecognitionModel> speechRecognitionModel(const QString& raw)
{
    // Exact, case-sensitive match against each model's raw value.
    for (const SpeechRecognitionModel model : allSpeechRecognitionModels) {
        if (rawValue(model) == raw)
            return model;
    }
    return std::nullopt;
}

QString shortLabel(SpeechRecognitionModel model)
{
    return model == SpeechRecognitionModel::apple ? QStringLiteral("速さ重視") : QStringLiteral("精度重視");
}

QString shortDescription(SpeechRecognitionModel model, WhisperModelVariant build)
{
    if (model == SpeechRecognitionModel::apple)
        return QStringLiteral("Apple の音声認識・追加ダウンロード不要・話している途中から表示");
    return displayName(build) + QStringLiteral("・このMacで処理・初回") + sizeText(build);
}

QString longDescription(SpeechRecognitionModel model, WhisperModelVariant build)
{
    if (model == SpeechRecognitionModel::apple)
        return QStringLiteral("速さ重視＝Mac標準の日本語認識（Apple）。話している途中から文字を表示します。追加のモデル取得は不要です。");
    const QString name = displayName(build);
    // A name ending in a full-width bracket, such as "Whisper large-v3（省メモリ版）", is joined to "を"
    // with no space; otherwise a space is put in.
    const QString gap = name.endsWith(QStringLiteral("）")) ? QString() : QStringLiteral(" ");
    return QStringLiteral("精度重視＝") + name + gap + QStringLiteral("をMac内で動かします。録音後に文字を表示します。初回に約")
        + sizeText(build) + QStringLiteral("を取得し、読み込みにも時間がかかります。");
}

} // namespace parlo
