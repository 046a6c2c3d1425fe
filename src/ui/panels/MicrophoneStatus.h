#pragma once

#include "audio/MicrophoneDevice.h"
#include "audio/MicrophoneReading.h"
#include "session/VoicePhase.h"

#include <QString>

#include <optional>
#include <vector>

namespace parlo::ui {

// The model's microphone values, as the microphone status view reads them at each change.
struct MicrophoneStatusSnapshot {
    VoicePhase phase = VoicePhase::idle;
    std::optional<MicrophoneReading> microphoneReading; // the latest level reading
    std::optional<MicrophoneDevice> preferredMicrophone; // the device resolved for the choice
    MicrophoneDevice defaultMicrophone; // the system default input
    QString inputDeviceUID; // empty: follow the system default
    QString inputDeviceName; // stored with the choice
    std::vector<MicrophoneDeviceOption> inputDevices;
    // Derived by the model.
    QString missingMicrophoneNote;
    bool inputWasQuiet = false;
    std::optional<MicrophoneDeviceOption> builtInMicrophoneOption;

    bool operator==(const MicrophoneStatusSnapshot&) const = default;
};

// One entry of the device menu.
struct MicrophoneMenuItem {
    enum class Kind { choice, separator };

    Kind kind = Kind::choice;
    QString title;
    bool checked = false;
    bool enabled = true;
    std::optional<QString> uid; // what choosing it selects ("" is the system default)

    bool operator==(const MicrophoneMenuItem&) const = default;
};

// Everything the microphone status view shows, derived from a snapshot. Pure.
struct MicrophoneStatusPresentation {
    // Header.
    QString headerText; // "マイク" in the compact form outside a recording, else the device name text
    QString deviceNameText; // the header's tool tip
    bool showsMenu = true; // else "録音中のマイク"
    bool menuEnabled = true;
    QString choiceLabel; // the menu's title and spoken value
    std::vector<MicrophoneMenuItem> menuItems;
    // Notes; an empty text is not shown.
    QString missingNote;
    QString bluetoothWarning;
    std::optional<MicrophoneDeviceOption> switchOption; // the built-in microphone to switch to
    QString switchTitle;
    bool switchEnabled = false;
    bool showsQuietNote = false;
    // Level row.
    bool showsLevelRow = false;
    double level = 0; // 0…1
    QString levelAccessibilityValue;
    QString inputStateText;
    bool hasProblem = false; // bar and state text in the warning colour

    bool operator==(const MicrophoneStatusPresentation&) const = default;

    static MicrophoneStatusPresentation of(const MicrophoneStatusSnapshot& snapshot, bool compact);
};

// The pieces of the presentation, for the rules that are asked on their own.
namespace MicrophoneStatus {

// The live reading's device while recording, else the preferred device, else the default.
MicrophoneDevice shownDevice(const MicrophoneStatusSnapshot& snapshot);
QString deviceNameText(const MicrophoneDevice& device);
// A chosen device that the device list does not have (compared as exact strings).
bool selectedDeviceMissing(const MicrophoneStatusSnapshot& snapshot);
// "システムの既定（name）", or "システムの既定" when the default device's name is unknown.
QString defaultChoiceTitle(const MicrophoneStatusSnapshot& snapshot);
QString choiceLabel(const MicrophoneStatusSnapshot& snapshot);
// The live level clamped to 0…1 (not finite counts as 0); 0 outside a recording.
double level(const MicrophoneStatusSnapshot& snapshot);
QString inputStateText(const MicrophoneStatusSnapshot& snapshot);
bool hasProblem(const MicrophoneStatusSnapshot& snapshot);
// The warning about a Bluetooth headset microphone, for the chosen (not the live) device.
QString bluetoothWarningText(const MicrophoneStatusSnapshot& snapshot);

} // namespace MicrophoneStatus

} // namespace parlo::ui
