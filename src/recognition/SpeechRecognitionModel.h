#pragma once

#include "recognition/WhisperModelVariant.h"

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// The recogniser choice: the fast system speech analyser or the accurate Whisper
// recogniser. Key of the recogniser cache, the comparison tasks and the votes.
enum class SpeechRecognitionModel {
    apple,
    whisper,
};

inline constexpr std::array<SpeechRecognitionModel, 2> allSpeechRecognitionModels {
    SpeechRecognitionModel::apple, SpeechRecognitionModel::whisper};

QString rawValue(SpeechRecognitionModel model);
// Exactly "apple" or "whisper"; nothing for any other text.
std::optional<SpeechRecognitionModel> speechRecognitionModel(const QString& rawValue);

// "速さ重視" / "精度重視": the word shown in status lines, comparison rows and the tally.
QString shortLabel(SpeechRecognitionModel model);
// The one-line and the explanatory text of the settings screens, for the selected
// Whisper build.
QString shortDescription(SpeechRecognitionModel model, WhisperModelVariant build);
QString longDescription(SpeechRecognitionModel model, WhisperModelVariant build);

} // namespace parlo
