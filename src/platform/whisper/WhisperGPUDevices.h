#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace parlo::platform {

// One backend the engine was built with, as its device list reports it: its name and
// how many of its devices are GPUs (dedicated or integrated) and how many are anything
// else (the processor, accelerators next to it).
struct WhisperBackendDevices {
    QString name;
    int gpus = 0;
    int others = 0;

    bool operator==(const WhisperBackendDevices&) const = default;
};

// Why decodes cannot run on a GPU with these backends: none when one has a GPU; a
// backend that finds no device at all is a GPU backend without its GPU.
std::optional<QString> gpuUnavailableReason(const std::vector<WhisperBackendDevices>& backends);

// The backends whisper.cpp was built with, from ggml's device list. May load drivers
// (a GPU backend asks them for devices): call it off the main thread.
std::vector<WhisperBackendDevices> whisperBackendDevices();

// gpuUnavailableReason of this build's backends.
std::optional<QString> whisperGPUUnavailableReason();

} // namespace parlo::platform
