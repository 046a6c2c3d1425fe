#include "platform/input/X11KeyMonitor.h"

#include "platform/desktop/XcbConnection.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <algorithm>
#include <memory>

namespace parlo::platform {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The modifiers a key can hold down: Shift, Control, Mod1 (Alt), Mod4 (Super).
constexpr quint16 heldModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

X11KeyMonitor::X11KeyMonitor()
    : x_(std::make_unique<XcbConnection>())
{
    if (!x_->connection())
        return;
    inputOpcode_ = x_->extensionOpcode("XInputExtension");
    if (inputOpcode_ != 0) {
        std::unique_ptr<xcb_input_xi_query_version_reply_t, FreeDeleter> version(xcb_input_xi_query_version_reply(
            x_->connection(), xcb_input_xi_query_version(x_->connection(), 2, 0), nullptr));
        versionAgreed_ = version && version->major_version >= 2;
    }
    x_->setEventHandler([this](xcb_generic_event_t* event) { handleEvent(event); });
}

X11KeyMonitor::~X11KeyMonitor()
{
    stop();
}

QString X11KeyMonitor::unavailableReason()
{
    if (!x_->connection())
        return x_->problem();
    if (!versionAgreed_)
        return QStringLiteral("the X server has no X Input extension 2");
    return {};
}

bool X11KeyMonitor::select(quint32 mask)
{
    struct {
        xcb_input_event_mask_t head;
        quint32 bits;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_generic_error_t* error = xcb_request_check(
        x_->connection(), xcb_input_xi_select_events_checked(x_->connection(), x_->root(), 1, &selection.head));
    x_->scheduleDrain();
    const bool selected = error == nullptr;
    std::free(error);
    return selected;
}

bool X11KeyMonitor::start(Handler onKey)
{
    if (!unavailableReason().isEmpty())
        return false;
    onKey_ = std::move(onKey);
    if (running_)
        return true;
    heldModifierKeys_.clear();
    std::unique_ptr<xcb_query_pointer_reply_t, FreeDeleter> pointer(
        xcb_query_pointer_reply(x_->connection(), xcb_query_pointer(x_->connection(), x_->root()), nullptr));
    modifiersAtStart_ = pointer ? (pointer->mask & heldModifiers) : 0;
    running_ = select(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
    return running_;
}

void X11KeyMonitor::stop()
{
    if (!running_)
        return;
    running_ = false;
    onKey_ = nullptr;
    select(0);
}

void X11KeyMonitor::handleEvent(xcb_generic_event_t* event)
{
    if (!running_ || (event->response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
    if (generic->extension != inputOpcode_)
        return;
    if (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_KEY_RELEASE)
        return;
    const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
    if (raw->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT)
        return;
    const quint8 code = quint8(raw->detail);
    const bool pressed = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
    if (const quint16 modifier = x_->modifierMaskOf(code) & heldModifiers; modifier != 0) {
        std::erase(heldModifierKeys_, code);
        if (pressed)
            heldModifierKeys_.push_back(code);
        else
            modifiersAtStart_ &= quint16(~modifier);
    }
    quint16 modifiers = modifiersAtStart_;
    for (const quint8 held : heldModifierKeys_)
        modifiers |= x_->modifierMaskOf(held) & heldModifiers;
    const MonitoredKey key{x_->keySymOf(code), pressed, modifiers};
    if (const Handler handler = onKey_) // the handler may stop the monitor
        handler(key);
}

} // namespace parlo::platform
