#pragma once

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// The Whisper build: the normal one or the memory-saving one. The recogniser
// interface passes it to every recogniser, so it lives here, below both recognisers;
// its files, folders and loading texts belong to the Whisper recogniser.
enum class WhisperModelVariant {
    largeV3,
    largeV3Compact947,
};

inline constexpr std::array<WhisperModelVariant, 2> allWhisperModelVariants {
    WhisperModelVariant::largeV3, WhisperModelVariant::largeV3Compact947};

QString rawValue(WhisperModelVariant variant);
// Exactly "largeV3" or "largeV3Compact947"; nothing for any other text.
std::optional<WhisperModelVariant> whisperModelVariant(const QString& rawValue);

// "Whisper large-v3", "Whisper large-v3（省メモリ版）".
QString displayName(WhisperModelVariant variant);
// "3.1GB", "1.1GB".
QString sizeText(WhisperModelVariant variant);
// "通常版（3.1GB）", "省メモリ版（1.1GB）".
QString sizeLabel(WhisperModelVariant variant);

} // namespace parlo
