#pragma once

#include "platform/desktop/XcbConnection.h"
#include "platform/input/KeyMonitor.h"

#include <memory>
#include <vector>

namespace parlo::platform {

// Raw key events of the X Input extension (version 2) on the root window: every key
// press of every application, without a grab, so no application loses a key. The held
// modifiers follow the raw events of the modifier keys themselves (asking the server
// later could see a Shift already released), starting from the server's state when
// the monitor starts.
class X11KeyMonitor final : public KeyMonitor {
public:
    X11KeyMonitor();
    ~X11KeyMonitor() override;

    QString unavailableReason() override;
    bool start(Handler onKey) override;
    void stop() override;
    bool isRunning() const override { return running_; }

private:
    bool select(quint32 mask);
    void handleEvent(xcb_generic_event_t* event);

    std::unique_ptr<XcbConnection> x_;
    quint8 inputOpcode_ = 0;
    bool versionAgreed_ = false;
    bool running_ = false;
    Handler onKey_;
    quint16 modifiersAtStart_ = 0; // held at the start and not released since
    std::vector<quint8> heldModifierKeys_;
};

} // namespace parlo::platform
