/*
 * Checks how MicrophoneInput::describeDevice names input devices read through a
 * FakeMicrophoneReader. Plain devices keep their own name, aggregates join their members' names
 * with " + ", and sub-devices take the name of the device whose uid they carry. Each test fills
 * one reader with ids and then compares the described result case by case. The cases cover blank
 * names, repeated members, cycles, unreadable compositions, unknown ids, deep nesting cut off by a
 * budget, and a device that is present but not alive.
 */
#include "support/QtPrinters.h"

#include "audio/MicrophoneInput.h"
#include "platform/fakes/FakeMicrophoneReader.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::AudioObjectClass::aggregateDevice;
using parlo::platform::AudioObjectClass::subDevice;
using parlo::platform::FakeMicrophoneReader;
using Device = FakeMicrophoneReader::Device;

namespace {

// Builds a device of the default object class. An input count of 0 makes an output-only device,
// which an aggregate leaves out of its joined name (case 20) but which keeps its own name when
// described directly (case 11).
Device plain(QString name, QString uid, quint32 inputs)
{
    Device device;
    device.name = std::move(name);
    device.uid = std::move(uid);
    device.inputChannels = inputs;
    return device;
}

// The uid is "agg-" plus the member count, so aggregates with equal counts share a uid; the
// compositions of 23, 24 and 25 refer to "agg-2" and "agg-1" by that rule. A member id whose uid
// is absent from the composition makes the whole aggregate unnamed (case 26).
Device aggregate(std::vector<quint32> members, std::vector<std::pair<QString, qint64>> composition)
{
    Device device;
    device.objectClass = aggregateDevice;
    device.name = QStringLiteral("Aggregate");
    device.uid = QStringLiteral("agg-") + QString::number(members.size());
    device.subDevices = std::move(members);
    device.composition = FakeMicrophoneReader::composition(composition);
    return device;
}

// Only the name field is compared here; the source passed in is fixed to systemDefault.
std::optional<QString> nameOf(const FakeMicrophoneReader& reader, quint32 id)
{
    return MicrophoneInput::describeDevice(id, MicrophoneDevice::Source::systemDefault, reader).name;
}

} // namespace

TEST(MicrophoneInput, NamesDevicesAndAggregates)
{
    FakeMicrophoneReader reader;
    reader.add(10, plain("USB Mic", "usb", 1));
    reader.add(11, plain("Headphones", "phones", 0));
    reader.add(12, plain("USB Mic", "usb-2", 2)); // same name, other device
    // A name made only of whitespace counts as blank and yields no name (case 13).
    reader.add(13, plain(" \n", "blank", 1));
    reader.add(20, aggregate({10, 11}, {{"usb", 1}, {"phones", 0}}));
    reader.add(21, aggregate({10, 10}, {{"usb", 1}}));
    reader.add(22, aggregate({10, 12}, {{"usb", 1}, {"usb-2", 2}}));
    reader.add(23, aggregate({20, 12}, {{"agg-2", 1}, {"usb-2", 2}}));
    reader.add(24, aggregate({25}, {{"agg-1", 1}}));
    reader.add(25, aggregate({24}, {{"agg-1", 1}})); // a cycle
    reader.add(26, aggregate({10, 14}, {{"usb", 1}})); // 14 is not in the composition
    // A sub-device with no name of its own; its uid "usb-2" matches device 12, so it is described
    // as "USB Mic" (case 30).
    Device sub;
    sub.objectClass = subDevice;
    sub.uid = QStringLiteral("usb-2");
    reader.add(30, sub);
    reader.add(31, aggregate({30}, {{"usb-2", 1}}));

    // Naming goes by device id, not by name: 22 holds two distinct devices both called "USB Mic"
    // and lists both, while 21 repeats one id and names it once.
    const std::pair<quint32, std::optional<QString>> cases[] = {
        {10, "USB Mic"},
        {11, "Headphones"}, // 0 inputs described directly: keeps its own name
        {13, std::nullopt}, // blank name
        {20, "USB Mic"}, // the output device lends no name
        {21, "USB Mic"}, // listed twice, named once
        {22, "USB Mic + USB Mic"}, // two devices with one name
        {23, "USB Mic + USB Mic"}, // nested aggregate
        {24, std::nullopt}, // cycle
        {26, std::nullopt}, // unreadable composition: no partial name
        {30, "USB Mic"}, // sub-device resolved through its uid
        {99, std::nullopt},
    };
    // SCOPED_TRACE tags any failure with the id being checked.
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(nameOf(reader, id), expected);
    }
}

// Device 100 heads a chain of 70 aggregates ending at microphone 1000. From 100 no name comes
// back, while from 140 only 30 links remain and "Mic" resolves, so the depth budget lies between
// 30 and 70.
TEST(MicrophoneInput, BudgetEndsDeepNesting)
{
    FakeMicrophoneReader reader;
    reader.add(1000, plain("Mic", "mic", 1));
    // A chain of 70 aggregates, each holding the next.
    for (quint32 i = 0; i < 70; ++i) {
        // Link i points at id 101 + i, except the last one (i = 69, id 169), which points at the
        // real microphone 1000 and names its uid "mic".
        const quint32 next = i == 69 ? 1000 : 101 + i;
        const QString nextUID = i == 69 ? QStringLiteral("mic") : QStringLiteral("chain-") + QString::number(next);
        Device device = aggregate({next}, {{nextUID, 1}});
        // Replaces the "agg-1" uid that aggregate() assigns, so each link's uid matches the
        // nextUID its predecessor lists and every composition stays readable.
        device.uid = QStringLiteral("chain-") + QString::number(100 + i);
        reader.add(100 + i, device);
    }
    EXPECT_EQ(nameOf(reader, 100), std::nullopt);
    EXPECT_EQ(nameOf(reader, 140), "Mic"); // 30 deep: within the budget
}

// A nullopt id leaves every field empty except the source. Id 0 also reports isConnected false.
// Device 5, which is not alive, is still described with its name and transport but as not
// connected.
TEST(MicrophoneInput, DescribesAbsentAndMissingDevices)
{
    FakeMicrophoneReader reader;
    Device device = plain("Mic", "mic", 1);
    device.transport = platform::fourCharacterCode("blue");
    device.isAlive = 0;
    reader.add(5, device);
    using Source = MicrophoneDevice::Source;
    EXPECT_EQ(MicrophoneInput::describeDevice(std::nullopt, Source::recording, reader),
              (MicrophoneDevice {std::nullopt, std::nullopt, std::nullopt, Source::recording, std::nullopt}));
    EXPECT_EQ(MicrophoneInput::describeDevice(0, Source::systemDefault, reader),
              (MicrophoneDevice {std::nullopt, std::nullopt, false, Source::systemDefault, std::nullopt}));
    EXPECT_EQ(MicrophoneInput::describeDevice(5, Source::systemDefault, reader),
              (MicrophoneDevice {5, "Mic", false, Source::systemDefault, platform::fourCharacterCode("blue")}));
    // An unknown uid maps to no device.
    EXPECT_EQ(reader.deviceForUID("gone"), std::nullopt);
}
