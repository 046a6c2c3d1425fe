#include "platform/whisper/LinuxWhisperInference.h"

#include "platform/system/Logging.h"
#include "platform/whisper/WhisperCppModel.h"
#include "platform/whisper/WhisperGPUDevices.h"
#include "platform/whisper/WhisperStandardSeeker.h"
#include "platform/whisper/WhisperThreads.h"

#include <whisper.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace parlo::platform {

namespace {

// whisper.cpp's own lines (model loading, timings, its errors), on any thread.
void routeLog(ggml_log_level, const char* text, void*)
{
    if (!text || !whisperLog().isDebugEnabled())
        return;
    QByteArray line(text);
    while (line.endsWith('\n'))
        line.chop(1);
    if (!line.isEmpty())
        qCDebug(whisperLog).noquote() << QString::fromUtf8(line);
}

} // namespace

LinuxWhisperInference::LinuxWhisperInference(std::optional<int> threads)
    : threads_(threads ? std::optional(std::max(1, *threads)) : std::nullopt)
{
    static std::once_flag routed;
    std::call_once(routed, [] { whisper_log_set(routeLog, nullptr); });
}

std::optional<QString> LinuxWhisperInference::unavailableReason() const
{
    return std::nullopt;
}

std::optional<QString> LinuxWhisperInference::gpuUnavailableReason() const
{
    return whisperGPUUnavailableReason();
}

std::shared_ptr<WhisperSegmentSeeker> LinuxWhisperInference::defaultSegmentSeeker() const
{
    return std::make_shared<WhisperStandardSeeker>();
}

core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
LinuxWhisperInference::load(const WhisperEngineConfiguration& configuration)
{
    WhisperCppModel::Threads threads;
    if (threads_) {
        threads = [fixed = *threads_] { return fixed; };
    } else {
        threads = [processors = WhisperThreads::machine()] {
            return WhisperThreads::forWindow(
                processors, WhisperThreads::busyCpusOfOthers(processors, WhisperThreads::loadInterval));
        };
    }
    return WhisperCppModel::load(configuration, defaultSegmentSeeker(), std::move(threads));
}

} // namespace parlo::platform
