/*
 * Wraps an AudioConverter so that creating, feeding and draining it report SpeechEngineError
 * values. make fails when AudioConverter::make yields nothing. convert sizes a target-format
 * buffer with outputCapacity of the input's frame count, converts into it, and reports an empty
 * result as null. finish drains what the converter still holds into a 4096-frame buffer. The one
 * converter_ carries its state across every convert call and the closing finish.
 */
#include "recognition/system/PCMConverter.h"

#include "audio/AudioTexts.h"

namespace parlo {

using platform::AudioBuffer;

PCMConverter::PCMConverter(std::unique_ptr<AudioConverter> converter)
    : converter_(std::move(converter))
{
}

core::Expected<std::unique_ptr<PCMConverter>, SpeechEngineError> PCMConverter::make(const platform::AudioFormat& from,
                                                                                    const platform::AudioFormat& to)
{
    auto converter = AudioConverter::make(from, to);
    if (!converter)
        return core::unexpected(SpeechEngineError::message(AudioTexts::conversionUnsupported()));
    return std::unique_ptr<PCMConverter>(new PCMConverter(std::move(converter)));
}

core::Expected<std::unique_ptr<AudioBuffer>, SpeechEngineError> PCMConverter::convert(const AudioBuffer& input)
{
    auto output = AudioBuffer::make(converter_->target(), converter_->outputCapacity(input.frameLength()));
    if (!output)
        return core::unexpected(SpeechEngineError::message(AudioTexts::conversionOutOfMemory()));
    if (!converter_->convert(input, *output))
        return core::unexpected(SpeechEngineError::message(AudioTexts::conversionFailed()));
    // Zero frames out is a success, not an error: the caller gets a null buffer and goes on with
    // the next input.
    if (output->frameLength() == 0)
        return std::unique_ptr<AudioBuffer> {};
    return output;
}

core::Expected<std::unique_ptr<AudioBuffer>, SpeechEngineError> PCMConverter::finish()
{
    auto output = AudioBuffer::make(converter_->target(), 4096);
    // Unlike convert, a failed allocation here ends the stream quietly with a null buffer instead
    // of an error.
    if (!output)
        return std::unique_ptr<AudioBuffer> {};
    if (!converter_->flush(*output))
        return core::unexpected(SpeechEngineError::message(AudioTexts::conversionEndFailed()));
    if (output->frameLength() == 0)
        return std::unique_ptr<AudioBuffer> {};
    return output;
}

} // namespace parlo
