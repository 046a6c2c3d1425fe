/*
 * Checks HotKey, TranslateHotKey and ReplyHotKey, which register over one FakeGlobalShortcuts
 * layer, along with the identifier counter and the ShortcutStatus texts. Every registration
 * replaces the key's earlier one and takes a new identifier. Events carry a signature and that
 * identifier, and any event that does not match the current pair is passed on as not handled. The
 * recording key's callbacks are counted in Counts. The Fn key goes through the layer's modifier
 * monitor, where a state machine turns modifier events into presses, releases and cancels.
 */
#include "app/HotKey.h"
#include "app/ShortcutStatus.h"
#include "platform/fakes/FakeGlobalShortcuts.h"
#include "shortcuts/KeyCodes.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;
using platform::FakeGlobalShortcuts;
using platform::HotKeyEventKind;
using platform::HotKeyEventStatus;
using platform::HotKeyID;
using platform::ModifierKeyEvent;

namespace {

// X11 values: 0x20 is the space keysym, and 0x4 | 0x8 are the Control and Mod1 masks.
constexpr quint32 space = 0x20;
constexpr quint32 controlAlt = 0x4 | 0x8;
const FakeGlobalShortcuts::Key controlAltSpace{space, controlAlt};

struct Counts {
    int press = 0;
    int release = 0;
    int cancel = 0;
    bool operator==(const Counts&) const = default;
};

// gtest uses this printer to show Counts when a comparison fails.
void PrintTo(const Counts& c, std::ostream* out)
{
    *out << "press " << c.press << ", release " << c.release << ", cancel " << c.cancel;
}

class HotKeyTest : public testing::Test {
protected:
    HotKeyTest()
    {
        hotkey.onPress = [this] { ++counts.press; };
        hotkey.onRelease = [this] { ++counts.release; };
        hotkey.onCancel = [this] { ++counts.cancel; };
    }

    void fn(bool down, quint64 otherFlags = 0)
    {
        // The Fn state is carried only in the event's flags: the function bit is set while the key
        // is down.
        const quint64 flags = otherFlags | (down ? KeyModifier::function : 0);
        layer.sendModifierEvent({12, KeyCode::function, flags});
    }

    FakeGlobalShortcuts layer;
    bool trusted = true;
    // HotKey reads the permission only at the moment it registers; flipping trusted later does not
    // change a registration already made.
    HotKey hotkey{layer, [this] { return trusted; }};
    Counts counts;
};

TEST_F(HotKeyTest, RegistersEachChoiceAsItsKey)
{
    const KeyCombo f5{96, 0, u"F5"_s}; // a function key needs no modifier
    struct Row {
        HotKeyShortcut shortcut;
        std::optional<KeyCombo> combo;
        FakeGlobalShortcuts::Key key;
    } rows[] = {
        {HotKeyShortcut::controlOptionSpace, std::nullopt, controlAltSpace},
        {HotKeyShortcut::controlShiftSpace, std::nullopt, {space, 0x4 | 0x1}},
        {HotKeyShortcut::commandShiftSpace, std::nullopt, {space, 0x40 | 0x1}},
        {HotKeyShortcut::custom, f5, {0xffc2, 0}},
    };
    for (const Row& row : rows) {
        const quint32 before = hotkey.identifier();
        EXPECT_EQ(hotkey.registerHotKey(row.shortcut, RecordingMode::toggle, row.combo), (HotKeyRegistration{true, {}}));
        // Exactly one key stays registered, because each registration removes the one before it.
        ASSERT_EQ(layer.registered().size(), 1) << rawValue(row.shortcut).toStdString();
        EXPECT_EQ(layer.registered().front().key, row.key) << rawValue(row.shortcut).toStdString();
        EXPECT_EQ(layer.registered().front().id, (HotKeyID{HotKey::signature, hotkey.identifier()}));
        EXPECT_NE(hotkey.identifier(), before); // every registration gets a new id
    }
}

TEST_F(HotKeyTest, FailuresLeaveNothingRegisteredAndSayWhyOnlyForTheDesktop)
{
    // A recorded key that is missing.
    EXPECT_EQ(hotkey.registerHotKey(HotKeyShortcut::custom, RecordingMode::toggle, std::nullopt), HotKeyRegistration{});
    EXPECT_EQ(hotkey.identifier(), 0u);

    // Another application holds the combination.
    layer.taken = {controlAltSpace};
    EXPECT_EQ(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::toggle, std::nullopt),
              HotKeyRegistration{});
    EXPECT_EQ(hotkey.identifier(), 0u);

    // A desktop without global keys names its reason.
    layer.taken.clear();
    layer.unavailable = u"使えません"_s;
    EXPECT_EQ(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::toggle, std::nullopt),
              (HotKeyRegistration{false, u"使えません"_s}));
    EXPECT_TRUE(layer.registered().isEmpty());

    // The Fn key where the desktop cannot watch it; and without the permission.
    layer.unavailable.clear();
    layer.modifierMonitorUnavailable = platform::functionKeyUnavailableText();
    EXPECT_EQ(hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::hold, std::nullopt),
              (HotKeyRegistration{false, platform::functionKeyUnavailableText()}));
    layer.modifierMonitorUnavailable.clear();
    // Without the permission the Fn registration fails with no reason text, and the modifier
    // monitor is never started.
    trusted = false;
    EXPECT_EQ(hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::hold, std::nullopt), HotKeyRegistration{});
    EXPECT_EQ(layer.modifierMonitorStarts(), 0);
    EXPECT_TRUE(layer.registered().isEmpty());
    EXPECT_EQ(hotkey.identifier(), 0u);
}

TEST_F(HotKeyTest, AHeldKeyGivesOnePressAndOneRelease)
{
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::hold, std::nullopt).live);
    const HotKeyID id{HotKey::signature, hotkey.identifier()};

    // A release with no press before it is handled but not delivered, so no callback runs.
    EXPECT_EQ(hotkey.handleHotKeyEvent(HotKeyEventKind::released, id), HotKeyEventStatus::handled); // no press yet
    EXPECT_EQ(counts, (Counts{0, 0, 0}));
    layer.press(controlAltSpace);
    layer.press(controlAltSpace); // the keyboard repeats
    // The repeated press and this event arrive while the key is already down, so they add no
    // press; only one press is counted.
    EXPECT_EQ(hotkey.handleHotKeyEvent(HotKeyEventKind::pressed, id), HotKeyEventStatus::handled);
    EXPECT_TRUE(hotkey.isDown());
    layer.release(controlAltSpace);
    EXPECT_EQ(hotkey.handleHotKeyEvent(HotKeyEventKind::released, id), HotKeyEventStatus::handled);
    EXPECT_EQ(counts, (Counts{1, 1, 0}));
}

TEST_F(HotKeyTest, EventsOfAnEarlierRegistrationArePassedOn)
{
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::hold, std::nullopt).live);
    const HotKeyID first{HotKey::signature, hotkey.identifier()};
    layer.press(controlAltSpace);
    ASSERT_EQ(counts.press, 1);

    // Re-registering the same key forgets the held press; its release carries the old id.
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::hold, std::nullopt).live);
    EXPECT_FALSE(hotkey.isDown());
    layer.release(controlAltSpace);
    EXPECT_EQ(hotkey.handleHotKeyEvent(HotKeyEventKind::pressed, first), HotKeyEventStatus::notHandled);
    // A foreign signature is refused even when its identifier is the current one.
    EXPECT_EQ(hotkey.handleHotKeyEvent(HotKeyEventKind::pressed, {platform::fourCharCode("PLTR"), hotkey.identifier()}),
              HotKeyEventStatus::notHandled);
    EXPECT_EQ(counts, (Counts{1, 0, 0}));

    hotkey.unregister();
    // After unregistering, the identifier is 0, and even an event carrying 0 is not taken.
    EXPECT_EQ(hotkey.handleHotKeyEvent(HotKeyEventKind::pressed, {HotKey::signature, 0}), HotKeyEventStatus::notHandled);
    EXPECT_TRUE(layer.registered().isEmpty());
}

TEST_F(HotKeyTest, TheThreeKeysShareTheDesktopAndEachGetsItsOwnPresses)
{
    // All three keys register on the same layer, and each answers only events with its own
    // signature and identifier.
    TranslateHotKey translate(layer);
    ReplyHotKey reply(layer);
    int translations = 0;
    int replies = 0;
    translate.onPress = [&] { ++translations; };
    reply.onPress = [&] { ++replies; };

    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::toggle, std::nullopt).live);
    ASSERT_TRUE(translate.registerTranslateHotKey(TranslateShortcut::controlOptionT, std::nullopt).live);
    ASSERT_TRUE(reply.registerReplyHotKey(ReplyShortcut::commandShiftR, std::nullopt).live);
    EXPECT_EQ(layer.registered().size(), 3);

    layer.press({0x74, controlAlt}); // Ctrl+Alt+T
    layer.release({0x74, controlAlt}); // press-only keys ignore releases
    layer.press({0x72, 0x40 | 0x1}); // Shift+Super+R
    layer.press(controlAltSpace);
    EXPECT_EQ(translations, 1);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(counts, (Counts{1, 0, 0}));
    EXPECT_EQ(reply.handleHotKeyEvent(HotKeyEventKind::pressed, {TranslateHotKey::signature, translate.identifier()}),
              HotKeyEventStatus::notHandled);

    // "Off" succeeds with nothing registered; a recording that is missing fails.
    EXPECT_EQ(reply.registerReplyHotKey(ReplyShortcut::off, std::nullopt), (HotKeyRegistration{true, {}}));
    EXPECT_EQ(reply.identifier(), 0u);
    EXPECT_EQ(translate.registerTranslateHotKey(TranslateShortcut::custom, std::nullopt), HotKeyRegistration{});
    EXPECT_EQ(layer.registered().size(), 1);
}

TEST_F(HotKeyTest, TheFnKeyDeliversWhatItsStateMachineDecides)
{
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::hold, std::nullopt).live);
    EXPECT_TRUE(layer.modifierMonitorRunning());
    // The Fn state machine is tied to the current registration's identifier, and that is how it
    // tells apart events of older registrations.
    EXPECT_EQ(hotkey.fnState().registration, hotkey.identifier());
    fn(true);
    // A letter pressed while Fn is down turns the hold into a cancel on release: one press, then a
    // cancel, and no release.
    layer.sendModifierEvent({10, 0, KeyModifier::function}); // a letter spoils the held press
    fn(false);
    EXPECT_EQ(counts, (Counts{1, 0, 1}));

    // A callback that registers the key again ends the delivery of that event.
    counts = {};
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::toggle, std::nullopt).live);
    // In this callback re-registering ends delivery of the same event, so the release that a clean
    // toggle tap would give after the press never arrives.
    hotkey.onPress = [this] {
        ++counts.press;
        hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::toggle, std::nullopt);
    };
    fn(true);
    fn(false); // toggle mode: press and release at the end of a clean tap
    EXPECT_EQ(counts, (Counts{1, 0, 0}));

    // An Fn key held while registering counts only after it was released.
    layer.modifierFlags = KeyModifier::function;
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::hold, std::nullopt).live);
    fn(false);
    EXPECT_EQ(counts, (Counts{1, 0, 0}));

    // Another shortcut stops the monitor; a late event of the old one changes nothing.
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::hold, std::nullopt).live);
    EXPECT_FALSE(layer.modifierMonitorRunning());
    // identifier() − 1 is the earlier Fn registration's number, whose events must now be ignored.
    hotkey.handleMonitoredEvent({12, KeyCode::function, KeyModifier::function}, hotkey.identifier() - 1);
    EXPECT_EQ(counts, (Counts{1, 0, 0}));
}

TEST(HotKeyIdentifier, CountsOnAndSkipsZeroWhenItWraps)
{
    // The counter goes up by one before it is returned, so from 0 the first identifier is 1. At
    // the top, max − 1 gives max and the next call wraps past 0 to 1.
    quint32 counter = 0;
    EXPECT_EQ(takeNextIdentifier(counter), 1u);
    counter = std::numeric_limits<quint32>::max() - 1;
    EXPECT_EQ(takeNextIdentifier(counter), std::numeric_limits<quint32>::max());
    EXPECT_EQ(takeNextIdentifier(counter), 1u);
}

TEST(ShortcutStatusTexts, RecordingKeyFailuresInOrderOfPrecedence)
{
    using ShortcutStatus::RecordingKey;
    // An empty outcome stands for a refusal without a reason; the desktop outcome carries the
    // desktop's own text.
    const HotKeyRegistration refused{};
    const HotKeyRegistration desktop{false, u"この画面では使えません。"_s};
    struct Row {
        RecordingKey key;
        HotKeyRegistration outcome;
        QString expected;
    } rows[] = {
        {{HotKeyShortcut::controlOptionSpace, false, true, u"Ctrl+Alt+Space"_s}, refused,
         u"Ctrl+Alt+Space を登録できません。設定で別のキーを選んでください。"_s},
        {{HotKeyShortcut::custom, false, true, u"キー未設定"_s}, refused,
         u"録音キーが未設定です。設定の「ショートカット」でキーを押して決めてください。"_s},
        {{HotKeyShortcut::function, false, false, u"Fn / 地球儀"_s}, refused,
         u"Fn / 地球儀を使うには「文字入力を許可」でParloを許可し、「状態を更新」を押してください。"_s},
        {{HotKeyShortcut::function, false, true, u"Fn / 地球儀"_s}, refused,
         u"Fn / 地球儀 を登録できません。設定で別のキーを選んでください。"_s},
        // The desktop's own reason comes first: granting a permission would not help.
        {{HotKeyShortcut::function, false, false, u"Fn / 地球儀"_s}, desktop, desktop.problem},
        {{HotKeyShortcut::controlOptionSpace, false, true, u"Ctrl+Alt+Space"_s}, desktop, desktop.problem},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShortcutStatus::recordingKeyFailure(row.key, row.outcome), row.expected);

    // Translate failures point at the translate settings rather than the shortcut settings.
    EXPECT_EQ(ShortcutStatus::translateKeyFailure(TranslateShortcut::custom, false, u"キー未設定"_s, refused),
              u"翻訳キーが未設定です。設定の「翻訳」でキーを押して決めてください。"_s);
    EXPECT_EQ(ShortcutStatus::translateKeyFailure(TranslateShortcut::commandShiftT, false, u"Shift+Super+T"_s, refused),
              u"Shift+Super+T を登録できません。設定の「翻訳」で別のキーを選んでください。"_s);
    EXPECT_EQ(ShortcutStatus::translateKeyFailure(TranslateShortcut::commandShiftT, false, u"Shift+Super+T"_s, desktop),
              desktop.problem);
    EXPECT_EQ(ShortcutStatus::statusToolTip(u"Ctrl+Alt+Space"_s), u"Parlo — Ctrl+Alt+Space"_s);
}

TEST(ShortcutStatusTexts, SuccessReplacesOnlyAJustGrantedFnInstruction)
{
    const QString instruction = u"Fn / 地球儀を使うには「文字入力を許可」でParloを許可し、「状態を更新」を押してください。"_s;
    const QString granted = u"文字入力を許可しました。入力欄で Fn / 地球儀 を使えます。"_s;
    // The instruction becomes the granted text only with the first argument false, the phase idle
    // and the current text equal to the Fn instruction. Changing any one of these gives no
    // replacement.
    EXPECT_EQ(ShortcutStatus::recordingKeySuccess(false, VoicePhase::idle, instruction, u"Fn / 地球儀"_s), granted);
    EXPECT_EQ(ShortcutStatus::recordingKeySuccess(true, VoicePhase::idle, instruction, u"Fn / 地球儀"_s), std::nullopt);
    EXPECT_EQ(ShortcutStatus::recordingKeySuccess(false, VoicePhase::recording, instruction, u"Fn / 地球儀"_s), std::nullopt);
    EXPECT_EQ(ShortcutStatus::recordingKeySuccess(false, VoicePhase::idle, u"待機中"_s, u"Fn / 地球儀"_s), std::nullopt);
}

} // namespace
