#include "platform/whisper/LinuxWhisperInference.h"

#include "platform/system/Logging.h"
#include "platform/whisper/WhisperCppModel.h"
#include "platform/whisper/WhisperGPUDevices.h"
#include "platform/whisper/WhisperStandardSeeker.h"

#include <whisper.h>

#include <QFile>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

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

int readNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int value = file.readAll().trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

LinuxWhisperInference::LinuxWhisperInference(std::optional<int> threads)
    : threads_(std::max(1, threads.value_or(decodingThreads())))
{
    static std::once_flag routed;
    std::call_once(routed, [] { whisper_log_set(routeLog, nullptr); });
}

int LinuxWhisperInference::decodingThreads()
{
    const int logical = std::max(1, int(std::thread::hardware_concurrency()));
    std::set<std::pair<int, int>> cores;
    for (int cpu = 0; cpu < logical; ++cpu) {
        const QString topology = QStringLiteral("/sys/devices/system/cpu/cpu%1/topology/").arg(cpu);
        const int package = readNumber(topology + u"physical_package_id"_s);
        const int core = readNumber(topology + u"core_id"_s);
        if (package < 0 || core < 0) {
            cores.clear();
            break;
        }
        cores.insert({package, core});
    }
    const int physical = cores.empty() ? logical : int(cores.size());
    return std::max(1, physical - 1);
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
    return WhisperCppModel::load(configuration, defaultSegmentSeeker(), threads_);
}

} // namespace parlo::platform
