#pragma once

#include "platform/WhisperInference.h"

namespace parlo::platform {

// No on-device Whisper engine runs on Linux here. This backend says so before any
// model file is fetched, and refuses every load.
class LinuxWhisperInference final : public WhisperInference {
public:
    std::optional<QString> unavailableReason() const override;
    std::shared_ptr<WhisperSegmentSeeker> defaultSegmentSeeker() const override;
    core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration) override;
};

} // namespace parlo::platform
