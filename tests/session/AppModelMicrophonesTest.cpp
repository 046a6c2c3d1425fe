/*
 * Tests how the model chooses microphones and announces changes to them, and how devices are
 * listed. The fixture's `presentMicrophones`, `systemMicrophone` and `microphones` are the devices
 * the model sees. `after(core::seconds(2))` advances time past the next poll, so the model picks
 * up any change. `build(true)` makes the first refresh happen at launch, and the last test calls
 * MicrophoneDevices directly against a FakeMicrophoneReader.
 */
#include "SessionFixture.h"

#include "platform/fakes/FakeMicrophoneReader.h"
#include "session/MicrophoneDevices.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::platform::FakeMicrophoneReader;

namespace {

struct Microphones : test::SessionFixture, ::testing::Test {
    const MicrophoneDevice usb{.id = 21, .name = u"USB Mic"_s, .isConnected = true,
                               .source = MicrophoneDevice::Source::systemDefault};
    // The option's UID "usb-21" is the key under which `usb` is present, and both carry id 21.
    const MicrophoneDeviceOption usbOption{21, u"usb-21"_s, u"USB Mic"_s, std::nullopt};
};

TEST_F(Microphones, APinnedMicrophoneGoingAndComingBackIsAnnounced)
{
    defaults.set("inputDeviceUID", "usb-21");
    defaults.set("inputDeviceName", "USB Mic");
    presentMicrophones.insert(u"usb-21"_s, usb);
    // A pinned microphone that is present at launch gives no note.
    AppModel& model = build(true); // the first refresh: present at launch is not news
    EXPECT_EQ(model.preferredMicrophone.get(), usb);
    EXPECT_EQ(model.microphoneChangeNote.get(), QString());

    presentMicrophones.clear();
    after(core::seconds(2));
    // When the pinned device goes away, the model notes it, sets the status and falls back to the
    // system default, which is "内蔵マイク" here.
    EXPECT_EQ(model.microphoneChangeNote.get(), u"選択したマイク「USB Mic」が見つかりません。"_s);
    EXPECT_EQ(model.status.get(), u"選択したマイク「USB Mic」が見つかりません。接続されるまでシステムの既定マイク（内蔵マイク）で録音します。"_s);
    EXPECT_EQ(model.missingMicrophoneNote(), u"選択したマイク「USB Mic」が見つからないため、システムの既定マイクを使います。"_s);
    EXPECT_EQ(model.activeMicrophoneName(), u"内蔵マイク"_s);

    presentMicrophones.insert(u"usb-21"_s, usb);
    after(core::seconds(2));
    // When it returns, the status says it is used from the next take, and it becomes the active
    // microphone.
    EXPECT_EQ(model.status.get(), u"選択したマイク「USB Mic」が接続されました。次の録音からこのマイクを使います。"_s);
    EXPECT_EQ(model.activeMicrophoneName(), u"USB Mic"_s);

    // During a session the lists follow, the notes wait.
    ASSERT_TRUE(enter(VoicePhase::recording));
    // Recorded at the start of the take, so the test can show the removal below does not change
    // the note.
    const QString noteOfTheSession = model.microphoneChangeNote.get(); // a take starts without one
    presentMicrophones.clear();
    after(core::seconds(2));
    EXPECT_FALSE(model.preferredMicrophone.get());
    EXPECT_EQ(model.microphoneChangeNote.get(), noteOfTheSession);
}

TEST_F(Microphones, APinnedMicrophoneAbsentAtLaunchIsAnnouncedWhenPluggedIn)
{
    defaults.set("inputDeviceUID", "usb-21");
    defaults.set("inputDeviceName", "USB Mic");
    AppModel& model = build(true);
    EXPECT_EQ(model.microphoneChangeNote.get(), QString());
    presentMicrophones.insert(u"usb-21"_s, usb);
    // A pinned device that was absent at launch is announced once a poll finds it.
    after(core::seconds(2)); // the next poll
    EXPECT_EQ(model.microphoneChangeNote.get(), u"選択したマイク「USB Mic」が接続されました。"_s);
}

TEST_F(Microphones, ANewDefaultMicrophoneIsNotedAndHasItsOwnBoostKey)
{
    AppModel& model = build(true);
    // Without a pinned UID, the boost key is "default:" followed by the default microphone's name,
    // so each default device keeps its own key.
    EXPECT_EQ(MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get()), u"default:内蔵マイク"_s);
    systemMicrophone = usb;
    after(core::seconds(2)); // the next poll
    EXPECT_EQ(model.microphoneChangeNote.get(), u"既定のマイクが「内蔵マイク」から「USB Mic」に変わりました。"_s);
    EXPECT_EQ(model.status.get(), u"既定のマイクが「内蔵マイク」から「USB Mic」に変わりました。録音前にご確認ください。"_s);
    EXPECT_EQ(MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get()), u"default:USB Mic"_s);
}

TEST_F(Microphones, ChoosingAMicrophone)
{
    microphones = {usbOption};
    presentMicrophones.insert(u"usb-21"_s, usb);
    AppModel& model = build(true); // the microphones are listed at once

    model.selectInputDevice(u"usb-21"_s);
    // Choosing a device saves both its UID and its name, and while it is pinned the boost key is
    // the UID itself.
    EXPECT_EQ(model.inputDeviceName.get(), u"USB Mic"_s);
    EXPECT_EQ(defaults.object("inputDeviceUID"), platform::SettingValue("usb-21"));
    EXPECT_EQ(defaults.object("inputDeviceName"), platform::SettingValue("USB Mic"));
    EXPECT_EQ(model.status.get(), u"「USB Mic」で録音します。システムの既定マイクが変わっても、このマイクを使います。"_s);
    EXPECT_EQ(MicrophoneDevices::microphoneBoostKey(model.inputDeviceUID.get(), model.defaultMicrophone.get()), u"usb-21"_s);

    // The same device again, or any device while busy, changes nothing at all.
    model.showShellNotice(u"そのまま"_s);
    defaults.clearWrites();
    // Choosing the same UID again writes nothing and leaves the status as it was.
    model.selectInputDevice(u"usb-21"_s);
    EXPECT_EQ(model.status.get(), u"そのまま"_s);
    EXPECT_TRUE(defaults.writes().empty());
    ASSERT_TRUE(enter(VoicePhase::recording));
    model.showShellNotice(u"そのまま"_s);
    defaults.clearWrites();
    // While recording, any choice is ignored, even a switch to the default.
    model.selectInputDevice(QString());
    EXPECT_EQ(model.status.get(), u"そのまま"_s);
    EXPECT_TRUE(defaults.writes().empty());

    ASSERT_TRUE(enter(VoicePhase::idle));
    // An empty UID means the system default: nothing is pinned and the status names the default.
    model.selectInputDevice(QString());
    EXPECT_FALSE(model.preferredMicrophone.get());
    EXPECT_EQ(model.status.get(), u"システムの既定マイク（内蔵マイク）で録音します。"_s);

    model.selectInputDevice(u"gone-5"_s); // not present: the missing note
    // An unknown UID has no name to show, so the missing-device message quotes an empty name.
    EXPECT_EQ(model.status.get(), u"選択したマイク「」が見つからないため、システムの既定マイクを使います。"_s);
}

TEST_F(Microphones, ListingSkipsAggregatesDeadDevicesAndRepeatsAndSortsByName)
{
    FakeMicrophoneReader reader;
    const auto device = [](const char* uid, const char* name, quint32 channels = 1) {
        FakeMicrophoneReader::Device entry;
        entry.uid = QString::fromUtf8(uid);
        entry.name = QString::fromUtf8(name);
        entry.inputChannels = channels;
        return entry;
    };
    // The leading and trailing whitespace of " Mic 10 \n" is trimmed in the listing.
    reader.add(1, device("mic-b", " Mic 10 \n"));
    reader.add(2, device("mic-a", "Mic 9"));
    // Devices whose UID has the aggregate prefix are skipped and cannot be resolved.
    reader.add(3, device("CADefaultDeviceAggregate-1", "集約"));
    // A second device with UID "mic-a" is dropped, so "Mic 9" under id 2 remains.
    reader.add(4, device("mic-a", "同じ装置"));
    // Zero input channels marks an output-only device, which is not listed.
    reader.add(5, device("speaker", "スピーカー", 0));
    auto dead = device("mic-dead", "外した装置");
    dead.isAlive = 0;
    reader.add(6, dead);
    auto unknown = device("mic-c", "生死不明");
    unknown.isAlive = std::nullopt; // a failed read counts as alive
    reader.add(7, unknown);
    // A name that is only blanks keeps the device out of the listing.
    reader.add(8, device("mic-unnamed", "  "));

    QStringList listed;
    for (const MicrophoneDeviceOption& option : MicrophoneDevices::listInputDevices(reader))
        listed << option.uid + u'=' + option.name;
    // The sort compares numbers by value, so "Mic 9" comes before "Mic 10".
    EXPECT_EQ(listed, (QStringList{u"mic-a=Mic 9"_s, u"mic-b=Mic 10"_s, u"mic-c=生死不明"_s}));

    EXPECT_TRUE(MicrophoneDevices::resolveMicrophoneByUID(u"mic-a"_s, reader));
    EXPECT_FALSE(MicrophoneDevices::resolveMicrophoneByUID(u"mic-dead"_s, reader));
    EXPECT_FALSE(MicrophoneDevices::resolveMicrophoneByUID(u"CADefaultDeviceAggregate-1"_s, reader));
    EXPECT_FALSE(MicrophoneDevices::resolveMicrophoneByUID(u"missing"_s, reader));
    // Default input id 2 resolves to the device named "Mic 9".
    reader.setDefaultInput(2);
    EXPECT_EQ(MicrophoneDevices::readDefaultMicrophone(reader).name, u"Mic 9"_s);
}

} // namespace
