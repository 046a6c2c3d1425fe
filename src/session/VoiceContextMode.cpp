/*
 * Converts a VoiceContextMode to its stored setting text and parses that text back into a mode.
 */
#include "session/VoiceContextMode.h"

#include "core/RawValues.h"

namespace parlo {

QString rawValue(VoiceContextMode mode)
{
    switch (mode) {
    case VoiceContextMode::off:
        return QStringLiteral("off");
    case VoiceContextMode::inputField:
        return QStringLiteral("inputField");
    case VoiceContextMode::window:
        return QStringLiteral("window");
    }
    // Reached only for a value outside the three enumerators; it yields an empty string.
    return {};
}

std::optional<VoiceContextMode> voiceContextModeFromRawValue(const QString& raw)
{
    return core::fromRawValue(allVoiceContextModes, raw);
}

} // namespace parlo
