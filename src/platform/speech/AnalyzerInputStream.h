#pragma once

#include "platform/audio/AudioBuffer.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace parlo::platform {

// The analyser's input: a bounded queue of converted buffers that keeps the oldest
// `capacity` and refuses the rest. One producer (the conversion thread), one consumer
// (the analyser). Thread-safe.
class AnalyzerInputStream {
public:
    enum class YieldResult { enqueued, dropped, terminated };

    explicit AnalyzerInputStream(size_t capacity = 256);

    YieldResult yield(std::unique_ptr<AudioBuffer> buffer);
    // Ends the input; a second finish does nothing.
    void finish();

    // Consumer side: the oldest waiting buffer, or null.
    std::unique_ptr<AudioBuffer> pop();
    bool isFinished() const;
    // Called (on the producer's thread) after every yield and at the finish.
    void setOnActivity(std::function<void()> wake);

private:
    void notify();

    mutable std::mutex mutex_;
    const size_t capacity_;
    std::deque<std::unique_ptr<AudioBuffer>> waiting_;
    bool finished_ = false;
    std::function<void()> wake_;
};

} // namespace parlo::platform
