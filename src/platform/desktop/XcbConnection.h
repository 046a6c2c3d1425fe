#pragma once

#include <QObject>
#include <QString>

#include <xcb/xcb.h>

class QSocketNotifier;

#include <functional>
#include <vector>

namespace parlo::platform {

// A connection of its own to the X server named by DISPLAY, for layers that receive
// events (global keys, raw key events). The Xlib connection of X11Connection owns its
// event queue, so an event reader cannot share it. Keeps the keyboard map (key codes
// to key symbols, the Num Lock modifier) and refreshes it when the server says the
// map changed. When no X server is reachable `connection()` is null.
//
// Contract: main thread only. Events are handed to the handler from the event loop.
class XcbConnection : public QObject {
    Q_OBJECT

public:
    XcbConnection();
    ~XcbConnection() override;

    xcb_connection_t* connection() const { return connection_; }
    quint32 root() const { return root_; }
    // Why there is no connection (for diagnostics).
    QString problem() const { return problem_; }

    // Receives every event except keyboard-map changes, which this object handles and
    // then reports through `keyboardMapChanged`. The event is freed after the call.
    void setEventHandler(std::function<void(xcb_generic_event_t*)> handler) { handler_ = std::move(handler); }

    // The key codes whose unshifted symbol is `keySym`; failing that, those that produce
    // it at any level. Empty when no key does.
    std::vector<quint8> keyCodesFor(quint32 keySym) const;
    // The unshifted key symbol of a key code (0 when none).
    quint32 keySymOf(quint8 keyCode) const;
    // The modifier bit Num Lock sets (0 when Num Lock is not mapped).
    quint16 numLockMask() const { return numLockMask_; }
    // The modifier bits a key sets while held (0 for a key that is no modifier).
    quint16 modifierMaskOf(quint8 keyCode) const;

    // The major opcode of an extension, after checking it is present (0 when absent).
    quint8 extensionOpcode(const char* name);

    // A reply waited for after a request may have read events into XCB's queue, where
    // the socket notifier no longer sees them: hand them out in a later turn.
    void scheduleDrain();

signals:
    void keyboardMapChanged();

private:
    void drain();
    void loadKeyboardMap();

    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    QString problem_;
    std::function<void(xcb_generic_event_t*)> handler_;
    quint8 minKeyCode_ = 0;
    int symsPerCode_ = 0;
    std::vector<quint32> keySyms_;
    quint16 numLockMask_ = 0;
    std::vector<std::pair<quint8, quint16>> modifierKeys_; // key code → modifier bit
    bool drainScheduled_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace parlo::platform
