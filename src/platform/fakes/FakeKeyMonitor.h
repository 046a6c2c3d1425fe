#pragma once

#include "platform/input/KeyMonitor.h"

namespace parlo::platform {

// The desktop keys of tests: `type` hands a key to the handler while the monitor runs.
class FakeKeyMonitor final : public KeyMonitor {
public:
    QString unavailable; // non-empty: the monitor cannot start
    int starts = 0;

    QString unavailableReason() override { return unavailable; }
    bool start(Handler onKey) override
    {
        if (!unavailable.isEmpty())
            return false;
        ++starts;
        onKey_ = std::move(onKey);
        return true;
    }
    void stop() override { onKey_ = nullptr; }
    bool isRunning() const override { return onKey_ != nullptr; }

    void type(const MonitoredKey& key)
    {
        if (const Handler handler = onKey_)
            handler(key);
    }

private:
    Handler onKey_;
};

} // namespace parlo::platform
