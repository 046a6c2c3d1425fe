#pragma once

#include "audio/OperationFailure.h"
#include "core/OneShot.h"
#include "platform/speech/AnalyzerInputStream.h"
#include "recognition/system/PCMConverter.h"

#include <QCoro/QCoroTask>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace parlo {

// Carries one recording's audio to the analyser without ever blocking the capture
// thread: each buffer is copied into a preallocated slot, converted on the pipeline's
// own serial thread ("local.parlo.audio-conversion") and yielded into the analyser's
// bounded input. The first failure (no free slot or a full input: the conversion fell
// behind; a copy that could not be made; a conversion error) ends the input and is
// reported once through `onError`, on the conversion thread.
//
// Contract: `submit` on the capture thread; `finish` and destruction on the main thread.
class MicrophonePipeline {
public:
    using ErrorHandler = std::function<void(OperationFailure)>;
    static constexpr int slotCount = 64; // buffers waiting for conversion

    // Fails like the converter ("マイクの音声形式を変換できません。").
    static core::Expected<std::unique_ptr<MicrophonePipeline>, SpeechEngineError>
    make(const platform::AudioFormat& source, const platform::AudioFormat& target,
         std::shared_ptr<platform::AnalyzerInputStream> continuation, ErrorHandler onError);
    ~MicrophonePipeline();
    MicrophonePipeline(const MicrophonePipeline&) = delete;
    MicrophonePipeline& operator=(const MicrophonePipeline&) = delete;

    // Copies the buffer and queues its conversion; dropped once the pipeline stopped
    // accepting. Allocates nothing for buffers up to the capture's maximum size.
    void submit(const platform::AudioBuffer& buffer);
    // Stops accepting; resumes once every conversion queued before has run, the
    // converter has been flushed (unless a failure was reported) and the input ended.
    QCoro::Task<void> finish();

private:
    MicrophonePipeline(std::unique_ptr<PCMConverter> converter, std::shared_ptr<platform::AnalyzerInputStream> continuation,
                       ErrorHandler onError, std::vector<std::unique_ptr<platform::AudioBuffer>> copies);
    void run();
    void convert(const platform::AudioBuffer& copy);
    void yield(std::unique_ptr<platform::AudioBuffer> converted);
    void report(OperationFailure error);
    void drain();
    bool enqueue(int item); // under mutex_; false when the ring is full

    std::unique_ptr<PCMConverter> converter_; // conversion thread only
    std::shared_ptr<platform::AnalyzerInputStream> continuation_;
    ErrorHandler onError_;
    bool failureReported_ = false; // conversion thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    bool accepting_ = true;
    bool stopping_ = false;
    bool allocationFailed_ = false; // a copy of its own could not be made
    bool fellBehind_ = false; // no free slot
    // Queued conversions in arrival order: slot numbers, or `oversizedItem` for the next
    // of `oversized_` (copies that fit no slot). A fixed ring: queuing never allocates.
    static constexpr int oversizedItem = -1;
    std::vector<int> ring_;
    size_t ringStart_ = 0;
    size_t ringCount_ = 0;
    std::deque<std::unique_ptr<platform::AudioBuffer>> oversized_;
    std::optional<core::OneShot<>> drain_; // set by finish, after every queued item
    std::vector<std::unique_ptr<platform::AudioBuffer>> slots_;
    std::vector<int> freeSlots_;
    std::thread thread_;
};

} // namespace parlo
