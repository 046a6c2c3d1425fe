/*
 * Builds the dictation engine's factory as a lambda that keeps the system recogniser's
 * dependencies, the Whisper factory and a memory reader. Each call picks the Whisper build from
 * the memory read at that moment.
 */
#include "app/RecogniserFactory.h"

#include "platform/system/SystemMemory.h"

namespace parlo::app {

DictationEngine::Factory defaultRecogniserFactory(SpeechEngine::Dependencies apple, WhisperFactory whisper,
                                                  std::function<quint64()> physicalMemory)
{
    // An empty reader falls back to the platform's reading of this machine's physical memory.
    if (!physicalMemory)
        physicalMemory = platform::physicalMemoryBytes;
    return [apple = std::move(apple), whisper = std::move(whisper),
            physicalMemory = std::move(physicalMemory)](SpeechRecognitionModel model) -> std::shared_ptr<DictationBackend> {
        if (model == SpeechRecognitionModel::whisper)
            return whisper(DictationEngine::defaultWhisperBuild(physicalMemory()));
        return std::make_shared<SpeechEngine>(apple);
    };
}

} // namespace parlo::app
