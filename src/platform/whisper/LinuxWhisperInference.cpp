/*
 * Backs Whisper with whisper.cpp on Linux. Construction sends whisper.cpp's log lines to the debug
 * log, once per process. Each load opens the model through WhisperCppModel with a thread rule and
 * a target from whisperLoadTarget. The shared gpuFailed_ flag travels into every loaded model,
 * which sets it after a failed GPU decode so later loads of this instance go to the processor.
 */
#include "platform/whisper/LinuxWhisperInference.h"

#include "platform/system/Logging.h"
#include "platform/whisper/WhisperCppModel.h"
#include "platform/whisper/WhisperGPUDevices.h"
#include "platform/whisper/WhisperStandardSeeker.h"
#include "platform/whisper/WhisperThreads.h"

#include <whisper.h>

#include <QElapsedTimer>

#include <algorithm>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

namespace parlo::platform {

namespace {

// whisper.cpp's own lines (model loading, timings, its errors), on any thread.
void routeLog(ggml_log_level, const char* text, void*)
{
    // Returns before copying or converting anything when the category's debug level is off.
    if (!text || !whisperLog().isDebugEnabled())
        return;
    QByteArray line(text);
    // The Qt log ends each entry itself, so trailing newlines are cut; a line made only of
    // newlines is dropped.
    while (line.endsWith('\n'))
        line.chop(1);
    if (!line.isEmpty())
        qCDebug(whisperLog).noquote() << QString::fromUtf8(line);
}

} // namespace

// A given thread count below 1 is raised to 1, so 0 or -3 become 1.
LinuxWhisperInference::LinuxWhisperInference(std::optional<int> threads, bool acceptsSoftwareGPUs)
    : threads_(threads ? std::optional(std::max(1, *threads)) : std::nullopt)
    , acceptsSoftwareGPUs_(acceptsSoftwareGPUs)
{
    // whisper_log_set is process-wide, so only the first instance constructed installs the
    // handler.
    static std::once_flag routed;
    std::call_once(routed, [] { whisper_log_set(routeLog, nullptr); });
}

std::optional<QString> LinuxWhisperInference::unavailableReason() const
{
    return std::nullopt;
}

std::optional<QString> LinuxWhisperInference::gpuUnavailableReason() const
{
    QElapsedTimer asking;
    asking.start();
    // ggml's device list is read afresh on every call, and the time the read took goes to the
    // debug log.
    const auto backends = whisperBackendDevices();
    qCDebug(whisperLog) << "ggml's device list read in" << asking.elapsed() << "ms";
    return platform::gpuUnavailableReason(backends, acceptsSoftwareGPUs_);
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
        // Fixed count: every window of every model from this load uses it.
        threads = [fixed = *threads_] { return fixed; };
    } else {
        // The processor count is read once per load; the count for a window is worked out again
        // each time WhisperCppModel calls this, from the CPUs other processes keep busy.
        threads = [processors = WhisperThreads::machine()] {
            return WhisperThreads::forWindow(
                processors, WhisperThreads::busyCpusOfOthers(processors, WhisperThreads::loadInterval));
        };
    }
    return WhisperCppModel::load(configuration, defaultSegmentSeeker(), std::move(threads), target(configuration));
}

WhisperCppModel::Target whisperLoadTarget(bool asksForGPU, bool gpuFailedBefore,
                                          const std::function<std::optional<WhisperGPU>()>& firstGPU,
                                          const std::function<bool(const WhisperGPU&)>& starts)
{
    WhisperCppModel::Target target;
    // Without a GPU request the target is returned as constructed, with no notice for a
    // processor-only configuration.
    if (!asksForGPU)
        return target;
    // An earlier GPU decode failure wins over probing, so the GPU is not tried again by loads of
    // this instance.
    if (gpuFailedBefore) {
        target.notice = u"GPUでの計算に失敗したため、WhisperはCPUで計算します。"_s;
        return target;
    }
    // The device probe runs only when the GPU is wanted and has not failed before.
    const std::optional<WhisperGPU> gpu = firstGPU();
    if (!gpu)
        target.notice = u"Whisperが使えるGPUが見つからないため、CPUで計算します。"_s;
    else if (!starts(*gpu))
        target.notice = u"GPUを使い始められなかったため、WhisperはCPUで計算します。"_s;
    else
        target.gpu = gpu;
    return target;
}

WhisperCppModel::Target LinuxWhisperInference::target(const WhisperEngineConfiguration& configuration) const
{
    // The flag's value at this moment decides; a failure that happens later only affects later
    // loads.
    WhisperCppModel::Target target = whisperLoadTarget(
        configuration.audioEncoderCompute == WhisperComputeUnits::cpuAndGPU, *gpuFailed_,
        [this] { return firstWhisperGPU(acceptsSoftwareGPUs_); }, whisperGPUStarts);
    // The model gets the same shared flag, so a failed decode in it changes where this instance's
    // next load goes.
    target.gpuFailed = gpuFailed_;
    return target;
}

} // namespace parlo::platform
