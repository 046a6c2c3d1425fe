#pragma once

#include "audio/MicrophoneMeter.h"
#include "platform/audio/MicrophoneDeviceReading.h"

#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

namespace parlo {

class MicrophoneSession;

// Turns a meter into a reading every 0.1 s on the main thread, re-reads the device in
// use at most once a second, and delivers one final reading when stopped.
//
// Contract: main thread only. `onReading` runs from the timer (and from start/stop);
// a monitor that was started delivers exactly one final reading.
class MicrophoneMonitor {
public:
    using ReadingHandler = std::function<void(const MicrophoneReading&)>;

    MicrophoneMonitor(QUuid id, std::shared_ptr<MicrophoneMeter> meter, std::weak_ptr<MicrophoneSession> session,
                      std::shared_ptr<const platform::MicrophoneDeviceReading> reader, ReadingHandler onReading);
    ~MicrophoneMonitor();
    MicrophoneMonitor(const MicrophoneMonitor&) = delete;
    MicrophoneMonitor& operator=(const MicrophoneMonitor&) = delete;

    // The recogniser's session identity, to drop readings of a superseded take.
    const QUuid& id() const { return id_; }
    const std::shared_ptr<MicrophoneMeter>& meter() const { return meter_; }
    bool isActive() const { return active_; }

    void start();
    void stop();

    // The clock ticks and readings use (seconds); tests replace it.
    void setUptime(std::function<double()> uptime) { uptime_ = std::move(uptime); }
    // One tick, as the timer runs it.
    void tick();

private:
    const QUuid id_;
    std::shared_ptr<MicrophoneMeter> meter_;
    std::weak_ptr<MicrophoneSession> session_;
    std::shared_ptr<const platform::MicrophoneDeviceReading> reader_;
    ReadingHandler onReading_;
    std::unique_ptr<QTimer> timer_;
    bool active_ = false;
    MicrophoneDevice device_;
    double lastDeviceRead_ = 0;
    bool deviceRead_ = false;
    std::function<double()> uptime_ = systemUptime;
};

} // namespace parlo
