#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace parlo::platform {

// One backend the engine was built with, as its device list reports it: its name and
// how many of its devices are GPUs (dedicated or integrated), how many are GPUs emulated
// on the processor (listed by a GPU backend only when chosen explicitly, such as Mesa's
// lavapipe through GGML_VK_VISIBLE_DEVICES) and how many are anything else (the
// processor, accelerators next to it).
struct WhisperBackendDevices {
    QString name;
    int gpus = 0;
    int others = 0;
    int softwareGPUs = 0;

    bool operator==(const WhisperBackendDevices&) const = default;
};

// Why decodes cannot run on a GPU with these backends: none when one has a GPU (an
// emulated one counts only where `acceptsSoftwareGPUs`: it is slower than the processor
// backend, so users are never offered it); a backend that finds no device of its own is a
// GPU backend without its GPU.
std::optional<QString> gpuUnavailableReason(const std::vector<WhisperBackendDevices>& backends,
                                            bool acceptsSoftwareGPUs = false);

// The backends whisper.cpp was built with, from ggml's device list. May load drivers
// (a GPU backend asks them for devices): call it off the main thread.
std::vector<WhisperBackendDevices> whisperBackendDevices();

// The GPU a model is loaded onto: its place among ggml's GPU devices (whisper.cpp's
// `gpu_device`) and the driver's name for it.
struct WhisperGPU {
    int index = 0;
    QString name;

    bool operator==(const WhisperGPU&) const = default;
};

// The first GPU of ggml's list that may be used (an emulated one only where
// `acceptsSoftwareGPUs`); none when there is none. Off the main thread.
std::optional<WhisperGPU> firstWhisperGPU(bool acceptsSoftwareGPUs);

// Whether the GPU's backend starts (its driver creates the device); a device that went
// away or a failing driver does not. Off the main thread.
bool whisperGPUStarts(const WhisperGPU& gpu);

} // namespace parlo::platform
