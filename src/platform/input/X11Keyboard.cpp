#include "platform/input/X11Keyboard.h"

#include "platform/desktop/X11Connection.h"
#include "platform/system/Logging.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace parlo::platform {

X11Keyboard::X11Keyboard(X11Connection& connection)
    : connection_(connection)
{
}

bool X11Keyboard::hasXTest()
{
    if (!xtest_) {
        Display* display = connection_.display();
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        xtest_ = display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
        if (!*xtest_)
            qCWarning(platformLog, display ? "the X server has no XTest extension: keys cannot be sent"
                                           : "no X display: keys cannot be sent");
    }
    return *xtest_;
}

bool X11Keyboard::modifiersHeld() const
{
    Display* display = connection_.display();
    if (!display)
        return false;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    // Shift, Control, Alt (Mod1) and Super (Mod4); Caps Lock and Num Lock do not count.
    return (state.base_mods & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) != 0;
}

std::optional<PasteChord> X11Keyboard::preparePasteChord()
{
    if (!hasXTest())
        return std::nullopt;
    Display* display = connection_.display();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display, XK_v);
    if (control == 0 || v == 0)
        return std::nullopt;
    return PasteChord{{KeyStroke{control, true}, KeyStroke{v, true}, KeyStroke{v, false}, KeyStroke{control, false}}};
}

bool X11Keyboard::post(const KeyStroke& stroke)
{
    if (!hasXTest())
        return false;
    Display* display = connection_.display();
    if (!XTestFakeKeyEvent(display, stroke.keyCode, stroke.press ? True : False, CurrentTime)) {
        qCWarning(platformLog, "XTestFakeKeyEvent failed for key code %d", int(stroke.keyCode));
        return false;
    }
    XFlush(display);
    return true;
}

} // namespace parlo::platform
