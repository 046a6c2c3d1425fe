/*
 * Converts each capture buffer through one reusable output buffer and appends its finite samples
 * to a pre-reserved vector under a mutex, cutting at the sample limit. The first failure of
 * conversion or of a value is stored, closes the collector and clears the samples. finish returns
 * that failure, or else flushes the converter's tail and hands over the samples, after which
 * append does nothing.
 */
#include "audio/PCMCollector.h"

#include "audio/AudioTexts.h"
#include "platform/audio/MicrophoneCapture.h"

#include <cmath>
#include <new>

namespace parlo {

using platform::AudioBuffer;
using platform::AudioFormat;

namespace {

RecognitionError unusableFormat()
{
    return {AudioTexts::conversionUnsupported()};
}

} // namespace

PCMCollector::PCMCollector(std::unique_ptr<AudioConverter> converter, std::unique_ptr<AudioBuffer> output)
    : converter_(std::move(converter))
    , output_(std::move(output))
{
    // The whole limit is reserved: the allocator takes it from fresh pages that are
    // only committed as samples arrive, so a long take never reallocates on the
    // capture thread.
    samples_.reserve(size_t(sampleLimit));
}

core::Expected<std::unique_ptr<PCMCollector>, RecognitionError> PCMCollector::make(const AudioFormat& format)
{
    if (!(format.sampleRate > 0) || format.channelCount <= 0)
        return core::unexpected(unusableFormat());
    const AudioFormat target = AudioFormat::standard(targetRate, 1);
    auto converter = AudioConverter::make(format, target, platform::MicrophoneInputStream::maximumFrames);
    if (!converter)
        return core::unexpected(unusableFormat());
    // Sized for the capture's largest buffer, so that append normally reuses it.
    auto output = AudioBuffer::make(target, converter->outputCapacity(platform::MicrophoneInputStream::maximumFrames));
    if (!output)
        return core::unexpected(unusableFormat());
    try {
        return std::unique_ptr<PCMCollector>(new PCMCollector(std::move(converter), std::move(output)));
    } catch (const std::bad_alloc&) {
        return core::unexpected(unusableFormat());
    }
}

core::Expected<void, RecognitionError> PCMCollector::fail(RecognitionError error)
{
    failure_ = error;
    accepting_ = false;
    samples_.clear();
    return core::unexpected(std::move(error));
}

core::Expected<void, RecognitionError> PCMCollector::append(const AudioBuffer& buffer)
{
    std::lock_guard lock(mutex_);
    // After a failure, finish, discard or the limit, buffers are dropped silently.
    if (!accepting_ || limitReached_)
        return {};
    const qsizetype capacity = converter_->outputCapacity(buffer.frameLength());
    // Only a buffer larger than the capture's maximum grows the output, which is the one
    // allocation append can make.
    if (output_->frameCapacity() < capacity) {
        output_ = AudioBuffer::make(converter_->target(), capacity);
        if (!output_)
            return fail({AudioTexts::conversionOutOfMemory()});
    }
    if (!converter_->convert(buffer, *output_))
        return fail({AudioTexts::conversionFailed()});
    if (auto appended = appendConverted(*output_); !appended)
        return fail(appended.error());
    return {};
}

core::Expected<void, RecognitionError> PCMCollector::appendConverted(const AudioBuffer& converted)
{
    const float* data = converted.floatChannel(0);
    if (!data)
        return {};
    const qsizetype count = qsizetype(samples_.size());
    const qsizetype frames = converted.frameLength();
    // Example: with 4,799,000 samples held, a 1,600-frame buffer gives n = 1,000; the limit flag
    // is set and the other 600 frames are dropped.
    const qsizetype n = count >= sampleLimit ? 0 : std::min(sampleLimit - count, frames);
    if (n < frames)
        limitReached_ = true;
    if (n <= 0)
        return {};
    // All n values are checked before any is inserted, so a non-finite value adds nothing; the
    // caller's fail then clears the rest.
    for (qsizetype i = 0; i < n; ++i) {
        if (!std::isfinite(data[i]))
            return core::unexpected(RecognitionError {QStringLiteral("音声データに無効な値が含まれています。")});
    }
    samples_.insert(samples_.end(), data, data + n);
    return {};
}

core::Expected<std::vector<float>, RecognitionError> PCMCollector::finish()
{
    std::lock_guard lock(mutex_);
    if (failure_)
        return core::unexpected(*failure_);
    if (!accepting_)
        return std::vector<float> {};
    accepting_ = false;
    // The flush drains frames the converter still holds. If the tail buffer cannot be made, the
    // tail is skipped and the samples are still returned.
    if (auto tail = AudioBuffer::make(converter_->target(), 4096)) {
        if (!converter_->flush(*tail))
            return core::unexpected(RecognitionError{AudioTexts::conversionEndFailed()});
        if (auto appended = appendConverted(*tail); !appended)
            return core::unexpected(appended.error());
    }
    // exchange leaves samples_ empty, and a later finish returns an empty vector through the
    // accepting_ check.
    return std::exchange(samples_, {});
}

void PCMCollector::discard()
{
    std::lock_guard lock(mutex_);
    accepting_ = false;
    samples_.clear();
    // Gives back the reserved capacity, which clear alone keeps.
    samples_.shrink_to_fit();
}

bool PCMCollector::limitReached() const
{
    std::lock_guard lock(mutex_);
    return limitReached_;
}

} // namespace parlo
