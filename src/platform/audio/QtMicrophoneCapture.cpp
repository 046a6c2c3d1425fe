/*
 * Captures microphone audio through QAudioSource on a dedicated thread. `open` picks a device and
 * fixes a float format of at most two channels. `start` builds the source and a CaptureSink on
 * that thread, and the sink re-chunks Qt's interleaved bytes into planar AudioBuffers for the
 * handler. `shutDown` tears both down on their own thread before the thread ends, so no buffer
 * reaches the handler afterwards.
 */
#include "platform/audio/QtMicrophoneCapture.h"

#include "platform/audio/QtAudioDevices.h"
#include "platform/system/Logging.h"

#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace parlo::platform {
namespace {

// Receives the interleaved float frames Qt writes and hands them on as planar buffers
// of at most maximumFrames frames. Runs on the capture thread.
class CaptureSink final : public QIODevice {
public:
    CaptureSink(const AudioFormat& format, AudioBufferHandler handler)
        : handler_(std::move(handler))
        , buffer_(AudioBuffer::make(format, MicrophoneInputStream::maximumFrames))
        , frameBytes_(qsizetype(sizeof(float)) * format.channelCount)
    {
        // Opened here so QAudioSource can write into it; it is write-only, so readData never
        // supplies data.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return 0; }

    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 offset = 0;
        while (offset < length) {
            // Complete a frame that an earlier write left unfinished.
            if (carried_ > 0 || length - offset < frameBytes_) {
                const qint64 take = std::min<qint64>(frameBytes_ - carried_, length - offset);
                std::memcpy(carry_ + carried_, data + offset, size_t(take));
                carried_ += take;
                offset += take;
                if (carried_ == frameBytes_) {
                    append(reinterpret_cast<const float*>(carry_), 1);
                    carried_ = 0;
                }
                continue;
            }
            // The fast path: whole frames are appended straight from Qt's data without passing
            // through carry_.
            const qint64 frames = (length - offset) / frameBytes_;
            append(reinterpret_cast<const float*>(data + offset), frames);
            offset += frames * frameBytes_;
        }
        return length;
    }

private:
    // De-interleaves into the planar buffer, delivering it each time it fills. A null buffer, from
    // a failed allocation, drops the audio.
    void append(const float* interleaved, qint64 frames)
    {
        if (!buffer_)
            return;
        const int channels = buffer_->format().channelCount;
        while (frames > 0) {
            const qsizetype used = buffer_->frameLength();
            const qsizetype take = std::min<qsizetype>(frames, buffer_->frameCapacity() - used);
            for (int c = 0; c < channels; ++c) {
                float* out = buffer_->floatChannel(c) + used;
                for (qsizetype i = 0; i < take; ++i)
                    out[i] = interleaved[i * channels + c];
            }
            buffer_->setFrameLength(used + take);
            interleaved += take * channels;
            frames -= take;
            if (buffer_->frameLength() == buffer_->frameCapacity())
                flush();
        }
        // Each writeData call therefore ends with an empty buffer, and a large write can reach the
        // handler several times.
        flush(); // deliver what arrived without waiting for a full buffer
    }

    void flush()
    {
        // Only reached from append after the null check, so buffer_ is valid here.
        if (buffer_->frameLength() == 0)
            return;
        handler_(*buffer_);
        // The handler has returned, so the same storage is reused for the next cycle.
        buffer_->setFrameLength(0);
    }

    AudioBufferHandler handler_;
    std::unique_ptr<AudioBuffer> buffer_;
    qsizetype frameBytes_;
    // Holds one partial frame; two floats suffice because captureFormat never allows more than two
    // channels.
    char carry_[sizeof(float) * 2] {};
    qint64 carried_ = 0;
};

// Qt delivers interleaved floats in this format; CaptureSink expects exactly this layout. The
// sample rate is truncated to an int.
QAudioFormat qtFormat(const AudioFormat& format)
{
    QAudioFormat qt;
    qt.setSampleRate(int(format.sampleRate));
    qt.setChannelCount(format.channelCount);
    qt.setSampleFormat(QAudioFormat::Float);
    return qt;
}

std::optional<AudioFormat> captureFormat(const QAudioDevice& device)
{
    const QAudioFormat preferred = device.preferredFormat();
    if (preferred.sampleRate() <= 0 || preferred.channelCount() <= 0)
        return std::nullopt;
    // Channels beyond two are not captured; the format is planar float32 as the interface
    // promises.
    return AudioFormat::standard(preferred.sampleRate(), std::min(preferred.channelCount(), 2));
}

class QtInputStream final : public MicrophoneInputStream {
public:
    // followsDefault marks a stream opened for the system default input, whose format is checked
    // again at start.
    QtInputStream(QAudioDevice device, AudioFormat format, bool followsDefault)
        : device_(std::move(device))
        , format_(format)
        , followsDefault_(followsDefault)
    {
    }
    // Releases the device if the owner never called stop.
    ~QtInputStream() override { stop(); }

    AudioFormat format() const override { return format_; }

    core::Expected<void, MicrophoneCaptureError> start(AudioBufferHandler handler) override
    {
        std::lock_guard lock(mutex_);
        // An already running stream reports a device error with status -1 instead of starting
        // twice.
        if (thread_)
            return core::unexpected(MicrophoneCaptureError::device(QStringLiteral("start"), -1));
        // The default input may have changed since open; a different rate or channel count would
        // mismatch the fixed format_, so start fails.
        if (followsDefault_) {
            const QAudioDevice current = QMediaDevices::defaultAudioInput();
            const auto now = current.isNull() ? std::nullopt : captureFormat(current);
            if (!now)
                return core::unexpected(MicrophoneCaptureError::noDevice());
            if (now->sampleRate != format_.sampleRate || now->channelCount != format_.channelCount)
                return core::unexpected(MicrophoneCaptureError::formatChanged());
        }
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("microphone capture"));
        // The context object lives on the capture thread, so the source and sink created as its
        // children get that thread's affinity and run there.
        context_ = new QObject;
        context_->moveToThread(thread_.get());
        thread_->start(QThread::TimeCriticalPriority);

        QAudio::Error error = QAudio::NoError;
        // Blocks until the lambda has run on the capture thread, which keeps the by-reference
        // captures of error and handler valid.
        QMetaObject::invokeMethod(
            context_,
            [&] {
                source_ = new QAudioSource(device_, qtFormat(format_), context_);
                sink_ = new CaptureSink(format_, std::move(handler));
                sink_->setParent(context_);
                source_->start(sink_);
                error = source_->error();
            },
            Qt::BlockingQueuedConnection);
        // A failed start is fully unwound, leaving thread_ null so a later start can try again.
        if (error != QAudio::NoError) {
            qCWarning(platformLog) << "the audio input" << device_.description() << "did not start:" << error;
            shutDown();
            return core::unexpected(MicrophoneCaptureError::device(QStringLiteral("start"), qint32(error)));
        }
        return {};
    }

    void stop() override
    {
        std::lock_guard lock(mutex_);
        shutDown();
    }

    // Reports the device chosen at open, even for a stream following the default; device_ is
    // const, so no lock is needed.
    std::optional<quint32> currentDevice() const override { return audioDeviceNumber(device_.id()); }

private:
    void shutDown()
    {
        // Covers stop without start and repeated stops.
        if (!thread_)
            return;
        // Must run from a thread other than the capture thread, since a blocking queued call to an
        // object on the calling thread would deadlock.
        QMetaObject::invokeMethod(
            context_,
            [this] {
                if (source_)
                    source_->stop();
                // Deleting on the capture thread destroys the source and sink there, so after this
                // nothing calls the handler.
                delete context_; // with the source and the sink
                context_ = nullptr;
                source_ = nullptr;
                sink_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        // The event loop is ended and joined only after its objects are gone.
        thread_->quit();
        thread_->wait();
        thread_.reset();
    }

    const QAudioDevice device_;
    const AudioFormat format_;
    const bool followsDefault_;
    std::mutex mutex_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr; // lives on thread_
    QAudioSource* source_ = nullptr;
    CaptureSink* sink_ = nullptr;
};

} // namespace

core::Expected<std::unique_ptr<MicrophoneInputStream>, MicrophoneCaptureError>
QtMicrophoneCapture::open(std::optional<quint32> deviceID)
{
    // Both nothing and 0 select the system default input.
    const bool followsDefault = !deviceID || *deviceID == 0;
    QAudioDevice device;
    if (followsDefault) {
        device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return core::unexpected(MicrophoneCaptureError::noDevice());
    } else {
        const auto found = findAudioInput(*deviceID);
        if (!found) {
            qCWarning(platformLog, "the audio input %u is gone", *deviceID);
            // A number not found among the current inputs is a device error with status -1, not
            // noDevice.
            return core::unexpected(MicrophoneCaptureError::device(QStringLiteral("device"), -1));
        }
        device = *found;
    }
    // A device whose preferred format has no positive rate or channel count counts as noDevice.
    const auto format = captureFormat(device);
    if (!format) {
        qCWarning(platformLog) << "the audio input" << device.description() << "offers no usable format";
        return core::unexpected(MicrophoneCaptureError::noDevice());
    }
    return std::unique_ptr<MicrophoneInputStream>(std::make_unique<QtInputStream>(device, *format, followsDefault));
}

} // namespace parlo::platform
