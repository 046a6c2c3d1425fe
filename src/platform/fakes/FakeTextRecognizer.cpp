/*
 * Answers text recognition from a scripted result after sleeping the scripted delay in real time
 * on the calling thread. One mutex guards the configuration and the last image size, while the
 * counters are atomic so they can be read without it.
 */
#include "platform/fakes/FakeTextRecognizer.h"

#include <QElapsedTimer>
#include <QThread>

namespace parlo::platform {

void FakeTextRecognizer::answer(QList<RecognizedLine> lines, int delayMs)
{
    std::lock_guard lock(mutex_);
    lines_ = std::move(lines);
    // A new answer clears any scripted failure, but fail leaves the lines in place, so a later
    // answer restores success.
    error_.reset();
    delayMs_ = delayMs;
}

void FakeTextRecognizer::fail(TextRecognitionError error, int delayMs)
{
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    delayMs_ = delayMs;
}

void FakeTextRecognizer::setIgnoresCancellation(bool ignores)
{
    std::lock_guard lock(mutex_);
    ignoresCancellation_ = ignores;
}

QSize FakeTextRecognizer::lastImageSize() const
{
    std::lock_guard lock(mutex_);
    return lastSize_;
}

std::thread::id FakeTextRecognizer::warmUpThread() const
{
    std::lock_guard lock(mutex_);
    return warmUpThread_;
}

void FakeTextRecognizer::warmUp()
{
    {
        std::lock_guard lock(mutex_);
        warmUpThread_ = std::this_thread::get_id();
    }
    ++warmUps_; // after the thread, so a reader that sees the count sees the thread
}

core::Expected<QList<RecognizedLine>, TextRecognitionError> FakeTextRecognizer::recognize(
    const QImage& image, const core::CancelToken& token)
{
    ++calls_;
    int delay;
    bool ignores;
    {
        std::lock_guard lock(mutex_);
        lastSize_ = image.size();
        delay = delayMs_;
        ignores = ignoresCancellation_;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // Polls every millisecond so cancellation is noticed promptly; the mutex is not held while
    // waiting, so the test can reconfigure meanwhile.
    while (elapsed.elapsed() < delay) {
        if (!ignores && token.isCancelled())
            break;
        QThread::msleep(1);
    }
    // Cancellation is reported even when the delay is zero or already over, as long as
    // cancellation is honoured.
    if (!ignores && token.isCancelled()) {
        ++cancelled_;
        return core::unexpected(TextRecognitionError{TextRecognitionError::Kind::cancelled, QStringLiteral("cancelled")});
    }
    std::lock_guard lock(mutex_);
    if (error_)
        return core::unexpected(*error_);
    return lines_;
}

} // namespace parlo::platform
