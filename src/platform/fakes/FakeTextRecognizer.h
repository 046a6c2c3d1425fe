#pragma once

#include "platform/desktop/TextRecognizer.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace parlo::platform {

// Text recognition of tests: every call answers the scripted lines or error after a
// real-time delay, during which it notices cancellation (unless told not to).
class FakeTextRecognizer final : public TextRecognizer {
public:
    void answer(QList<RecognizedLine> lines, int delayMs = 0);
    void fail(TextRecognitionError error, int delayMs = 0);
    void setIgnoresCancellation(bool ignores);

    int calls() const { return calls_; }
    int cancelledCalls() const { return cancelled_; }
    QSize lastImageSize() const;
    int warmUps() const { return warmUps_; }
    // The thread of the last warm-up (a default id before the first).
    std::thread::id warmUpThread() const;

    core::Expected<QList<RecognizedLine>, TextRecognitionError> recognize(const QImage& image,
                                                                         const core::CancelToken& token) override;
    void warmUp() override;

private:
    mutable std::mutex mutex_;
    QList<RecognizedLine> lines_;
    std::optional<TextRecognitionError> error_;
    int delayMs_ = 0;
    bool ignoresCancellation_ = false;
    QSize lastSize_;
    std::atomic<int> calls_ = 0;
    std::atomic<int> cancelled_ = 0;
    std::atomic<int> warmUps_ = 0;
    std::thread::id warmUpThread_;
};

} // namespace parlo::platform
