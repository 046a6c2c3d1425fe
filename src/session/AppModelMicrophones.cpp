#include "session/AppModel.h"

#include "platform/settings/SettingsStore.h"
#include "session/SessionTexts.h"

namespace parlo {

namespace {

// A device's name when it has a non-empty one.
std::optional<QString> knownName(const std::optional<QString>& name)
{
    if (name && !name->isEmpty())
        return name;
    return std::nullopt;
}

} // namespace

void AppModel::refreshMicrophones()
{
    const std::optional<QString> oldDefaultName = knownName(defaultMicrophone.get().name);
    const bool wasResolved = preferredMicrophone.get().has_value();
    const bool refreshedBefore = std::exchange(hasRefreshedMicrophones, true);

    if (const MicrophoneDevice device = desktop.readDefaultMicrophone(); device != defaultMicrophone.get())
        defaultMicrophone.set(device);
    if (const QList<MicrophoneDeviceOption> devices = desktop.readInputDevices(); devices != inputDevices.get())
        inputDevices.set(devices);
    const std::optional<MicrophoneDevice> resolved =
        inputDeviceUID.get().isEmpty() ? std::nullopt : desktop.resolvePreferredMicrophone(inputDeviceUID.get());
    if (resolved != preferredMicrophone.get())
        preferredMicrophone.set(resolved);

    // A change during a session is reported at the first tick after it.
    if (phase.get() != VoicePhase::idle)
        return;
    const std::optional<QString> defaultName = knownName(defaultMicrophone.get().name);
    QString note;
    QString next;
    if (!inputDeviceUID.get().isEmpty()) {
        if (wasResolved && !resolved) {
            note = u"選択したマイク「"_qs + inputDeviceName.get() + u"」が見つかりません。"_qs;
            next = SessionTexts::defaultUntilConnected(defaultName.value_or(u"不明"_qs));
        } else if (!wasResolved && refreshedBefore && resolved && resolved->name) {
            // A device present at launch is not news.
            note = u"選択したマイク「"_qs + *resolved->name + u"」が接続されました。"_qs;
            next = u"次の録音からこのマイクを使います。"_qs;
        }
    } else if (oldDefaultName && defaultName && *oldDefaultName != *defaultName) {
        note = u"既定のマイクが「"_qs + *oldDefaultName + u"」から「"_qs + *defaultName + u"」に変わりました。"_qs;
        next = u"録音前にご確認ください。"_qs;
    }
    if (note.isEmpty())
        return;
    microphoneChangeNote.set(note);
    status.set(note + next);
}

void AppModel::selectInputDevice(const QString& uid)
{
    if (phase.get() != VoicePhase::idle || uid == inputDeviceUID.get())
        return;
    QString name;
    for (const MicrophoneDeviceOption& option : inputDevices.get()) {
        if (option.uid == uid) {
            name = option.name;
            break;
        }
    }
    inputDeviceUID.set(uid);
    if (uid.isEmpty()) {
        preferredMicrophone.set(std::nullopt);
        name.clear();
    } else {
        preferredMicrophone.set(desktop.resolvePreferredMicrophone(uid));
        if (preferredMicrophone.get() && preferredMicrophone.get()->name)
            name = *preferredMicrophone.get()->name;
    }
    inputDeviceName.set(name);
    defaults_.set(SettingsKeys::inputDeviceUID, uid);
    defaults_.set(SettingsKeys::inputDeviceName, name);
    microphoneChangeNote.set({});
    if (uid.isEmpty()) {
        status.set(SessionTexts::recordsWithDefault(knownName(defaultMicrophone.get().name).value_or(u"不明"_qs)));
    } else if (preferredMicrophone.get() && preferredMicrophone.get()->name) {
        status.set(SessionTexts::recordsWithChosen(name));
    } else {
        status.set(missingMicrophoneNote());
    }
}

QString AppModel::missingMicrophoneNote() const
{
    if (inputDeviceUID.get().isEmpty() || preferredMicrophone.get())
        return {};
    return SessionTexts::missingUsesDefault(inputDeviceName.get());
}

QString AppModel::activeMicrophoneName() const
{
    const QString fallback = u"マイク"_qs;
    if (phase.get() == VoicePhase::recording && microphoneReading.get()) {
        if (const auto name = knownName(microphoneReading.get()->device.name))
            return *name;
    }
    if (const auto& preferred = preferredMicrophone.get())
        return preferred->name.value_or(fallback);
    return knownName(defaultMicrophone.get().name).value_or(fallback);
}

QString AppModel::microphoneKey() const
{
    if (!inputDeviceUID.get().isEmpty())
        return inputDeviceUID.get();
    return u"default:"_qs + defaultMicrophone.get().name.value_or(QString());
}

void AppModel::openSoundInputSettings()
{
    desktop.openSoundInputSettings();
}

} // namespace parlo
