/*
 * Converts in two stages. `mix` copies or averages the input's channels into `mixed_`, interleaved
 * in the target's channel count. `resample` then either copies those frames into the planar output
 * or runs them through a libsamplerate state that persists across calls. `make` validates both
 * formats, creates a resampler only when the rates differ, and presizes both scratch vectors for
 * `expectedFrames`.
 */
#include "audio/AudioConverter.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace parlo {

using platform::AudioBuffer;
using platform::AudioFormat;

AudioConverter::AudioConverter(const AudioFormat& from, const AudioFormat& to)
    : from_(from)
    , to_(to)
    , ratio_(to.sampleRate / from.sampleRate)
{
}

AudioConverter::~AudioConverter()
{
    if (resampler_)
        src_delete(resampler_);
}

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from, const AudioFormat& to,
                                                     qsizetype expectedFrames)
{
    // Rejects unusable formats, a source with zero bytes per sample, and any target that is not
    // planar float32.
    if (!from.isUsable() || from.bytesPerSample() == 0 || !to.isUsable()
        || to.sampleFormat != AudioFormat::SampleFormat::float32 || to.interleaved)
        return nullptr;
    std::unique_ptr<AudioConverter> converter(new AudioConverter(from, to));
    // A ratio outside the range libsamplerate accepts yields null.
    if (!src_is_valid_ratio(converter->ratio_))
        return nullptr;
    // With equal rates `resampler_` stays null, and `resample` copies the mixed frames straight
    // through.
    if (from.sampleRate != to.sampleRate) {
        int error = 0;
        converter->resampler_ = src_new(SRC_SINC_FASTEST, to.channelCount, &error);
        if (!converter->resampler_)
            return nullptr;
    }
    // Presized so that `convert` does not allocate while the input stays within `expectedFrames`.
    converter->mixed_.resize(size_t(expectedFrames) * size_t(to.channelCount));
    // For example, 4096 expected frames at a ratio of 0.5 reserve 2048 + 64 = 2112 frames per
    // channel.
    converter->resampled_.resize(size_t(converter->outputCapacity(expectedFrames)) * size_t(to.channelCount));
    return converter;
}

qsizetype AudioConverter::outputCapacity(qsizetype inputFrames) const
{
    return qsizetype(std::ceil(double(inputFrames) * ratio_)) + 64;
}

bool AudioConverter::mix(const AudioBuffer& input)
{
    const qsizetype frames = input.frameLength();
    const int inChannels = from_.channelCount;
    const int outChannels = to_.channelCount;
    // Input longer than announced grows the buffer here; this is the only allocation `mix` makes.
    if (mixed_.size() < size_t(frames) * size_t(outChannels))
        mixed_.resize(size_t(frames) * size_t(outChannels)); // a larger buffer than announced
    // Reads through the float pointer when the buffer has one; other sample formats go through
    // `sampleAt`.
    const auto read = [&input](int channel, qsizetype frame) {
        if (const float* data = input.floatChannel(channel))
            return data[frame * input.floatStride()];
        return platform::sampleAt(input, channel, frame);
    };
    // Downmixing to mono averages all channels: stereo samples of 0.4 and 0.2 give 0.3.
    if (outChannels == 1 && inChannels > 1) {
        const float scale = 1.0f / float(inChannels);
        // Zeroed first because the loop below adds into these slots.
        std::fill_n(mixed_.begin(), frames, 0.0f);
        for (int c = 0; c < inChannels; ++c) {
            if (const float* data = input.floatChannel(c)) {
                const int stride = input.floatStride();
                for (qsizetype i = 0; i < frames; ++i)
                    mixed_[size_t(i)] += data[i * stride] * scale;
            } else {
                for (qsizetype i = 0; i < frames; ++i)
                    mixed_[size_t(i)] += read(c, i) * scale;
            }
        }
        return true;
    }
    // Each output channel c takes input channel min(c, inputs − 1). Mono to stereo duplicates
    // channel 0; four channels to two keep channels 0 and 1.
    for (int c = 0; c < outChannels; ++c) {
        const int sourceChannel = std::min(c, inChannels - 1);
        for (qsizetype i = 0; i < frames; ++i)
            mixed_[size_t(i * outChannels + c)] = read(sourceChannel, i);
    }
    return true;
}

bool AudioConverter::resample(qsizetype frames, bool endOfInput, AudioBuffer& output)
{
    const int channels = to_.channelCount;
    // Cleared first so that a failed src_process leaves the output empty.
    output.setFrameLength(0);
    const float* source = mixed_.data();
    qsizetype produced = 0;
    if (!resampler_) {
        // Without a resampler, frames beyond the output's capacity are not written.
        produced = std::min(frames, output.frameCapacity());
    } else {
        const qsizetype room = output.frameCapacity();
        if (resampled_.size() < size_t(room) * size_t(channels))
            resampled_.resize(size_t(room) * size_t(channels));
        SRC_DATA data {};
        data.data_in = mixed_.data();
        data.input_frames = long(frames);
        data.data_out = resampled_.data();
        data.output_frames = long(room);
        // Set only by `flush`, which passes zero frames so the filter emits the frames it still
        // holds.
        data.end_of_input = endOfInput ? 1 : 0;
        data.src_ratio = ratio_;
        if (src_process(resampler_, &data) != 0)
            return false;
        produced = qsizetype(data.output_frames_gen);
        source = resampled_.data();
    }
    for (int c = 0; c < channels; ++c) {
        float* out = output.floatChannel(c);
        const int stride = output.floatStride();
        for (qsizetype i = 0; i < produced; ++i)
            out[i * stride] = source[i * channels + c];
    }
    output.setFrameLength(produced);
    return true;
}

bool AudioConverter::convert(const AudioBuffer& input, AudioBuffer& output)
{
    // A format mismatch returns false before anything is written.
    if (input.format() != from_ || output.format() != to_)
        return false;
    if (!mix(input))
        return false;
    return resample(input.frameLength(), false, output);
}

bool AudioConverter::flush(AudioBuffer& output)
{
    if (output.format() != to_)
        return false;
    // Without a resampler nothing is held back, so flushing gives an empty output.
    if (!resampler_) {
        output.setFrameLength(0);
        return true;
    }
    return resample(0, true, output);
}

} // namespace parlo
