/*
 * Allocates and reads fixed-format PCM buffers. `make` sizes every plane once for the full
 * capacity, and `setFrameLength` marks how many frames are valid. `floatChannel`, `planeByteSize`,
 * `copyFrom` and `sampleAt` all derive byte positions from the format's interleaving and sample
 * size.
 */
#include "platform/audio/AudioBuffer.h"

#include <cstring>
#include <new>

namespace parlo::platform {

int AudioFormat::bytesPerSample() const
{
    switch (sampleFormat) {
    case SampleFormat::float32:
    case SampleFormat::int32:
        return 4;
    case SampleFormat::float64:
        return 8;
    case SampleFormat::int16:
        return 2;
    case SampleFormat::other:
        break;
    }
    return 0;
}

AudioBuffer::AudioBuffer(const AudioFormat& format, qsizetype capacity)
    : format_(format)
    , capacity_(capacity)
{
}

std::unique_ptr<AudioBuffer> AudioBuffer::make(const AudioFormat& format, qsizetype frameCapacity)
{
    if (!format.isUsable() || format.bytesPerSample() == 0 || frameCapacity < 0)
        return nullptr;
    // Example: interleaved stereo float32 with 4096 frames gives one plane of 4096·2·4 = 32768
    // bytes; planar stereo gives two planes of 4096·4 = 16384 bytes each.
    const int samplesPerFrame = format.interleaved ? format.channelCount : 1;
    const size_t planeBytes = size_t(frameCapacity) * size_t(samplesPerFrame) * size_t(format.bytesPerSample());
    // A bad_alloc from the buffer or from any plane's resize returns null; the unique_ptr frees
    // whatever was already allocated.
    try {
        std::unique_ptr<AudioBuffer> buffer(new AudioBuffer(format, frameCapacity));
        buffer->planes_.resize(size_t(format.planeCount()));
        for (auto& plane : buffer->planes_)
            plane.resize(planeBytes);
        return buffer;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void AudioBuffer::setFrameLength(qsizetype frames)
{
    // With capacity 4096, a request of 5000 becomes 4096 and a request of -1 becomes 0.
    length_ = qBound<qsizetype>(0, frames, capacity_);
}

qsizetype AudioBuffer::planeByteSize() const
{
    const int samplesPerFrame = format_.interleaved ? format_.channelCount : 1;
    return length_ * samplesPerFrame * format_.bytesPerSample();
}

float* AudioBuffer::floatChannel(int channel)
{
    if (format_.sampleFormat != AudioFormat::SampleFormat::float32 || channel < 0 || channel >= format_.channelCount)
        return nullptr;
    // Interleaved, channel c starts c floats into the single plane and steps by channelCount;
    // planar, it is the start of its own plane and steps by 1.
    auto* base = reinterpret_cast<float*>(plane(format_.interleaved ? 0 : channel));
    return format_.interleaved ? base + channel : base;
}

const float* AudioBuffer::floatChannel(int channel) const
{
    return const_cast<AudioBuffer*>(this)->floatChannel(channel);
}

bool AudioBuffer::copyFrom(const AudioBuffer& source)
{
    // Equal formats imply equal plane counts, so every source plane index is in range; only the
    // valid bytes are copied, not the whole capacity.
    if (source.format_ != format_ || source.length_ > capacity_)
        return false;
    length_ = source.length_;
    const qsizetype bytes = planeByteSize();
    for (size_t i = 0; i < planes_.size(); ++i)
        std::memcpy(planes_[i].data(), source.planes_[i].data(), size_t(bytes));
    return true;
}

float sampleAt(const AudioBuffer& buffer, int channel, qsizetype frame)
{
    const AudioFormat& format = buffer.format();
    const int stride = format.interleaved ? format.channelCount : 1;
    const std::byte* plane = buffer.plane(format.interleaved ? 0 : channel);
    // Example: interleaved stereo, frame 10 of channel 1 reads index 10·2 + 1 = 21; planar, it
    // reads index 10 of plane 1.
    const qsizetype index = frame * stride + (format.interleaved ? channel : 0);
    switch (format.sampleFormat) {
    case AudioFormat::SampleFormat::float32:
        return reinterpret_cast<const float*>(plane)[index];
    case AudioFormat::SampleFormat::float64:
        return float(reinterpret_cast<const double*>(plane)[index]);
    case AudioFormat::SampleFormat::int16:
        // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
        return float(reinterpret_cast<const qint16*>(plane)[index]) / 32768.0f;
    case AudioFormat::SampleFormat::int32:
        return float(double(reinterpret_cast<const qint32*>(plane)[index]) / 2147483648.0);
    case AudioFormat::SampleFormat::other:
        break;
    }
    return 0;
}

} // namespace parlo::platform
