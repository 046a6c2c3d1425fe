#include "platform/input/X11GlobalShortcuts.h"

#include "platform/desktop/XcbConnection.h"

#include <xcb/xcb.h>
// The XKB header names a field `explicit`.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace parlo::platform {
namespace {

// The modifiers a grab distinguishes: Shift, Control, Mod1 (Alt), Mod4 (Super).
constexpr quint16 keyModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

bool enableDetectableAutoRepeat(xcb_connection_t* connection)
{
    std::unique_ptr<xcb_xkb_use_extension_reply_t, FreeDeleter> use(
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
    if (!use || !use->supported)
        return false;
    const quint32 flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::unique_ptr<xcb_xkb_per_client_flags_reply_t, FreeDeleter> flags(xcb_xkb_per_client_flags_reply(connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    return flags && (flags->value & flag);
}

} // namespace

X11GlobalShortcuts::X11GlobalShortcuts()
    : x_(std::make_unique<XcbConnection>())
{
    if (!x_->connection())
        return;
    if (x_->extensionOpcode("XKEYBOARD") != 0)
        detectableAutoRepeat_ = enableDetectableAutoRepeat(x_->connection());
    x_->setEventHandler([this](xcb_generic_event_t* event) { handleEvent(event); });
    QObject::connect(x_.get(), &XcbConnection::keyboardMapChanged, x_.get(), [this] { regrabAll(); });
    x_->scheduleDrain();
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    for (const Registration& registration : registrations_)
        ungrab(registration);
    if (x_->connection())
        xcb_flush(x_->connection());
}

QString X11GlobalShortcuts::unavailableReason()
{
    if (x_->connection())
        return {};
    return QStringLiteral("X サーバーに接続できないため、ショートカットを登録できません。");
}

std::vector<quint16> X11GlobalShortcuts::lockVariants() const
{
    std::vector<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (const quint16 numLock = x_->numLockMask(); numLock != 0 && numLock != XCB_MOD_MASK_LOCK) {
        variants.push_back(numLock);
        variants.push_back(quint16(numLock | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

bool X11GlobalShortcuts::grab(Registration& registration)
{
    xcb_connection_t* c = x_->connection();
    registration.keyCodes = x_->keyCodesFor(registration.keySym);
    std::vector<xcb_void_cookie_t> cookies;
    for (const quint8 code : registration.keyCodes) {
        for (const quint16 lock : lockVariants()) {
            cookies.push_back(xcb_grab_key_checked(c, 0, x_->root(), quint16(registration.modifiers | lock), code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    x_->scheduleDrain();
    if (refused)
        ungrab(registration); // removes only this client's own grabs
    return !refused && !registration.keyCodes.empty();
}

void X11GlobalShortcuts::ungrab(const Registration& registration)
{
    xcb_connection_t* c = x_->connection();
    if (!c)
        return;
    for (const quint8 code : registration.keyCodes) {
        for (const quint16 lock : lockVariants())
            xcb_ungrab_key(c, code, x_->root(), quint16(registration.modifiers | lock));
    }
    xcb_flush(c);
}

core::Expected<quint64, GlobalShortcutError> X11GlobalShortcuts::registerKey(quint32 keySym, quint32 modifiers, HotKeyID id)
{
    if (const QString reason = unavailableReason(); !reason.isEmpty())
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::unavailable, reason});
    modifiers &= keyModifiers;
    Registration registration{++nextToken_, keySym, modifiers, id, {}};
    if (x_->keyCodesFor(keySym).empty())
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::keyNotOnKeyboard, {}});
    // The server lets a client grab its own combination twice; a second registration of
    // one combination is refused like another client's.
    const bool ownTaken = std::ranges::any_of(registrations_, [&](const Registration& r) {
        return r.keySym == keySym && r.modifiers == modifiers;
    });
    if (ownTaken || !grab(registration))
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::taken, {}});
    registrations_.push_back(std::move(registration));
    return registrations_.back().token;
}

void X11GlobalShortcuts::unregisterKey(quint64 token)
{
    const auto found = std::ranges::find(registrations_, token, &Registration::token);
    if (found == registrations_.end())
        return;
    ungrab(*found);
    registrations_.erase(found);
}

void X11GlobalShortcuts::regrabAll()
{
    for (Registration& registration : registrations_) {
        ungrab(registration);
        grab(registration); // a key that left the keyboard map stays silent
    }
}

core::Expected<quint64, QString> X11GlobalShortcuts::startModifierMonitor(ModifierHandler)
{
    return core::unexpected(modifierMonitorUnavailableReason());
}

quint64 X11GlobalShortcuts::currentModifierFlags()
{
    return 0;
}

void X11GlobalShortcuts::handleEvent(xcb_generic_event_t* event)
{
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return;
    const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (type == XCB_KEY_RELEASE) {
        const auto held = held_.find(key->detail);
        if (held == held_.end())
            return;
        const HotKeyID id = held->second;
        held_.erase(held);
        dispatch(HotKeyEventKind::released, id);
        return;
    }
    const quint16 modifiers = key->state & keyModifiers;
    const auto found = std::ranges::find_if(registrations_, [&](const Registration& r) {
        return r.modifiers == modifiers && std::ranges::find(r.keyCodes, key->detail) != r.keyCodes.end();
    });
    if (found == registrations_.end())
        return;
    held_[key->detail] = found->id;
    dispatch(HotKeyEventKind::pressed, found->id);
}

} // namespace parlo::platform
