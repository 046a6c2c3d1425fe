#pragma once

#include "recognition/SpeechRecognitionModel.h"
#include "recognition/WhisperModelVariant.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace parlo {

// When the on-device language model used for polishing is warmed for a take.
enum class PolishWarmSchedule { duringRecognition, afterRecognition };

// The computer by its physical memory, the free space on the volume of the user's home
// folder and whether the system has a speech recogniser of its own, with the rules
// derived from them: whether Whisper may be chosen, whether a build's download fits,
// which recognisers the settings offer, and the one-line description the settings
// show. Every rule is pure; the texts are the session's status lines.
struct MachineProfile {
    static constexpr quint64 whisperMemoryFloor = 8ull << 30;
    // Where the system has no recogniser of its own, Whisper's memory-saving build is
    // the only one and is kept down to here: whisper.cpp's q5_0 large-v3 peaks near
    // 1.5 GB while it decodes, which leaves a desktop about 2.5 GB of 4 GiB.
    static constexpr quint64 compactWhisperMemoryFloor = 4ull << 30;
    static constexpr quint64 twelveGigabyteLine = 12ull << 30;
    static constexpr quint64 workingMargin = 1ull << 30;

    using BuildFolder = std::function<QString(WhisperModelVariant)>;

    quint64 physicalMemoryBytes = 0;
    std::optional<quint64> freeDiskBytes; // none when it cannot be read
    // The system's speech recogniser (the fast one) exists here; without it neither that
    // recogniser nor what records with it (live preview, comparison) can run.
    bool hasSystemRecogniser = true;

    bool operator==(const MachineProfile&) const = default;

    // The line above which the larger model builds and the GPU choices are offered.
    bool hasTwelveGigabytes() const { return physicalMemoryBytes >= twelveGigabyteLine; }

    // The free bytes of the volume holding `path`; 0 for a negative report.
    static std::optional<quint64> freeBytesOnVolume(const QString& path);
    static std::optional<quint64> freeBytesFromCapacity(std::optional<qint64> capacity);
    // This computer, measured at the user's home folder.
    static MachineProfile current(bool hasSystemRecogniser);

    // The memory Whisper needs at least: 8 GiB, or the memory-saving build's floor where
    // there is no system recogniser to use instead.
    quint64 whisperFloor() const;
    // Only the memory-saving build may run (below 8 GiB without a system recogniser).
    bool allowsOnlyCompactBuild() const;
    // What a fresh start chooses: Whisper from 12 GiB or where it is the only
    // recogniser, its memory-saving build below 12 GiB.
    SpeechRecognitionModel defaultRecogniser() const;
    WhisperModelVariant defaultWhisperBuild() const;

    // The recognisers that can run here, in the settings' order.
    std::vector<SpeechRecognitionModel> availableModels() const;
    QString summary() const;
    // Why the recogniser cannot be used here (no system recogniser, too little memory,
    // too little disk for `downloadBytes`), or nothing.
    std::optional<QString> whisperProblem(SpeechRecognitionModel model, quint64 downloadBytes) const;
    // Why the build cannot run in this memory, or nothing.
    std::optional<QString> buildMemoryProblem(WhisperModelVariant build) const;
    std::optional<QString> diskSpaceProblem(WhisperModelVariant build, quint64 downloadBytes) const;

    // One message for everything the recognisers still have to download.
    static std::optional<QString> downloadProblemSummary(const std::vector<SpeechRecognitionModel>& models,
                                                         const MachineProfile& machine, WhisperModelVariant build,
                                                         const BuildFolder& buildFolder);
    // Bytes the recogniser still has to download before it can be prepared.
    static quint64 pendingWhisperDownloadBytes(SpeechRecognitionModel model, WhisperModelVariant build,
                                               const BuildFolder& buildFolder);
};

PolishWarmSchedule polishWarmSchedule(const MachineProfile& machine, SpeechRecognitionModel model);

} // namespace parlo
