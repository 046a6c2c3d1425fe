/*
 * Maps recogniser choices to their stored raw values and back, and to their labels and settings
 * texts. The settings texts are taken from RecognitionTexts, filled in with the selected Whisper
 * build's name and size.
 */
#include "recognition/SpeechRecognitionModel.h"

#include "recognition/RecognitionTexts.h"

namespace parlo {

QString rawValue(SpeechRecognitionModel model)
{
    // Every model other than apple maps to "whisper".
    return model == SpeechRecognitionModel::apple ? QStringLiteral("apple") : QStringLiteral("whisper");
}

std::optional<SpeechRecognitionModel> speechRecognitionModel(const QString& raw)
{
    // Inverts rawValue by trying each model; matching is exact and case-sensitive, so "Apple"
    // gives nothing.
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
        return RecognitionTexts::fastSummary();
    // Only the Whisper texts depend on the build, through its display name and size.
    return RecognitionTexts::whisperSummary(displayName(build), sizeText(build));
}

QString longDescription(SpeechRecognitionModel model, WhisperModelVariant build)
{
    if (model == SpeechRecognitionModel::apple)
        return RecognitionTexts::fastExplanation();
    return RecognitionTexts::whisperExplanation(displayName(build), sizeText(build));
}

} // namespace parlo
