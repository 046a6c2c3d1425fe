/*
 * Opens a separate XCB connection, wires its socket into the Qt event loop and caches the keyboard
 * map. When DISPLAY is unset or connecting fails, the constructor leaves connection_ null and puts
 * the reason in problem_; otherwise it finds the screen's root, loads the map and starts
 * listening. Both a readable socket and a scheduled drain lead to drain(), which reloads the map
 * on keyboard mapping changes and hands every other event to the handler. keyCodesFor, keySymOf
 * and modifierMaskOf only read the cached tables.
 */
#include "platform/desktop/XcbConnection.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace parlo::platform {
namespace {

constexpr quint32 numLockKeySym = 0xff7f;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

} // namespace

XcbConnection::XcbConnection()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        problem_ = QStringLiteral("no X display (DISPLAY is not set)");
        return;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails, so that object is still
    // disconnected before giving up.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        problem_ = QStringLiteral("cannot connect to the X display ") + qEnvironmentVariable("DISPLAY");
        return;
    }
    connection_ = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps the screen iterator forward to the screen number that xcb_connect took from DISPLAY.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    loadKeyboardMap();

    // The notifier has this object as its parent, so QObject deletes it; the destructor only
    // closes the connection.
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &XcbConnection::drain);
}

XcbConnection::~XcbConnection()
{
    if (connection_)
        xcb_disconnect(connection_);
}

void XcbConnection::scheduleDrain()
{
    // A drain already pending will also pick up events queued since, so repeated calls within one
    // turn post a single timer.
    if (drainScheduled_ || !connection_)
        return;
    drainScheduled_ = true;
    QTimer::singleShot(0, this, &XcbConnection::drain);
}

void XcbConnection::drain()
{
    // Cleared first, so a scheduleDrain from the handler or from loadKeyboardMap below can post
    // the next turn.
    drainScheduled_ = false;
    if (!connection_)
        return;
    if (xcb_connection_has_error(connection_)) {
        // The server went away: its socket stays readable, so stop listening.
        notifier_->setEnabled(false);
        return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const std::unique_ptr<xcb_generic_event_t, FreeDeleter> owned(event);
        // The top bit of response_type marks events sent by another client, so it is masked off
        // before the type is compared.
        if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY) {
            const auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
            // Pointer button remaps leave key symbols and modifiers as they were, so only keyboard
            // and modifier changes reload the tables.
            if (mapping->request != XCB_MAPPING_POINTER) {
                loadKeyboardMap();
                emit keyboardMapChanged();
            }
            continue;
        }
        if (handler_)
            handler_(event);
    }
}

void XcbConnection::loadKeyboardMap()
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    minKeyCode_ = setup->min_keycode;
    // Example: a minimum of 8 and a maximum of 255 ask for 248 codes. The reply lists symsPerCode_
    // symbols for each code in turn, so level l of code c sits at (c - 8) * symsPerCode_ + l.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    keySyms_.clear();
    symsPerCode_ = 0;
    if (mapping) {
        symsPerCode_ = mapping->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keySyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }

    numLockMask_ = 0;
    modifierKeys_.clear();
    const Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (modifiers) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        // The X modifier map has eight rows (Shift, Lock, Control, Mod1 to Mod5) of perModifier
        // slots each, and row n is modifier bit n; a zero slot is unused.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code == 0)
                    continue;
                modifierKeys_.emplace_back(code, quint16(1u << modifier));
                // keySymOf reads the keysym table filled above, so that table must be loaded
                // before this pass. Num Lock's bit is the first row holding a key whose unshifted
                // symbol is numLockKeySym.
                if (numLockMask_ == 0 && keySymOf(code) == numLockKeySym)
                    numLockMask_ = quint16(1u << modifier);
            }
        }
    }
    // The two blocking replies above may have pulled events into XCB's queue, where the socket
    // notifier will not report them.
    scheduleDrain();
}

std::vector<quint8> XcbConnection::keyCodesFor(quint32 keySym) const
{
    std::vector<quint8> unshifted;
    std::vector<quint8> anyLevel;
    if (symsPerCode_ == 0)
        return {};
    const size_t codes = keySyms_.size() / size_t(symsPerCode_);
    // Each code is counted once, at its lowest matching level. If code 38 gives the symbol
    // unshifted and code 50 only shifted, the result is {38}; {50} comes back only when no code
    // gives the symbol unshifted.
    for (size_t i = 0; i < codes; ++i) {
        const quint8 code = quint8(minKeyCode_ + i);
        for (int level = 0; level < symsPerCode_; ++level) {
            if (keySyms_[i * size_t(symsPerCode_) + size_t(level)] != keySym)
                continue;
            (level == 0 ? unshifted : anyLevel).push_back(code);
            break;
        }
    }
    return unshifted.empty() ? anyLevel : unshifted;
}

quint32 XcbConnection::keySymOf(quint8 keyCode) const
{
    if (symsPerCode_ == 0 || keyCode < minKeyCode_)
        return 0;
    const size_t index = size_t(keyCode - minKeyCode_) * size_t(symsPerCode_);
    // Guards against a code above the last one the table covers.
    return index < keySyms_.size() ? keySyms_[index] : 0;
}

quint16 XcbConnection::modifierMaskOf(quint8 keyCode) const
{
    quint16 mask = 0;
    for (const auto& [code, bit] : modifierKeys_) {
        if (code == keyCode)
            mask |= bit;
    }
    return mask;
}

quint8 XcbConnection::extensionOpcode(const char* name)
{
    const Reply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, quint16(std::strlen(name)), name), nullptr));
    scheduleDrain();
    // A missing reply and an absent extension both give 0.
    return reply && reply->present ? reply->major_opcode : 0;
}

} // namespace parlo::platform
