/*
 * Drives the Fn hot-key state machine with scripted keyboard events and checks the press, release
 * and cancel actions returned after each event. In toggle mode a clean tap yields press and
 * release together on Fn up, and any key or modifier pressed while Fn is down spoils the tap
 * silently. In hold mode Fn down presses, Fn up releases, and the first interfering event cancels,
 * after which nothing more comes until Fn is released. State is made by installed(registration,
 * mode, held flags). Each event carries the registration it was stamped with, and events of
 * another registration leave the state untouched.
 */
#include "shortcuts/FnHotKeyState.h"
#include "shortcuts/KeyCodes.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

using Actions = std::vector<FnHotKeyAction>;
constexpr auto press = FnHotKeyAction::press;
constexpr auto release = FnHotKeyAction::release;
constexpr auto cancel = FnHotKeyAction::cancel;

// Any nonzero value works here; the default state has registration 0, which matches no event.
constexpr quint32 registration = 7;
constexpr quint64 fn = KeyModifier::function;

struct Event {
    int type;
    quint16 keyCode;
    quint64 flags;
};

// Keyboard events as the monitors see them.
constexpr Event fnDown{FnEventType::flagsChanged, 63, fn};
constexpr Event fnUp{FnEventType::flagsChanged, 63, 0};
constexpr Event fnUpWithCommand{FnEventType::flagsChanged, 63, KeyModifier::command};
constexpr Event fnDownWithShift{FnEventType::flagsChanged, 63, fn | KeyModifier::shift};
constexpr Event shiftDownWhileFn{FnEventType::flagsChanged, 56, fn | KeyModifier::shift};
constexpr Event commandDownWhileFn{FnEventType::flagsChanged, 55, fn | KeyModifier::command};
constexpr Event shiftUp{FnEventType::flagsChanged, 56, 0};
constexpr Event capsLockWhileFn{FnEventType::flagsChanged, 57, fn | KeyModifier::capsLock};
constexpr Event arrowDown{FnEventType::keyDown, 123, fn};
constexpr Event letterDown{FnEventType::keyDown, 0, fn};
constexpr Event fnKeyDown{FnEventType::keyDown, 63, fn};
constexpr Event keyUp{11, 0, fn}; // never monitored; ignored if it came

// Each step pairs one event with the exact list of actions expected from it, in order; an empty
// list means nothing happens.
struct Scenario {
    const char* name;
    RecordingMode mode;
    std::vector<std::pair<Event, Actions>> steps;
};

TEST(FnHotKeyState, Scenarios)
{
    const RecordingMode toggle = RecordingMode::toggle;
    const RecordingMode hold = RecordingMode::hold;
    // Some of these cases need explaining. In "hold Fn after shift", Fn pressed with shift already
    // held never presses, and only a clean Fn down does. In "hold released with modifier unseen",
    // an Fn up whose flags show command, although no command press was seen, cancels instead of
    // releasing. A repeated Fn key-down or a key-up does not spoil a toggle tap.
    const std::vector<Scenario> scenarios{
        {"toggle tap", toggle, {{fnDown, {}}, {fnUp, {press, release}}}},
        {"toggle tap twice", toggle, {{fnDown, {}}, {fnUp, {press, release}}, {fnDown, {}}, {fnUp, {press, release}}}},
        {"toggle with arrow", toggle, {{fnDown, {}}, {arrowDown, {}}, {fnUp, {}}}},
        {"toggle with modifier", toggle, {{fnDown, {}}, {shiftDownWhileFn, {}}, {fnUp, {}}}},
        {"toggle Fn repeat and key-up", toggle, {{fnDown, {}}, {fnKeyDown, {}}, {keyUp, {}}, {fnDown, {}}, {fnUp, {press, release}}}},
        {"hold", hold, {{fnDown, {press}}, {fnUp, {release}}}},
        {"hold spoiled by letters", hold, {{fnDown, {press}}, {letterDown, {cancel}}, {letterDown, {}}, {fnUp, {}}}},
        {"hold spoiled by shift", hold, {{fnDown, {press}}, {shiftDownWhileFn, {cancel}}, {fnUp, {}}}},
        {"hold caps lock spoils too", hold, {{fnDown, {press}}, {capsLockWhileFn, {cancel}}, {fnUp, {}}}},
        {"hold Fn after shift", hold, {{fnDownWithShift, {}}, {fnUp, {}}, {fnDown, {press}}}},
        {"hold Fn with shift again", hold, {{fnDown, {press}}, {fnDownWithShift, {cancel}}, {fnDownWithShift, {}}, {fnUp, {}}}},
        {"hold released under command", hold, {{fnDown, {press}}, {commandDownWhileFn, {cancel}}, {fnUpWithCommand, {}}}},
        {"hold released with modifier unseen", hold, {{fnDown, {press}}, {fnUpWithCommand, {cancel}}}},
        {"nothing while Fn is up", hold, {{letterDown, {}}, {shiftUp, {}}, {fnUp, {}}, {fnDown, {press}}}},
    };
    for (const Scenario& scenario : scenarios) {
        // Each scenario starts from a fresh state installed with no modifiers held, so scenarios
        // cannot affect one another.
        FnHotKeyState state = FnHotKeyState::installed(registration, scenario.mode, 0);
        int step = 0;
        for (const auto& [event, expected] : scenario.steps) {
            // The failure message names the scenario and the zero-based step.
            EXPECT_EQ(state.handleFnEvent(event.type, event.keyCode, event.flags, registration), expected)
                << scenario.name << ", step " << step;
            ++step;
        }
    }
}

TEST(FnHotKeyState, FnHeldAtInstallationIsIgnoredUntilReleased)
{
    // Fn already held at installation counts as down and already cancelled. The first release
    // therefore only clears it, and only the next Fn down presses.
    FnHotKeyState state = FnHotKeyState::installed(registration, RecordingMode::hold, fn);
    EXPECT_TRUE(state.fnDown);
    EXPECT_TRUE(state.cancelled);
    EXPECT_EQ(state.handleFnEvent(fnDown.type, fnDown.keyCode, fnDown.flags, registration), Actions{});
    EXPECT_EQ(state.handleFnEvent(fnUp.type, fnUp.keyCode, fnUp.flags, registration), Actions{});
    EXPECT_EQ(state.handleFnEvent(fnDown.type, fnDown.keyCode, fnDown.flags, registration), Actions{press});
}

TEST(FnHotKeyState, EventsOfAnotherRegistrationChangeNothing)
{
    FnHotKeyState state = FnHotKeyState::installed(registration, RecordingMode::hold, 0);
    ASSERT_EQ(state.handleFnEvent(fnDown.type, fnDown.keyCode, fnDown.flags, registration), Actions{press});
    // Copying the whole state lets the comparison below cover every field, not only the returned
    // actions.
    const FnHotKeyState before = state;
    EXPECT_EQ(state.handleFnEvent(letterDown.type, letterDown.keyCode, letterDown.flags, registration - 1), Actions{});
    // An event stamped 0 does not match a state installed with registration 7.
    EXPECT_EQ(state.handleFnEvent(fnUp.type, fnUp.keyCode, fnUp.flags, 0), Actions{});
    EXPECT_EQ(state, before);

    FnHotKeyState inactive; // registration 0 never matches, not even events stamped 0
    EXPECT_EQ(inactive.handleFnEvent(fnDown.type, fnDown.keyCode, fnDown.flags, 0), Actions{});
    EXPECT_EQ(inactive, FnHotKeyState{});
}

} // namespace
