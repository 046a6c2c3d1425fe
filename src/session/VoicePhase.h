#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace parlo {

// The phase of the current dictation session. Idle is free; every other phase is busy.
// The order (and so the small integer) is fixed.
enum class VoicePhase : std::uint8_t {
    idle,
    preparing,
    recording,
    finishing,
    polishing,
    translating,
    inserting,
};

inline constexpr std::array<VoicePhase, 7> allVoicePhases{VoicePhase::idle, VoicePhase::preparing,
    VoicePhase::recording, VoicePhase::finishing, VoicePhase::polishing, VoicePhase::translating,
    VoicePhase::inserting};

// The phases Escape may cancel: recording ends by its own key, and pasting is too short
// to interrupt safely.
inline constexpr std::array<VoicePhase, 4> abortablePhases{
    VoicePhase::preparing, VoicePhase::finishing, VoicePhase::polishing, VoicePhase::translating};

constexpr bool isAbortable(VoicePhase phase)
{
    return std::ranges::find(abortablePhases, phase) != abortablePhases.end();
}

// The phase's name in logs.
constexpr const char* voicePhaseName(VoicePhase phase)
{
    constexpr std::array<const char*, 7> names{"idle",        "preparing", "recording", "finishing",
                                               "polishing",   "translating", "inserting"};
    return names[std::size_t(phase)];
}

} // namespace parlo
