/*
 * Builds the factory that creates a fresh recogniser for a model: Whisper in a build picked from
 * physical memory, otherwise a system speech engine.
 */
#include "recognition/apple/DictationEngine.h"

#include "platform/SystemMemory.h"

namespace parlo {

DictationEngine::Factory DictationEngine::defaultFactory(SpeechEngine::Dependencies apple, WhisperFactory whisper,
                                                         std::function<quint64()> physicalMemory)
{
    // Without a memory query, the platform's physical memory reading is used.
    if (!physicalMemory)
        physicalMemory = platform::physicalMemoryBytes;
    return [apple = std::move(apple), whisper = std::move(whisper),
            physicalMemory = std::move(physicalMemory)](SpeechRecognitionModel model) -> std::shared_ptr<DictationBackend> {
        if (model == SpeechRecognitionModel::whisper)
            return whisper(defaultWhisperBuild(physicalMemory()));
        return std::make_shared<SpeechEngine>(apple);
    };
}

} // namespace parlo
