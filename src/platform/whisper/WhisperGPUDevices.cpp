#include "platform/whisper/WhisperGPUDevices.h"

#include <ggml-backend.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo::platform {

std::optional<QString> gpuUnavailableReason(const std::vector<WhisperBackendDevices>& backends)
{
    const auto has = [&backends](auto test) { return std::any_of(backends.begin(), backends.end(), test); };
    if (has([](const WhisperBackendDevices& backend) { return backend.gpus > 0; }))
        return std::nullopt;
    if (has([](const WhisperBackendDevices& backend) { return backend.gpus + backend.others == 0; }))
        return u"Whisperが使えるGPUが見つからないため、計算はCPUで行います。"_s;
    return u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s;
}

std::vector<WhisperBackendDevices> whisperBackendDevices()
{
    std::vector<WhisperBackendDevices> backends;
    for (size_t index = 0; index < ggml_backend_reg_count(); ++index) {
        ggml_backend_reg_t registry = ggml_backend_reg_get(index);
        WhisperBackendDevices backend{QString::fromUtf8(ggml_backend_reg_name(registry))};
        for (size_t device = 0; device < ggml_backend_reg_dev_count(registry); ++device) {
            const auto type = ggml_backend_dev_type(ggml_backend_reg_dev_get(registry, device));
            if (type == GGML_BACKEND_DEVICE_TYPE_GPU || type == GGML_BACKEND_DEVICE_TYPE_IGPU)
                ++backend.gpus;
            else
                ++backend.others;
        }
        backends.push_back(backend);
    }
    return backends;
}

std::optional<QString> whisperGPUUnavailableReason()
{
    return gpuUnavailableReason(whisperBackendDevices());
}

} // namespace parlo::platform
