#include "app/AppDelegate.h"
#include "app/EscapeMonitor.h"
#include "app/HUDPanel.h"
#include "app/HotKey.h"
#include "app/ShortcutStatus.h"
#include "core/Sleep.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/X11Connection.h"
#include "platform/fakes/FakeColorSchemeProbe.h"
#include "platform/input/X11GlobalShortcuts.h"
#include "platform/input/X11KeyMonitor.h"
#include "platform/input/X11Keyboard.h"
#include "session/SessionFixture.h"
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "ui/hud/HUDPresentation.h"
#include "ui/hud/RecordingHUD.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool …) clash with names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;

namespace {

// Lets the event loop run for a while in real time (the X server's key repeat is real).
void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    test::runUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// The user's keyboard, through XTest.
class Keyboard {
public:
    Keyboard()
        : keyboard_(x11_)
    {
    }

    void down(KeySym symbol) { post(symbol, true); }
    void up(KeySym symbol) { post(symbol, false); }
    void tap(KeySym symbol)
    {
        down(symbol);
        up(symbol);
    }
    Display* display() { return x11_.display(); }
    // Turns the server's auto-repeat on with this delay and interval (milliseconds).
    void repeatHeldKeys(unsigned delay, unsigned interval)
    {
        XAutoRepeatOn(x11_.display());
        ASSERT_TRUE(XkbSetAutoRepeatRate(x11_.display(), XkbUseCoreKbd, delay, interval));
        XSync(x11_.display(), False);
    }

private:
    void post(KeySym symbol, bool press)
    {
        const KeyCode code = XKeysymToKeycode(x11_.display(), symbol);
        ASSERT_NE(code, 0) << symbol;
        ASSERT_TRUE(keyboard_.post({code, press}));
    }

    platform::X11Connection x11_;
    platform::X11Keyboard keyboard_;
};

TEST(DesktopShortcuts, AHeldShortcutPressesOnceAndReleasesOnce)
{
    platform::X11GlobalShortcuts layer;
    ASSERT_EQ(layer.unavailableReason(), QString());
    EXPECT_TRUE(layer.detectsAutoRepeat());
    HotKey hotkey(layer);
    int presses = 0;
    int releases = 0;
    hotkey.onPress = [&] { ++presses; };
    hotkey.onRelease = [&] { ++releases; };
    ASSERT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlOptionSpace, RecordingMode::hold, std::nullopt).live);

    // What the layer reports before the hot key sees it: the server's repeats of a held
    // key arrive as further presses. Installed last, so it is asked first.
    int reportedPresses = 0;
    ASSERT_TRUE(layer
                    .installHandler({platform::HotKeyEventKind::pressed},
                                    [&](platform::HotKeyEventKind, platform::HotKeyID) {
                                        ++reportedPresses;
                                        return platform::HotKeyEventStatus::notHandled;
                                    })
                    .hasValue());

    Keyboard keyboard;
    keyboard.repeatHeldKeys(200, 30);
    keyboard.down(XK_Control_L);
    keyboard.down(XK_Alt_L);
    keyboard.down(XK_space);
    ASSERT_TRUE(test::runUntil([&] { return presses == 1; }));
    pause(900); // long enough for the server to repeat the held key many times
    keyboard.up(XK_space);
    keyboard.up(XK_Alt_L);
    keyboard.up(XK_Control_L);
    ASSERT_TRUE(test::runUntil([&] { return releases == 1; }));
    EXPECT_GE(reportedPresses, 5) << "the server did not repeat the held key";
    EXPECT_EQ(presses, 1);

    // Caps Lock on does not change the key.
    keyboard.tap(XK_Caps_Lock);
    keyboard.down(XK_Control_L);
    keyboard.down(XK_Alt_L);
    keyboard.tap(XK_space);
    keyboard.up(XK_Alt_L);
    keyboard.up(XK_Control_L);
    keyboard.tap(XK_Caps_Lock);
    EXPECT_TRUE(test::runUntil([&] { return presses == 2 && releases == 2; }));

    // Another modifier makes it another combination. The translation key comes last:
    // once it arrived, every key before it has been handled.
    TranslateHotKey marker(layer);
    bool markerSeen = false;
    marker.onPress = [&] { markerSeen = true; };
    ASSERT_TRUE(marker.registerTranslateHotKey(TranslateShortcut::controlOptionT, std::nullopt).live);
    keyboard.down(XK_Control_L);
    keyboard.tap(XK_space);
    keyboard.down(XK_Alt_L);
    keyboard.tap(XK_t);
    keyboard.up(XK_Alt_L);
    keyboard.up(XK_Control_L);
    ASSERT_TRUE(test::runUntil([&] { return markerSeen; }));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
}

// Under Wayland, Xwayland still serves the X11 windows through the X11 layers; only a
// session without an X server has no keys at all.
TEST(DesktopShortcuts, AWaylandSessionKeepsTheX11LayersWhileAnXServerAnswers)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray sessionType = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(platform::desktopSessionKind(), platform::DesktopSessionKind::wayland);
    EXPECT_EQ(platform::makeGlobalShortcuts()->unavailableReason(), QString());
    EXPECT_EQ(platform::makeKeyMonitor()->unavailableReason(), QString());

    qunsetenv("DISPLAY");
    EXPECT_EQ(platform::makeGlobalShortcuts()->unavailableReason(), platform::waylandShortcutsUnavailableText());
    EXPECT_FALSE(platform::makeKeyMonitor()->unavailableReason().isEmpty());

    qputenv("DISPLAY", display);
    if (sessionType.isEmpty())
        qunsetenv("XDG_SESSION_TYPE");
    else
        qputenv("XDG_SESSION_TYPE", sessionType);
}

TEST(DesktopShortcuts, ACombinationAnotherApplicationHoldsIsRefusedWithItsLabel)
{
    platform::X11GlobalShortcuts other; // another client of the X server
    HotKey holder(other);
    ASSERT_TRUE(holder.registerHotKey(HotKeyShortcut::controlShiftSpace, RecordingMode::toggle, std::nullopt).live);

    platform::X11GlobalShortcuts layer;
    HotKey hotkey(layer);
    const HotKeyRegistration outcome = hotkey.registerHotKey(HotKeyShortcut::controlShiftSpace, RecordingMode::toggle, std::nullopt);
    EXPECT_FALSE(outcome.live);
    EXPECT_EQ(hotkey.identifier(), 0u);
    const QString label = shortcutLabel(HotKeyShortcut::controlShiftSpace, std::nullopt);
    EXPECT_EQ(ShortcutStatus::recordingKeyFailure({HotKeyShortcut::controlShiftSpace, false, true, label}, outcome),
              label + u" を登録できません。設定で別のキーを選んでください。"_s);

    // Once the other application lets go, the key can be had.
    holder.unregister();
    EXPECT_TRUE(hotkey.registerHotKey(HotKeyShortcut::controlShiftSpace, RecordingMode::toggle, std::nullopt).live);
    // The Fn key never reaches X11: its choice says so.
    EXPECT_EQ(hotkey.registerHotKey(HotKeyShortcut::function, RecordingMode::toggle, std::nullopt),
              (HotKeyRegistration{false, platform::functionKeyUnavailableText()}));
}

TEST(DesktopEscape, EscapeAnywhereCancelsWithoutTakingTheKey)
{
    platform::X11KeyMonitor keys;
    ASSERT_EQ(keys.unavailableReason(), QString());
    int cancels = 0;
    EscapeMonitor monitor(keys, [] { return VoicePhase::finishing; }, [&] { ++cancels; });
    monitor.update(true);
    ASSERT_TRUE(monitor.watchesDesktop());

    // A field of this application keeps the focus and still gets its keys.
    QLineEdit field;
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    ASSERT_TRUE(test::runUntil([&] { return field.hasFocus(); }));

    Keyboard keyboard;
    keyboard.tap(XK_Escape);
    ASSERT_TRUE(test::runUntil([&] { return cancels == 1; }));
    keyboard.down(XK_Shift_L);
    keyboard.tap(XK_Escape); // with Shift: not a cancel
    keyboard.up(XK_Shift_L);
    keyboard.tap(XK_x);
    keyboard.tap(XK_Escape);
    ASSERT_TRUE(test::runUntil([&] { return cancels == 2; }));
    EXPECT_TRUE(test::runUntil([&] { return field.text() == u"x"_s; }));
    pause(200); // a Shift+Escape taken for a cancel would have come by now
    EXPECT_EQ(cancels, 2);

    monitor.update(false);
    keyboard.tap(XK_Escape);
    keyboard.tap(XK_y);
    ASSERT_TRUE(test::runUntil([&] { return field.text() == u"xy"_s; }));
    EXPECT_EQ(cancels, 2);
}

TEST(DesktopHUD, SitsAtTheBottomCentreWithoutTakingTheFocus)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    Keyboard keyboard; // a connection of its own to ask the server
    Window focusBefore = 0;
    int revert = 0;
    XGetInputFocus(keyboard.display(), &focusBefore, &revert);
    const QImage before = screen->grabWindow(0).toImage();

    ui::HUDPresentation presentation;
    HUDPanel panel(presentation);
    panel.view()->setAnimationsEnabled(false);
    ui::RecordingHUDState content;
    content.phase = VoicePhase::recording;
    content.elapsed = 5;
    content.transcript = u"テスト"_s;
    content.stopHint = u"Ctrl+Alt+Space で終了"_s;
    content.activeMicrophoneName = u"内蔵マイク"_s;
    panel.setContent(content);
    panel.update(VoicePhase::recording, true, false, content.transcript, {});
    // Without a compositor the panel is clipped to its drawn card from the first frame.
    if (!platform::windowsCanBeTranslucent()) {
        EXPECT_FALSE(panel.window()->mask().isEmpty());
        EXPECT_EQ(panel.view()->state().isShown, true);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));

    // Where the X server has the window: 680 × 150, centred, 24 above the bottom.
    Display* display = keyboard.display();
    const Window window = Window(panel.window()->winId());
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const QRect expected = hudFrame(screen->availableGeometry());
    EXPECT_EQ(QRect(x, y, attributes.width, attributes.height), expected);
    EXPECT_EQ(expected, QRect(300, 850, 680, 150)); // the 1280 × 1024 virtual screen

    Window focusAfter = 0;
    XGetInputFocus(display, &focusAfter, &revert);
    EXPECT_EQ(focusAfter, focusBefore);

    // A screenshot: the card is drawn; without a compositor the rest of the panel is
    // clipped away and the desktop shows through.
    const QRect card = panel.view()->cardRect().toAlignedRect().translated(expected.topLeft());
    const QPoint inside = card.center();
    const QPoint outside = expected.topLeft() + QPoint(2, 2);
    QImage after;
    ASSERT_TRUE(test::runUntil([&] {
        after = screen->grabWindow(0).toImage();
        return after.pixel(inside) != before.pixel(inside);
    }));
    EXPECT_TRUE(card.width() >= 200 && card.width() <= 640) << card.width();
    EXPECT_LT(qGray(after.pixel(inside)), 100); // a dark card
    if (!platform::windowsCanBeTranslucent()) {
        EXPECT_EQ(after.pixel(outside), before.pixel(outside));
        // Nor does it fade: a half-faded card would show as an empty dark shape.
        panel.update(VoicePhase::idle, true, false, {}, {});
        EXPECT_FALSE(panel.window()->isVisible());
    }
}

// The whole shell over the real X11 layers, with the session's fake recognisers.
struct DesktopShell : test::SessionFixture, ::testing::Test {
    DesktopShell()
    {
        virtualTime.reset(); // the X server's keys come in real time
        defaults.set("recognitionModel", "apple");
        apple->prepared = true;
        focusedField = field();
    }

    // Ctrl+Alt+Space as the user types it.
    void typeShortcut(Keyboard& keyboard)
    {
        keyboard.down(XK_Control_L);
        keyboard.down(XK_Alt_L);
        keyboard.tap(XK_space);
        keyboard.up(XK_Alt_L);
        keyboard.up(XK_Control_L);
    }
};

TEST_F(DesktopShell, DictationFromTheGlobalShortcutWithTheHUDAndEscape)
{
    platform::X11GlobalShortcuts layer;
    platform::X11KeyMonitor keys;
    platform::FakeColorSchemeProbe colorScheme;
    AppModel& model = build();
    AppDelegate shell({model, layer, keys, colorScheme, nullptr, nullptr, [](int) {}});
    ASSERT_TRUE(shell.launch());
    ASSERT_TRUE(model.hotkeyReady.get()) << model.status.get().toStdString();
    // The user starts once Parlo says it is ready: the warm-up has settled the keys.
    ASSERT_TRUE(test::runUntil([&] { return model.status.get() == model.readyMessage(); }))
        << model.status.get().toStdString();
    shell.hud()->view()->setAnimationsEnabled(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage before = screen->grabWindow(0).toImage();

    Keyboard keyboard;
    apple->finishResult = u"明日の会議は十時からです。"_s;
    typeShortcut(keyboard);
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::recording; })) << model.status.get().toStdString();
    apple->update(u"明日の会議は"_s);

    // The HUD while recording: 680 × 150, centred, 24 above the bottom of the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.hud()->window()));
    Display* display = keyboard.display();
    const Window window = Window(shell.hud()->window()->winId());
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    EXPECT_EQ(QRect(x, y, attributes.width, attributes.height), QRect(300, 850, 680, 150));
    const QPoint inside = shell.hud()->view()->cardRect().toAlignedRect().center() + QPoint(x, y);
    QImage shot;
    ASSERT_TRUE(test::runUntil([&] {
        shot = screen->grabWindow(0).toImage();
        return shot.pixel(inside) != before.pixel(inside);
    }));
    EXPECT_LT(qGray(shot.pixel(inside)), 100); // the dark card

    // Pressed again: the session finishes and its text is pasted.
    typeShortcut(keyboard);
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; })) << model.status.get().toStdString();
    EXPECT_EQ(pastedTexts, QStringList{u"明日の会議は十時からです。"_s});

    // Escape while the next session is finishing cancels it.
    typeShortcut(keyboard);
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::recording; }));
    apple->update(u"途中まで"_s);
    apple->holding = true;
    typeShortcut(keyboard);
    ASSERT_TRUE(test::runUntil([&] { return shell.escapeMonitor()->watchesDesktop(); }));
    ASSERT_EQ(model.phase.get(), VoicePhase::finishing);
    keyboard.tap(XK_Escape);
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; }));
    EXPECT_EQ(model.status.get(), u"処理を中止し、原文を残しました。"_s);
    EXPECT_EQ(pastedTexts.size(), 1);
    // The released finish resumes in a later turn of the event loop: it runs out here
    // rather than staying suspended, holding the abandoned session's frames, until exit.
    apple->release();
    QCoreApplication::sendPostedEvents();

    // A combination another application holds is refused with its label.
    platform::X11GlobalShortcuts other;
    HotKey holder(other);
    ASSERT_TRUE(holder.registerHotKey(HotKeyShortcut::controlShiftSpace, RecordingMode::toggle, std::nullopt).live);
    model.shortcut.set(HotKeyShortcut::controlShiftSpace);
    EXPECT_FALSE(model.hotkeyReady.get());
    EXPECT_EQ(model.status.get(), u"Ctrl+Shift+Space を登録できません。設定で別のキーを選んでください。"_s);
}

} // namespace
