#pragma once

#include "audio/AudioConverter.h"
#include "recognition/system/SpeechEngineError.h"

#include "core/Expected.h"

#include <memory>

namespace parlo {

// Converts microphone buffers to the analyser's format (rate change and mixing down),
// keeping its filter state from buffer to buffer. Used on the conversion thread only.
class PCMConverter {
public:
    // "マイクの音声形式を変換できません。" when no conversion exists for the pair.
    static core::Expected<std::unique_ptr<PCMConverter>, SpeechEngineError> make(const platform::AudioFormat& from,
                                                                                 const platform::AudioFormat& to);

    const platform::AudioFormat& target() const { return converter_->target(); }

    // The converted buffer, or null when nothing came out.
    core::Expected<std::unique_ptr<platform::AudioBuffer>, SpeechEngineError> convert(const platform::AudioBuffer& input);
    // The frames still held by the converter at the end of the stream, or null.
    core::Expected<std::unique_ptr<platform::AudioBuffer>, SpeechEngineError> finish();

private:
    explicit PCMConverter(std::unique_ptr<AudioConverter> converter);
    std::unique_ptr<AudioConverter> converter_;
};

} // namespace parlo
