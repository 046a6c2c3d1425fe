/*
 * Counts the devices of each ggml backend, picks the GPU whisper.cpp loads onto and checks that it
 * starts. Each function walks ggml's device lists. Emulated GPUs are recognised by matching ggml's
 * description of a device against the names of Vulkan devices of the processor type, a test built
 * afresh on each call. firstWhisperGPU and whisperGPUStarts number GPU devices the same way,
 * emulated ones included, so the index one returns is the one the other finds.
 * gpuUnavailableReason turns the per-backend counts from whisperBackendDevices into the notice.
 */
#include "platform/whisper/WhisperGPUDevices.h"

#include "platform/system/Logging.h"
#include "platform/whisper/VulkanDevices.h"

#include <ggml-backend.h>

#include <algorithm>
#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace parlo::platform {

namespace {

bool isGPU(ggml_backend_dev_t device)
{
    // Dedicated and integrated GPUs both count as GPUs. Callers count every other device type
    // among others.
    const auto type = ggml_backend_dev_type(device);
    return type == GGML_BACKEND_DEVICE_TYPE_GPU || type == GGML_BACKEND_DEVICE_TYPE_IGPU;
}

// ggml lists an emulated Vulkan GPU as a GPU once it is chosen explicitly; the Vulkan
// loader knows it as a device of the processor type. ggml describes a Vulkan device by
// the driver's name for it.
std::function<bool(ggml_backend_dev_t)> softwareGPUTest()
{
    // The names are captured by value into the returned test, so vulkanDevices() is asked once per
    // call and not once per device.
    QStringList emulated;
    for (const VulkanDevice& device : vulkanDevices())
        if (device.processorType)
            emulated.append(device.name);
    return [emulated](ggml_backend_dev_t device) {
        // Only an exact match of the description counts as emulated. A device whose description
        // matches no such name is treated as a real GPU.
        return emulated.contains(QString::fromUtf8(ggml_backend_dev_description(device)));
    };
}

} // namespace

std::optional<QString> gpuUnavailableReason(const std::vector<WhisperBackendDevices>& backends,
                                            bool acceptsSoftwareGPUs)
{
    const auto has = [&backends](auto test) { return std::any_of(backends.begin(), backends.end(), test); };
    // A real GPU in any backend, or an emulated one when accepted, means decodes can use a GPU, so
    // there is no reason.
    if (has([acceptsSoftwareGPUs](const WhisperBackendDevices& backend) {
            return backend.gpus > 0 || (acceptsSoftwareGPUs && backend.softwareGPUs > 0);
        }))
        return std::nullopt;
    // A backend that lists neither GPUs nor other devices is a GPU backend without its device
    // (emulated GPUs are not counted here). For example, {CPU: others 1} together with {gpus 0,
    // others 0} picks this text, while {CPU: others 1} alone falls through to the last one.
    if (has([](const WhisperBackendDevices& backend) { return backend.gpus + backend.others == 0; }))
        return u"Whisperが使えるGPUが見つからないため、計算はCPUで行います。"_s;
    // Every backend found devices, yet none is a usable GPU.
    return u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s;
}

std::vector<WhisperBackendDevices> whisperBackendDevices()
{
    const auto software = softwareGPUTest();
    std::vector<WhisperBackendDevices> backends;
    for (size_t index = 0; index < ggml_backend_reg_count(); ++index) {
        ggml_backend_reg_t registry = ggml_backend_reg_get(index);
        // Devices are counted per registry, in registry order, so each entry shows one backend.
        WhisperBackendDevices backend{QString::fromUtf8(ggml_backend_reg_name(registry))};
        for (size_t number = 0; number < ggml_backend_reg_dev_count(registry); ++number) {
            ggml_backend_dev_t device = ggml_backend_reg_dev_get(registry, number);
            if (!isGPU(device))
                ++backend.others;
            else if (software(device))
                ++backend.softwareGPUs;
            else
                ++backend.gpus;
        }
        backends.push_back(backend);
    }
    return backends;
}

// whisper.cpp counts the GPU devices of ggml's whole list in its order.
std::optional<WhisperGPU> firstWhisperGPU(bool acceptsSoftwareGPUs)
{
    const auto software = softwareGPUTest();
    // The index advances over every GPU device passed, emulated ones included, as whisper.cpp
    // numbers its gpu_device. Example: the list [CPU, emulated GPU, real GPU] with
    // acceptsSoftwareGPUs false skips the CPU, moves the index to 1 at the emulated GPU and
    // returns {1, real GPU's name}.
    int index = 0;
    for (size_t number = 0; number < ggml_backend_dev_count(); ++number) {
        ggml_backend_dev_t device = ggml_backend_dev_get(number);
        if (!isGPU(device))
            continue;
        if (acceptsSoftwareGPUs || !software(device))
            return WhisperGPU{index, QString::fromUtf8(ggml_backend_dev_description(device))};
        ++index;
    }
    // There is no GPU, or only emulated ones while they are not accepted.
    return std::nullopt;
}

bool whisperGPUStarts(const WhisperGPU& gpu)
{
    int index = 0;
    for (size_t number = 0; number < ggml_backend_dev_count(); ++number) {
        ggml_backend_dev_t device = ggml_backend_dev_get(number);
        // Because of short-circuiting, index++ runs only for GPU devices, so processor devices do
        // not shift the count.
        if (!isGPU(device) || index++ != gpu.index)
            continue;
        try {
            // Creating the backend and freeing it at once makes the driver create the device
            // without keeping it.
            ggml_backend_t backend = ggml_backend_dev_init(device, nullptr);
            if (!backend)
                return false;
            ggml_backend_free(backend);
            return true;
        } catch (const std::exception& error) { // the Vulkan backend throws its driver's errors
            qCWarning(whisperLog) << "the GPU" << gpu.name << "does not start:" << error.what();
            return false;
        }
    }
    // No GPU has this index, for example when the device went away after firstWhisperGPU chose it.
    return false;
}

} // namespace parlo::platform
