/*
 * Checks how a microphone status snapshot becomes what the panel shows, through the pure
 * `MicrophoneStatusPresentation::of` and `MicrophoneStatus` helpers and then through a live
 * `MicrophoneStatusView`. The helpers at the top build a fixed idle snapshot, with a built-in
 * default and two listed inputs, and a recording variant of it, and each case changes one field to
 * pin one rule. The rules covered are the menu and header, the live level and state text, and the
 * Bluetooth warning with its switch offer. The view cases drive its level timer through a reading
 * source and check that menu and switch choices leave only as `inputDeviceSelected` signals.
 */
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "ui/panels/MicrophoneStatusView.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

using State = MicrophoneReading::State;
using Kind = MicrophoneMenuItem::Kind;

// Connected defaults to true, so a plain call gives a connected device, and the transport stays
// empty unless given.
MicrophoneDevice device(const QString& name, std::optional<quint32> transport = std::nullopt,
                        std::optional<bool> connected = true)
{
    MicrophoneDevice d;
    d.name = name;
    d.transport = transport;
    d.isConnected = connected;
    return d;
}

// Fields go in aggregate order: id, uid, name, transport.
MicrophoneDeviceOption option(quint32 id, const QString& uid, const QString& name,
                              std::optional<quint32> transport = std::nullopt)
{
    return {id, uid, name, transport};
}

// The level is stored as given, with no clamping, so cases can feed out-of-range values such as
// 1.4 or NaN and see what the presentation makes of them.
MicrophoneReading reading(const QString& deviceName, double level, State state)
{
    MicrophoneReading r;
    r.device = device(deviceName);
    r.level = level;
    r.state = state;
    return r;
}

// No inputDeviceUID is set, so the snapshot follows the system default; the phase keeps its
// default value, which the cases treat as idle.
MicrophoneStatusSnapshot idle()
{
    MicrophoneStatusSnapshot s;
    s.defaultMicrophone = device(u"内蔵マイク"_s, MicrophoneTransport::builtIn);
    s.inputDevices = {option(1, u"builtin"_s, u"内蔵マイク"_s, MicrophoneTransport::builtIn),
        option(2, u"usb"_s, u"USB マイク"_s)};
    // The built-in option is a copy of the first list entry, so its uid "builtin" is the same one
    // the menu and the switch offer use.
    s.builtInMicrophoneOption = s.inputDevices[0];
    return s;
}

// Builds on idle so the menu and default stay the same; a nullopt reading stands for a recording
// that has no reading yet.
MicrophoneStatusSnapshot recording(std::optional<MicrophoneReading> r)
{
    MicrophoneStatusSnapshot s = idle();
    s.phase = VoicePhase::recording;
    s.microphoneReading = std::move(r);
    return s;
}

const QString bluetoothWarning = u"Bluetooth イヤホンのマイクは電話品質（16kHz）になり、認識が落ちやすくなります。"
                                 "イヤホンは聞く側だけに使い、マイクはコンピューター内蔵などをおすすめします。"_s;

TEST(MicrophoneStatus, HeaderAndMenuFollowTheChoice)
{
    // Compact and idle, following the system default.
    MicrophoneStatusPresentation shown = MicrophoneStatusPresentation::of(idle(), true);
    EXPECT_EQ(shown.headerText, u"マイク"_s);
    EXPECT_EQ(shown.deviceNameText, u"内蔵マイク"_s);
    EXPECT_EQ(shown.choiceLabel, u"システムの既定（内蔵マイク）"_s);
    EXPECT_TRUE(shown.showsMenu && shown.menuEnabled);
    EXPECT_FALSE(shown.showsLevelRow);
    // The default entry carries an empty uid while the separator has none, so the two stay
    // distinct when compared; the listed devices follow the separator in list order.
    const std::vector<MicrophoneMenuItem> items{
        {Kind::choice, u"システムの既定（内蔵マイク）"_s, true, true, u""_s},
        {Kind::separator, {}, false, true, std::nullopt},
        {Kind::choice, u"内蔵マイク"_s, false, true, u"builtin"_s},
        {Kind::choice, u"USB マイク"_s, false, true, u"usb"_s},
    };
    EXPECT_EQ(shown.menuItems, items);

    // The full form names the device and shows an empty level row while idle.
    shown = MicrophoneStatusPresentation::of(idle(), false);
    EXPECT_EQ(shown.headerText, u"内蔵マイク"_s);
    EXPECT_TRUE(shown.showsLevelRow);
    EXPECT_EQ(shown.level, 0);
    EXPECT_EQ(shown.inputStateText, u"録音すると入力レベルを表示します"_s);
    EXPECT_EQ(shown.levelAccessibilityValue, u"録音していません"_s);

    // The chosen device was unplugged.
    MicrophoneStatusSnapshot unplugged = idle();
    // "headset" matches no listed uid, so the choice counts as missing: the label gains the
    // not-connected suffix, the default entry is unchecked, and an extra entry with no uid is
    // appended at the end.
    unplugged.inputDeviceUID = u"headset"_s;
    unplugged.inputDeviceName = u"ヘッドセット"_s;
    unplugged.missingMicrophoneNote = u"選択したマイク「ヘッドセット」が見つからないため、システムの既定マイクを使います。"_s;
    shown = MicrophoneStatusPresentation::of(unplugged, true);
    EXPECT_EQ(shown.choiceLabel, u"ヘッドセット（未接続）"_s);
    EXPECT_EQ(shown.menuItems.front().checked, false);
    EXPECT_EQ(shown.menuItems.back(), (MicrophoneMenuItem{Kind::choice, u"ヘッドセット（未接続）"_s, true, false, std::nullopt}));
    EXPECT_EQ(shown.missingNote, unplugged.missingMicrophoneNote);
    // With the list emptied, selectedDeviceMissing still reports true for the same uid.
    unplugged.inputDevices.clear(); // an empty list counts as missing too
    EXPECT_TRUE(MicrophoneStatus::selectedDeviceMissing(unplugged));

    // A chosen device that is listed: checked, no missing entry.
    MicrophoneStatusSnapshot chosen = idle();
    chosen.inputDeviceUID = u"usb"_s;
    chosen.inputDeviceName = u"USB マイク"_s;
    shown = MicrophoneStatusPresentation::of(chosen, true);
    EXPECT_EQ(shown.choiceLabel, u"USB マイク"_s);
    EXPECT_EQ(shown.menuItems.size(), 4u);
    EXPECT_TRUE(shown.menuItems[3].checked);

    // Default device without a name.
    MicrophoneStatusSnapshot unnamed = idle();
    // With no default name, the label drops its parenthesised part and the full header falls back
    // to a fixed cannot-get-name text.
    unnamed.defaultMicrophone.name.reset();
    shown = MicrophoneStatusPresentation::of(unnamed, false);
    EXPECT_EQ(shown.choiceLabel, u"システムの既定"_s);
    EXPECT_EQ(shown.headerText, u"名前を取得できません"_s);

    // A disconnected device outside a recording: named so and flagged.
    MicrophoneStatusSnapshot disconnected = idle();
    // Outside a recording, a disconnected default changes the header but keeps the idle hint as
    // input text, and it still sets hasProblem.
    disconnected.defaultMicrophone.isConnected = false;
    shown = MicrophoneStatusPresentation::of(disconnected, false);
    EXPECT_EQ(shown.headerText, u"接続されていません"_s);
    EXPECT_EQ(shown.inputStateText, u"録音すると入力レベルを表示します"_s);
    EXPECT_TRUE(shown.hasProblem);
}

TEST(MicrophoneStatus, RecordingShowsTheLiveReading)
{
    // The level 1.4 is clamped to 1.0, which reads as 100 percent; the compact form hides the menu
    // while recording, and the missing and quiet notes stay hidden even though both are set.
    MicrophoneStatusSnapshot s = recording(reading(u"AirPods"_s, 1.4, State::receiving));
    s.inputWasQuiet = true;
    s.missingMicrophoneNote = u"note"_s;
    MicrophoneStatusPresentation shown = MicrophoneStatusPresentation::of(s, true);
    EXPECT_EQ(shown.headerText, u"AirPods"_s);
    EXPECT_FALSE(shown.showsMenu);
    EXPECT_TRUE(shown.showsLevelRow);
    EXPECT_EQ(shown.level, 1.0);
    EXPECT_EQ(shown.levelAccessibilityValue, u"100パーセント"_s);
    EXPECT_TRUE(shown.missingNote.isEmpty());
    EXPECT_FALSE(shown.showsQuietNote);

    // A NaN level gives 0 rather than passing through.
    EXPECT_EQ(MicrophoneStatus::level(recording(reading(u"m"_s, std::nan(""), State::receiving))), 0);
    // 0.379 reads as 37 percent, not 38, so the percentage is truncated: 37.9 becomes 37.
    EXPECT_EQ(MicrophoneStatusPresentation::of(recording(reading(u"m"_s, 0.379, State::receiving)), true)
                  .levelAccessibilityValue,
        u"37パーセント"_s);

    // No reading and the waiting state share one text; only interrupted and noData count as
    // problems.
    struct Case {
        std::optional<State> state; // none: no reading yet
        const char16_t* text;
        bool problem;
    };
    const Case cases[] = {
        {std::nullopt, u"マイクからの入力を待っています…", false},
        {State::waiting, u"マイクからの入力を待っています…", false},
        {State::receiving, u"音が届いています", false},
        {State::silent, u"音が小さいか、無音です", false},
        {State::interrupted, u"マイクの音声が途切れています", true},
        {State::noData, u"音声データが届いていません", true},
    };
    for (const Case& c : cases) {
        // A reading at level 0.5 is attached only when the case names a state, so the first row
        // checks the snapshot with no reading at all.
        const MicrophoneStatusSnapshot snapshot
            = recording(c.state ? std::optional(reading(u"m"_s, 0.5, *c.state)) : std::nullopt);
        EXPECT_EQ(MicrophoneStatus::inputStateText(snapshot), QString::fromUtf16(c.text));
        EXPECT_EQ(MicrophoneStatus::hasProblem(snapshot), c.problem);
    }
}

TEST(MicrophoneStatus, BluetoothWarningFollowsTheChosenDevice)
{
    // A Bluetooth LE default while following the default, with a built-in microphone.
    MicrophoneStatusSnapshot s = idle();
    // The default is a Bluetooth LE device and no uid is chosen, so the warning shows and the
    // switch targets builtInMicrophoneOption, with its title built from that option's name.
    s.defaultMicrophone = device(u"AirPods"_s, MicrophoneTransport::bluetoothLE);
    MicrophoneStatusPresentation shown = MicrophoneStatusPresentation::of(s, true);
    EXPECT_EQ(shown.bluetoothWarning, bluetoothWarning);
    ASSERT_TRUE(shown.switchOption);
    EXPECT_EQ(shown.switchOption->uid, u"builtin"_s);
    EXPECT_EQ(shown.switchTitle, u"内蔵マイクに切り替え"_s);
    EXPECT_TRUE(shown.switchEnabled);

    // During finishing the warning and offer remain but the switch is disabled; the phase is put
    // back to idle because the copies below start from s.
    s.phase = VoicePhase::finishing; // shown, but the switch waits for idle
    EXPECT_FALSE(MicrophoneStatusPresentation::of(s, true).switchEnabled);
    s.phase = VoicePhase::idle;

    MicrophoneStatusSnapshot noBuiltIn = s;
    // Without a built-in option the warning still shows, but there is nothing to offer a switch
    // to.
    noBuiltIn.builtInMicrophoneOption.reset();
    shown = MicrophoneStatusPresentation::of(noBuiltIn, true);
    EXPECT_EQ(shown.bluetoothWarning, bluetoothWarning);
    EXPECT_FALSE(shown.switchOption);

    // The built-in microphone is chosen while the default is a Bluetooth headset.
    MicrophoneStatusSnapshot builtInChosen = s;
    builtInChosen.inputDeviceUID = u"builtin"_s;
    builtInChosen.preferredMicrophone = device(u"内蔵マイク"_s, MicrophoneTransport::builtIn);
    shown = MicrophoneStatusPresentation::of(builtInChosen, true);
    EXPECT_TRUE(shown.bluetoothWarning.isEmpty());
    EXPECT_FALSE(shown.switchOption);

    // The quiet note waits for idle.
    MicrophoneStatusSnapshot quiet = idle();
    quiet.inputWasQuiet = true;
    EXPECT_TRUE(MicrophoneStatusPresentation::of(quiet, true).showsQuietNote);
    quiet.phase = VoicePhase::finishing;
    EXPECT_FALSE(MicrophoneStatusPresentation::of(quiet, true).showsQuietNote);
}

TEST(MicrophoneStatusView, LevelRowRefreshesFromItsTimerWhileRecording)
{
    // The source lambda captures latest by reference, so reassigning latest later changes what
    // every following timer tick reads.
    MicrophoneStatusView view(true);
    std::optional<MicrophoneReading> latest = reading(u"USB マイク"_s, 0.2, State::receiving);
    view.setReadingSource([&latest] { return latest; });
    view.setSnapshot(idle());
    // The level timer runs only while the phase is recording, and it ticks every 100.
    EXPECT_FALSE(view.levelTimer()->isActive());

    view.setSnapshot(recording(std::nullopt));
    EXPECT_TRUE(view.levelTimer()->isActive());
    EXPECT_EQ(view.levelTimer()->interval(), 100);
    EXPECT_EQ(view.presentation().inputStateText, u"マイクからの入力を待っています…"_s);
    // A snapshot without a reading leaves the bar at 0 until the first tick.
    EXPECT_EQ(view.levelBar()->level(), 0);

    // The timer's own ticks read the source: nothing here calls the refresh by hand.
    EXPECT_TRUE(test::runUntil([&] { return view.levelBar()->level() == 0.2; }, 5000));
    EXPECT_EQ(view.presentation().headerText, u"USB マイク"_s);
    EXPECT_EQ(view.presentation().inputStateText, u"音が届いています"_s);

    // An interrupted reading at level 0 flags the bar as a problem, and its accessible description
    // reads 0 percent.
    latest = reading(u"USB マイク"_s, 0, State::interrupted);
    EXPECT_TRUE(test::runUntil([&] { return view.levelBar()->hasProblem(); }, 5000));
    EXPECT_EQ(view.levelBar()->accessibleDescription(), u"0パーセント"_s);

    view.setSnapshot(idle());
    EXPECT_FALSE(view.levelTimer()->isActive());
    // Once back at idle, refreshLevel does not read the source, so the bar keeps 0.
    view.refreshLevel(); // a late tick outside a recording changes nothing
    EXPECT_EQ(view.levelBar()->level(), 0);
}

TEST(MicrophoneStatusView, ChoicesGoToTheOwner)
{
    // A classic Bluetooth default in the full form also brings up the switch button used below.
    MicrophoneStatusView view(false);
    MicrophoneStatusSnapshot s = idle();
    s.defaultMicrophone = device(u"AirPods"_s, MicrophoneTransport::bluetooth);
    view.setSnapshot(s);
    QSignalSpy selected(&view, &MicrophoneStatusView::inputDeviceSelected);

    // The menu holds four actions: the default, the separator and the two devices.
    const QList<QAction*> actions = view.deviceMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isChecked());
    // Index 3 is the USB device, and the signal carries its uid; the check mark moves only when
    // the owner sends a new snapshot.
    actions[3]->trigger();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), u"usb"_s);
    // Nothing changed in the model yet: the check stays on the default.
    EXPECT_FALSE(actions[3]->isChecked());

    ASSERT_TRUE(view.switchButton()->isVisibleTo(&view));
    // The switch button emits the same signal, carrying the built-in option's uid.
    view.switchButton()->click();
    EXPECT_EQ(selected.last()[0].toString(), u"builtin"_s);

    // During polishing both the menu button and the switch are disabled.
    s.phase = VoicePhase::polishing;
    view.setSnapshot(s);
    EXPECT_FALSE(view.menuButton()->isEnabled());
    EXPECT_FALSE(view.switchButton()->isEnabled());
}

} // namespace
