/*
 * Passes slot numbers between the capture and conversion threads under one mutex. submit takes a
 * free slot, copies the buffer into it and queues its number in the ring. run takes numbers off
 * the ring in order, converts outside the lock and then frees the slot. Buffers that fit no slot
 * are copied on their own and queued as a marker. Errors go before queued items, and queued items
 * before the drain that finish asks for. The destructor lets run convert what is still queued
 * before it joins and ends the input.
 */
#include "recognition/system/MicrophonePipeline.h"

#include "platform/audio/MicrophoneCapture.h"

#include <pthread.h>

namespace parlo {

using platform::AnalyzerInputStream;
using platform::AudioBuffer;

namespace {

const QString fellBehindText
    = QStringLiteral("音声認識が録音に追いつきませんでした。ほかの重い処理を終了して再試行してください。");
const QString noMemoryText = QStringLiteral("録音用のメモリを確保できません。");

} // namespace

core::Expected<std::unique_ptr<MicrophonePipeline>, SpeechEngineError>
MicrophonePipeline::make(const platform::AudioFormat& source, const platform::AudioFormat& target,
                         std::shared_ptr<AnalyzerInputStream> continuation, ErrorHandler onError)
{
    auto converter = PCMConverter::make(source, target);
    if (!converter)
        return core::unexpected(converter.error());
    std::vector<std::unique_ptr<AudioBuffer>> copies;
    // Every slot is allocated here, in the source format at the capture's maximum size, so submit
    // never allocates for a normal buffer.
    for (int i = 0; i < slotCount; ++i) {
        auto slot = AudioBuffer::make(source, platform::MicrophoneInputStream::maximumFrames);
        if (!slot)
            return core::unexpected(SpeechEngineError::message(noMemoryText));
        copies.push_back(std::move(slot));
    }
    return std::unique_ptr<MicrophonePipeline>(
        new MicrophonePipeline(std::move(*converter), std::move(continuation), std::move(onError), std::move(copies)));
}

MicrophonePipeline::MicrophonePipeline(std::unique_ptr<PCMConverter> converter,
                                       std::shared_ptr<AnalyzerInputStream> continuation, ErrorHandler onError,
                                       std::vector<std::unique_ptr<AudioBuffer>> copies)
    : converter_(std::move(converter))
    , continuation_(std::move(continuation))
    , onError_(std::move(onError))
    , slots_(std::move(copies))
{
    // Pushed in reverse so that slot 0 is the first one popped from the back.
    for (int i = int(slots_.size()) - 1; i >= 0; --i)
        freeSlots_.push_back(i);
    // Twice the slots: room for every slot number plus as many oversized markers.
    ring_.resize(slots_.size() * 2);
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "local.parlo.audio-conversion");
}

MicrophonePipeline::~MicrophonePipeline()
{
    {
        std::lock_guard lock(mutex_);
        accepting_ = false;
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    continuation_->finish();
}

bool MicrophonePipeline::enqueue(int item)
{
    if (ringCount_ == ring_.size())
        return false;
    // With a ring of 128, start 120 and 10 queued, the new item goes to index 2.
    ring_[(ringStart_ + ringCount_) % ring_.size()] = item;
    ++ringCount_;
    return true;
}

void MicrophonePipeline::submit(const AudioBuffer& buffer)
{
    std::unique_lock lock(mutex_);
    if (!accepting_)
        return;
    // A buffer uses a slot only if it has the slots' format and at most the maximum frames.
    if (buffer.frameLength() <= platform::MicrophoneInputStream::maximumFrames
        && buffer.format() == slots_.front()->format()) {
        if (freeSlots_.empty()) {
            fellBehind_ = true; // every copy still waits for its conversion
        } else {
            const int slot = freeSlots_.back();
            freeSlots_.pop_back();
            slots_[size_t(slot)]->copyFrom(buffer);
            enqueue(slot); // the ring holds every slot: never full for a slot
        }
    } else {
        // Unusual: a buffer that fits no slot gets a copy of its own.
        lock.unlock();
        // Allocated without the lock, so the conversion thread is not held up while memory is
        // found.
        auto copy = AudioBuffer::make(buffer.format(), buffer.frameLength());
        if (copy)
            copy->copyFrom(buffer);
        lock.lock();
        // finish or destruction may have run while the lock was released.
        if (!accepting_)
            return;
        // A failed copy or a full ring both end as the no-memory error.
        if (copy && enqueue(oversizedItem))
            oversized_.push_back(std::move(copy));
        else
            allocationFailed_ = true;
    }
    lock.unlock();
    wake_.notify_one();
}

QCoro::Task<void> MicrophonePipeline::finish()
{
    core::OneShot<> drained;
    {
        std::lock_guard lock(mutex_);
        accepting_ = false;
        drain_ = drained;
    }
    wake_.notify_one();
    co_await drained;
}

void MicrophonePipeline::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        // Error flags are checked first, so a failure is reported before any further queued audio
        // is converted.
        wake_.wait(lock, [this] { return stopping_ || allocationFailed_ || fellBehind_ || ringCount_ > 0 || drain_; });
        if (allocationFailed_ || fellBehind_) {
            const QString& text = allocationFailed_ ? noMemoryText : fellBehindText;
            // Both flags are cleared together; report passes on only the first failure anyway.
            allocationFailed_ = fellBehind_ = false;
            lock.unlock();
            report(SpeechEngineError::message(text));
            lock.lock();
            continue;
        }
        // Queued items are taken before the drain, so finish resumes only after everything
        // submitted before it has been converted.
        if (ringCount_ > 0) {
            const int item = ring_[ringStart_];
            ringStart_ = (ringStart_ + 1) % ring_.size();
            --ringCount_;
            std::unique_ptr<AudioBuffer> own;
            if (item == oversizedItem) {
                own = std::move(oversized_.front());
                oversized_.pop_front();
            }
            // Converting without the lock lets submit keep queuing meanwhile.
            lock.unlock();
            convert(own ? *own : *slots_[size_t(item)]);
            lock.lock();
            // The slot is freed only after its conversion, so the capture thread cannot overwrite
            // audio still being read.
            if (item != oversizedItem)
                freeSlots_.push_back(item);
            continue;
        }
        if (drain_) {
            // The drain is taken out under the lock, so it runs only once.
            auto drained = *std::exchange(drain_, std::nullopt);
            lock.unlock();
            drain();
            drained.resume();
            lock.lock();
            continue;
        }
        // Stopping ends the thread only once the ring and drain are empty.
        if (stopping_)
            return;
    }
}

void MicrophonePipeline::convert(const AudioBuffer& copy)
{
    auto converted = converter_->convert(copy);
    // A successful conversion may produce no buffer; then nothing is yielded.
    if (!converted)
        report(converted.error());
    else if (*converted)
        yield(std::move(*converted));
}

void MicrophonePipeline::yield(std::unique_ptr<AudioBuffer> converted)
{
    // A full analyser input drops the buffer, and that counts as the conversion falling behind.
    if (continuation_->yield(std::move(converted)) == AnalyzerInputStream::YieldResult::dropped)
        report(SpeechEngineError::message(fellBehindText));
}

void MicrophonePipeline::report(OperationFailure error)
{
    if (failureReported_)
        return;
    // The input ends at the first failure, so later audio is not yielded.
    failureReported_ = true;
    continuation_->finish();
    if (onError_)
        onError_(std::move(error));
}

void MicrophonePipeline::drain()
{
    // After a failure, the converter is not flushed, but the input is still ended.
    if (!failureReported_) {
        auto tail = converter_->finish();
        if (!tail)
            report(tail.error());
        else if (*tail)
            yield(std::move(*tail));
    }
    continuation_->finish();
}

} // namespace parlo
