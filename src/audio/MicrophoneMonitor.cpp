/*
 * Drives a shared meter from the main thread. start makes a reading at once and then one on every
 * 0.1 s QTimer tick. Each tick re-reads the session's device once a second has passed and passes a
 * non-final reading to the handler. stop ends the timer and, only if the monitor was active, sends
 * one final reading.
 */
#include "audio/MicrophoneMonitor.h"

#include "audio/MicrophoneInput.h"
#include "audio/MicrophoneSession.h"
#include "core/Clock.h"

namespace parlo {

MicrophoneMonitor::MicrophoneMonitor(QUuid id, std::shared_ptr<MicrophoneMeter> meter,
                                     std::weak_ptr<MicrophoneSession> session,
                                     std::shared_ptr<const platform::MicrophoneDeviceReading> reader,
                                     ReadingHandler onReading)
    : id_(id)
    , meter_(std::move(meter))
    , session_(std::move(session))
    , reader_(std::move(reader))
    , onReading_(std::move(onReading))
{
}

MicrophoneMonitor::~MicrophoneMonitor()
{
    // Hands the timer to the event loop for deletion, as stop does, but sends no final reading;
    // only stop does that.
    if (timer_) {
        timer_->stop();
        timer_.release()->deleteLater();
    }
}

void MicrophoneMonitor::start()
{
    if (active_)
        return;
    active_ = true;
    // The first reading goes out at once instead of 0.1 s later.
    tick();
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(core::Clock::toRealMilliseconds(core::seconds(0.1)));
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
    timer_->start();
}

void MicrophoneMonitor::tick()
{
    if (!active_)
        return;
    const double now = uptime_();
    // The first tick always reads the device.
    if (!deviceRead_ || now - lastDeviceRead_ >= 1.0) {
        // Once the session is gone, currentDevice gets null and the device reads with every field
        // absent.
        const auto session = session_.lock();
        device_ = reader_ ? MicrophoneInput::currentDevice(session.get(), *reader_)
                          : MicrophoneDevice {};
        lastDeviceRead_ = now;
        deviceRead_ = true;
    }
    const MicrophoneReading reading = meter_->reading(device_, false, now);
    if (onReading_)
        onReading_(reading);
}

void MicrophoneMonitor::stop()
{
    if (timer_) {
        // A stop may come from inside a tick (through onReading): never delete the
        // timer in its own signal.
        timer_->stop();
        timer_.release()->deleteLater();
    }
    if (!active_)
        return;
    // Cleared before the handler runs, so a stop called again from inside onReading returns above
    // and the final reading is sent only once.
    active_ = false;
    // The final reading reuses the device from the last tick rather than reading it again.
    const MicrophoneReading reading = meter_->reading(device_, true, uptime_());
    if (onReading_)
        onReading_(reading);
}

} // namespace parlo
