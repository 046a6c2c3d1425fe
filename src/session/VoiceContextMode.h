#pragma once

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// Where polishing may take context from (setting "contextMode"): nothing, the text
// around the caret of the focused field, or the text read from the frontmost window.
enum class VoiceContextMode {
    off,
    inputField,
    window,
};

inline constexpr std::array<VoiceContextMode, 3> allVoiceContextModes{
    VoiceContextMode::off, VoiceContextMode::inputField, VoiceContextMode::window};

QString rawValue(VoiceContextMode mode);
// Exactly "off", "inputField" or "window"; nothing for any other text.
std::optional<VoiceContextMode> voiceContextModeFromRawValue(const QString& raw);

} // namespace parlo
