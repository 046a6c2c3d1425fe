/*
 * Turns a MicrophoneStatusSnapshot into what the microphone status view shows, keeping no state of
 * its own. Each MicrophoneStatus function answers one rule. MicrophoneStatusPresentation::of calls
 * them all and adds the menu items and the spoken level. A live reading counts only while the
 * phase is recording. Otherwise the preferred device, or failing that the system default, stands
 * for the microphone.
 */
#include "ui/panels/MicrophoneStatus.h"

#include "ui/shared/ViewTexts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace MicrophoneStatus {

namespace {

bool recording(const MicrophoneStatusSnapshot& snapshot)
{
    return snapshot.phase == VoicePhase::recording;
}

// The reading that counts: only while recording.
const MicrophoneReading* liveReading(const MicrophoneStatusSnapshot& snapshot)
{
    // A reading left in the snapshot after recording stops is ignored, so the level, the state
    // text and the shown device fall back to the chosen device.
    return recording(snapshot) && snapshot.microphoneReading ? &*snapshot.microphoneReading : nullptr;
}

const MicrophoneDevice& chosenDevice(const MicrophoneStatusSnapshot& snapshot)
{
    // Whenever a preferred device is set, it wins over the default.
    return snapshot.preferredMicrophone ? *snapshot.preferredMicrophone : snapshot.defaultMicrophone;
}

} // namespace

MicrophoneDevice shownDevice(const MicrophoneStatusSnapshot& snapshot)
{
    if (const MicrophoneReading* reading = liveReading(snapshot))
        return reading->device;
    return chosenDevice(snapshot);
}

QString deviceNameText(const MicrophoneDevice& device)
{
    // The disconnected text comes first, so a known name is not shown for a device that is not
    // connected.
    if (device.isConnected == false)
        return QStringLiteral("接続されていません");
    return device.name ? *device.name : QStringLiteral("名前を取得できません");
}

bool selectedDeviceMissing(const MicrophoneStatusSnapshot& snapshot)
{
    // An empty UID means the system default, which is never counted as missing.
    if (snapshot.inputDeviceUID.isEmpty())
        return false;
    for (const MicrophoneDeviceOption& option : snapshot.inputDevices)
        if (option.uid == snapshot.inputDeviceUID)
            return false;
    // For example, UID "abc" with listed devices "ab" and "ABC" counts as missing, because only
    // exact equality matches.
    return true;
}

QString defaultChoiceTitle(const MicrophoneStatusSnapshot& snapshot)
{
    const QString title = ViewTexts::systemDefault;
    if (const std::optional<QString>& name = snapshot.defaultMicrophone.name)
        return title + u"（"_s + *name + u"）"_s;
    return title;
}

// The stored name is shown rather than the list's name for that UID; a UID absent from the list
// gets "（未接続）" appended.
QString choiceLabel(const MicrophoneStatusSnapshot& snapshot)
{
    if (snapshot.inputDeviceUID.isEmpty())
        return defaultChoiceTitle(snapshot);
    if (selectedDeviceMissing(snapshot))
        return snapshot.inputDeviceName + u"（未接続）"_s;
    return snapshot.inputDeviceName;
}

double level(const MicrophoneStatusSnapshot& snapshot)
{
    const MicrophoneReading* reading = liveReading(snapshot);
    // For example, a NaN or infinite level gives 0, 1.4 gives 1.0 and -0.2 gives 0.0.
    if (!reading || !std::isfinite(reading->level))
        return 0;
    return std::clamp(reading->level, 0.0, 1.0);
}

QString inputStateText(const MicrophoneStatusSnapshot& snapshot)
{
    if (!recording(snapshot))
        return QStringLiteral("録音すると入力レベルを表示します");
    const MicrophoneReading* reading = liveReading(snapshot);
    // Recording without a reading yet reads the same as the waiting state.
    if (!reading)
        return QStringLiteral("マイクからの入力を待っています…");
    switch (reading->state) {
    case MicrophoneReading::State::waiting:
        return QStringLiteral("マイクからの入力を待っています…");
    case MicrophoneReading::State::receiving:
        return QStringLiteral("音が届いています");
    case MicrophoneReading::State::silent:
        return QStringLiteral("音が小さいか、無音です");
    case MicrophoneReading::State::interrupted:
        return ViewTexts::microphoneInterrupted;
    case MicrophoneReading::State::noData:
        return QStringLiteral("音声データが届いていません");
    }
    // Reached only for a state value outside the enumerators handled above.
    return {};
}

bool hasProblem(const MicrophoneStatusSnapshot& snapshot)
{
    // While a live reading exists, only its state decides, and the device's connection is not
    // checked.
    if (const MicrophoneReading* reading = liveReading(snapshot))
        return reading->state == MicrophoneReading::State::interrupted
            || reading->state == MicrophoneReading::State::noData;
    return shownDevice(snapshot).isConnected == false;
}

QString bluetoothWarningText(const MicrophoneStatusSnapshot& snapshot)
{
    // chosenDevice, not shownDevice, so the warning follows the choice even while recording
    // through another live device. A transport with no value equals neither Bluetooth kind and
    // gives no warning.
    const std::optional<quint32>& transport = chosenDevice(snapshot).transport;
    if (transport != MicrophoneTransport::bluetooth && transport != MicrophoneTransport::bluetoothLE)
        return {};
    return ViewTexts::bluetoothWarning;
}

} // namespace MicrophoneStatus

namespace {

std::vector<MicrophoneMenuItem> menuItemsOf(const MicrophoneStatusSnapshot& snapshot)
{
    using Kind = MicrophoneMenuItem::Kind;
    std::vector<MicrophoneMenuItem> items;
    // First comes the default entry, checked when no UID is chosen, and choosing it selects ""
    // (the system default).
    items.push_back({Kind::choice, MicrophoneStatus::defaultChoiceTitle(snapshot), snapshot.inputDeviceUID.isEmpty(),
        true, QString()});
    // Separators carry no uid, so the view never connects them.
    items.push_back({Kind::separator, {}, false, true, std::nullopt});
    for (const MicrophoneDeviceOption& option : snapshot.inputDevices)
        items.push_back({Kind::choice, option.name, option.uid == snapshot.inputDeviceUID, true, option.uid});
    // A chosen device that is missing from the list gets a checked, disabled entry after the
    // devices, with no uid. No listed entry is checked in that case.
    if (MicrophoneStatus::selectedDeviceMissing(snapshot))
        items.push_back({Kind::choice, snapshot.inputDeviceName + u"（未接続）"_s, true, false, std::nullopt});
    return items;
}

QString spokenLevel(const MicrophoneStatusSnapshot& snapshot)
{
    if (snapshot.phase != VoicePhase::recording)
        return QStringLiteral("録音していません");
    // Truncated, 0…100.
    return QString::number(int(MicrophoneStatus::level(snapshot) * 100)) + u"パーセント"_s;
}

} // namespace

MicrophoneStatusPresentation MicrophoneStatusPresentation::of(const MicrophoneStatusSnapshot& snapshot, bool compact)
{
    const bool recording = snapshot.phase == VoicePhase::recording;
    const bool idle = snapshot.phase == VoicePhase::idle;

    MicrophoneStatusPresentation shown;
    shown.deviceNameText = MicrophoneStatus::deviceNameText(MicrophoneStatus::shownDevice(snapshot));
    // The compact form shows the generic "マイク" except while recording, when the live device's name
    // matters.
    shown.headerText = compact && !recording ? QStringLiteral("マイク") : shown.deviceNameText;
    shown.showsMenu = !recording;
    // The menu shows in every phase except recording, but it is usable only when idle.
    shown.menuEnabled = idle;
    shown.choiceLabel = MicrophoneStatus::choiceLabel(snapshot);
    shown.menuItems = menuItemsOf(snapshot);

    // While recording, both notes stay empty, so the switch option below never appears then
    // either.
    if (!recording) {
        shown.missingNote = snapshot.missingMicrophoneNote;
        shown.bluetoothWarning = MicrophoneStatus::bluetoothWarningText(snapshot);
    }
    // The switch needs three things: a Bluetooth warning, a known built-in option, and that option
    // not already being the choice.
    if (!shown.bluetoothWarning.isEmpty() && snapshot.builtInMicrophoneOption
        && snapshot.builtInMicrophoneOption->uid != snapshot.inputDeviceUID) {
        shown.switchOption = snapshot.builtInMicrophoneOption;
        shown.switchTitle = snapshot.builtInMicrophoneOption->name + u"に切り替え"_s;
        shown.switchEnabled = idle;
    }
    shown.showsQuietNote = idle && snapshot.inputWasQuiet;

    // The compact form shows the level row only while recording; the full form always shows it.
    shown.showsLevelRow = recording || !compact;
    shown.level = MicrophoneStatus::level(snapshot);
    shown.levelAccessibilityValue = spokenLevel(snapshot);
    shown.inputStateText = MicrophoneStatus::inputStateText(snapshot);
    shown.hasProblem = MicrophoneStatus::hasProblem(snapshot);
    return shown;
}

} // namespace parlo::ui
