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

    std::vector<SpeechRecognitionModel> availableModels() const;
    QString summary() const;
    std::optional<QString> whisperProblem(SpeechRecognitionModel model, quint64 downloadBytes) const;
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
