/*
 * Maps the Whisper builds to their stored raw values and back, and to their display names, sizes
 * and size labels. The raw values are the only texts meant to be parsed back.
 */
#include "recognition/WhisperModelVariant.h"

namespace parlo {

QString rawValue(WhisperModelVariant variant)
{
    // Every variant other than largeV3 maps to the compact raw value.
    return variant == WhisperModelVariant::largeV3 ? QStringLiteral("largeV3") : QStringLiteral("largeV3Compact947");
}

std::optional<WhisperModelVariant> whisperModelVariant(const QString& raw)
{
    // Exact, case-sensitive match against each variant's raw value.
    for (const WhisperModelVariant variant : allWhisperModelVariants) {
        if (rawValue(variant) == raw)
            return variant;
    }
    return std::nullopt;
}

QString displayName(WhisperModelVariant variant)
{
    return variant == WhisperModelVariant::largeV3 ? QStringLiteral("Whisper large-v3")
                                                   : QStringLiteral("Whisper large-v3（省メモリ版）");
}

QString sizeText(WhisperModelVariant variant)
{
    return variant == WhisperModelVariant::largeV3 ? QStringLiteral("3.1GB") : QStringLiteral("1.1GB");
}

QString sizeLabel(WhisperModelVariant variant)
{
    const QString kind = variant == WhisperModelVariant::largeV3 ? QStringLiteral("通常版") : QStringLiteral("省メモリ版");
    // The compact build gives "省メモリ版（1.1GB）".
    return kind + QStringLiteral("（") + sizeText(variant) + QStringLiteral("）");
}

} // namespace parlo
