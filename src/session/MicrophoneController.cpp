/*
 * Keeps the model's view of microphones current. startPolling refreshes once, then again every two
 * seconds while the model lives. Each refresh copies the default device, the device list and the
 * resolved chosen device into the model, and while idle turns a lost, reconnected or changed
 * device into a change note and status line. selectInputDevice stores a choice and says which
 * microphone will record. noteSessionStart and noteUnopenedDevice build each take's fallback note,
 * and key names where a microphone's boost gain is stored.
 */
#include "session/MicrophoneController.h"

#include "core/Sleep.h"
#include "session/AppModel.h"
#include "session/MicrophoneDevices.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"


#include <utility>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

constexpr core::Duration microphonePollInterval = core::seconds(2.0);

// A device's name when it has a non-empty one.
std::optional<QString> knownName(const std::optional<QString>& name)
{
    // An empty name counts as unknown, so callers' value_or fallbacks apply to it as well.
    if (name && !name->isEmpty())
        return name;
    return std::nullopt;
}

} // namespace

MicrophoneController::MicrophoneController(AppModel& model, RunIdentity& run, SettingsPersistence& settings)
    : model_(model)
    , run_(run)
    , settings_(settings)
{
}

MicrophoneController::~MicrophoneController()
{
    // The poll task holds a raw pointer to this controller, so it is cancelled here, before the
    // controller goes.
    pollTimer_.cancel();
}

void MicrophoneController::startPolling()
{
    // Refreshing at once fills the model before the first tick; this first call also sets
    // hasRefreshed_, so a chosen device found now is never announced as connected.
    refresh();
    // The controller lives as long as the model.
    pollTimer_ = core::spawn([lifetime = run_.lifetime(), controller = this](core::CancelToken token) -> QCoro::Task<void> {
        while (co_await core::sleepFor(microphonePollInterval, token)) {
            // The loop ends when the sleep reports false or when the model is gone, because then
            // apply returns false instead of running refresh.
            if (!lifetime.apply([&] { controller->refresh(); }))
                co_return;
        }
    });
}

void MicrophoneController::refresh()
{
    AppModel& m = model_;
    // These three are read before the model is updated, so the checks below compare against the
    // previous refresh; refreshedBefore is false only on the very first call.
    const std::optional<QString> oldDefaultName = knownName(m.defaultMicrophone.get().name);
    const bool wasResolved = m.preferredMicrophone.get().has_value();
    const bool refreshedBefore = std::exchange(hasRefreshed_, true);

    // Each model value is set only when it differs from what the model holds.
    if (const MicrophoneDevice device = m.desktop.readDefaultMicrophone(); device != m.defaultMicrophone.get())
        m.defaultMicrophone.set(device);
    if (const QList<MicrophoneDeviceOption> devices = m.desktop.readInputDevices(); devices != m.inputDevices.get())
        m.inputDevices.set(devices);
    const std::optional<MicrophoneDevice> resolved =
        m.inputDeviceUID.get().isEmpty() ? std::nullopt : m.desktop.resolvePreferredMicrophone(m.inputDeviceUID.get());
    if (resolved != m.preferredMicrophone.get())
        m.preferredMicrophone.set(resolved);

    // A change during a session is reported at the first tick after it.
    if (m.phase.get() != VoicePhase::idle)
        return;
    const std::optional<QString> defaultName = knownName(m.defaultMicrophone.get().name);
    QString note;
    QString next;
    // With a chosen device: it resolved last time and not now means missing; it was missing, now
    // resolves with a name, and this is not the first refresh means connected. Without one, a
    // change between two known default names is reported, such as from A to B.
    if (!m.inputDeviceUID.get().isEmpty()) {
        if (wasResolved && !resolved) {
            note = u"選択したマイク「"_s + m.inputDeviceName.get() + u"」が見つかりません。"_s;
            next = SessionTexts::defaultUntilConnected(defaultName.value_or(u"不明"_s));
        } else if (!wasResolved && refreshedBefore && resolved && resolved->name) {
            // A device present at launch is not news.
            note = u"選択したマイク「"_s + *resolved->name + u"」が接続されました。"_s;
            next = u"次の録音からこのマイクを使います。"_s;
        }
    } else if (oldDefaultName && defaultName && *oldDefaultName != *defaultName) {
        note = u"既定のマイクが「"_s + *oldDefaultName + u"」から「"_s + *defaultName + u"」に変わりました。"_s;
        next = u"録音前にご確認ください。"_s;
    }
    // No change leaves the note and the status as they were.
    if (note.isEmpty())
        return;
    m.microphoneChangeNote.set(note);
    run_.current().setStatus(note + next);
}

void MicrophoneController::selectInputDevice(const QString& uid)
{
    AppModel& m = model_;
    // Ignored during a session, and when the same device is chosen again, so neither the settings
    // nor the status are rewritten.
    if (m.phase.get() != VoicePhase::idle || uid == m.inputDeviceUID.get())
        return;
    QString name;
    // The listed option's name is the first guess; the resolved device's own name replaces it when
    // it has one.
    for (const MicrophoneDeviceOption& option : m.inputDevices.get()) {
        if (option.uid == uid) {
            name = option.name;
            break;
        }
    }
    m.inputDeviceUID.set(uid);
    // An empty uid means the system default: no preferred device and no stored name.
    if (uid.isEmpty()) {
        m.preferredMicrophone.set(std::nullopt);
        name.clear();
    } else {
        m.preferredMicrophone.set(m.desktop.resolvePreferredMicrophone(uid));
        if (m.preferredMicrophone.get() && m.preferredMicrophone.get()->name)
            name = *m.preferredMicrophone.get()->name;
    }
    m.inputDeviceName.set(name);
    // The name is persisted with the uid, so missingNote can still name a device that is not
    // connected.
    settings_.store(SettingsKeys::inputDeviceUID, uid);
    settings_.store(SettingsKeys::inputDeviceName, name);
    // A new choice replaces any pending change note.
    m.microphoneChangeNote.set({});
    if (uid.isEmpty()) {
        run_.current().setStatus(SessionTexts::recordsWithDefault(knownName(m.defaultMicrophone.get().name).value_or(u"不明"_s)));
    } else if (m.preferredMicrophone.get() && m.preferredMicrophone.get()->name) {
        run_.current().setStatus(SessionTexts::recordsWithChosen(name));
    } else {
        run_.current().setStatus(missingNote());
    }
}

QString MicrophoneController::missingNote() const
{
    // Only a chosen device that does not resolve yields a note; the default, or a resolved choice,
    // yields none.
    if (model_.inputDeviceUID.get().isEmpty() || model_.preferredMicrophone.get())
        return {};
    return SessionTexts::missingUsesDefault(model_.inputDeviceName.get());
}

QString MicrophoneController::activeName() const
{
    const QString fallback = u"マイク"_s;
    // While recording, the device of the latest reading wins; then the chosen device's name; then
    // the default's known name; else the generic word.
    if (model_.phase.get() == VoicePhase::recording && model_.microphoneReading.get()) {
        if (const auto name = knownName(model_.microphoneReading.get()->device.name))
            return *name;
    }
    if (const auto& preferred = model_.preferredMicrophone.get())
        return preferred->name.value_or(fallback);
    return knownName(model_.defaultMicrophone.get().name).value_or(fallback);
}

QString MicrophoneController::key() const
{
    // The same key is read for a take's starting gain and used to store the gain a take needed.
    return MicrophoneDevices::microphoneBoostKey(model_.inputDeviceUID.get(), model_.defaultMicrophone.get());
}

void MicrophoneController::noteSessionStart()
{
    // Reset at every session start, so a previous take's note never carries over; it is set only
    // when a chosen device does not resolve.
    fallbackNote_ = !model_.inputDeviceUID.get().isEmpty() && !model_.preferredMicrophone.get()
        ? SessionTexts::recordedWithDefaultMissing(model_.inputDeviceName.get())
        : QString();
}

void MicrophoneController::noteUnopenedDevice()
{
    // Appended to whatever noteSessionStart set for this take.
    fallbackNote_ += SessionTexts::recordedWithDefaultUnopened(model_.inputDeviceName.get());
}

} // namespace parlo
