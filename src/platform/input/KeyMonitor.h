#pragma once

#include <QString>

#include <functional>

namespace parlo::platform {

// One key press or release seen anywhere on the desktop.
struct MonitoredKey {
    quint32 keySym = 0; // the key's unshifted X11 key symbol (0xff1b is Escape)
    bool pressed = true;
    // The modifiers held at that moment, as an X11 mask (Shift 0x1, Control 0x4, Mod1
    // 0x8, Mod4 0x40). Locks may be reported too; they do not count as held.
    quint32 modifiers = 0;

    bool operator==(const MonitoredKey&) const = default;
};

// Watches the keys of the whole desktop without taking them from the application they
// go to (keys typed into Parlo's own windows included). Held keys report one press;
// the keyboard's repeats are left out.
//
// Contract: main thread only. `onKey` runs from the event loop, never inside `start`
// or `stop`, and not after `stop` returned.
class KeyMonitor {
public:
    using Handler = std::function<void(const MonitoredKey& key)>;

    virtual ~KeyMonitor() = default;

    // Empty when keys can be watched here; otherwise why not (for diagnostics).
    virtual QString unavailableReason() = 0;
    // Starts watching; false when it cannot (see unavailableReason). Starting again
    // replaces the handler.
    virtual bool start(Handler onKey) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace parlo::platform
