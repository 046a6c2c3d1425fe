/*
 * Supplies SpeechEngine dependencies made of a fake speech framework and fake microphone capture,
 * with an environment lookup that always returns nullopt, for tests that need an engine without
 * real audio or recognition.
 */
#pragma once

#include "platform/fakes/FakeMicrophoneCapture.h"
#include "platform/fakes/FakeSpeechFramework.h"
#include "recognition/system/SpeechEngine.h"

#include <memory>
#include <optional>

namespace parlo::test {

// A fast recogniser's dependencies on fakes, with an empty environment.
inline SpeechEngine::Dependencies speechEngineFakes()
{
    SpeechEngine::Dependencies dependencies;
    dependencies.framework = std::make_shared<platform::FakeSpeechFramework>();
    dependencies.microphone.capture = std::make_shared<platform::FakeMicrophoneCapture>();
    dependencies.environment = [](const QString&) { return std::optional<QString> {}; };
    return dependencies;
}

} // namespace parlo::test
