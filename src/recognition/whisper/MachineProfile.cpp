/*
 * Turns a machine's physical memory, free space on its home volume and the presence of a system
 * recogniser into recogniser choices and Japanese status texts. current() samples the machine
 * once; the member rules compare memory with the floors and the twelve-gigabyte line, and the
 * download checks add a fixed working margin to the bytes still missing from a build folder before
 * comparing them with free space. When the free-space figure is missing, no disk warning is
 * produced.
 */
#include "recognition/whisper/MachineProfile.h"

#include "core/Formatting.h"
#include "platform/system/SystemMemory.h"
#include "platform/system/VolumeCapacity.h"
#include "recognition/RecognitionTexts.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "recognition/whisper/WhisperModelStore.h"

#include <QDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

using core::Formatting::decimal;

QString memoryFigure(quint64 bytes)
{
    // Memory is shown in whole GiB, rounded to nearest: 8589934592 bytes gives 8, and 12.5 GiB
    // gives 13.
    return QString::number(std::llround(double(bytes) / double(1ull << 30)));
}

QString gigabytes(quint64 bytes, int decimals)
{
    // Disk figures use decimal gigabytes (bytes / 1e9), unlike the binary memory figure.
    return decimal(double(bytes) / 1e9, decimals);
}

// "空き容量が足りません。<what>の取得に<amount>約…GB（作業用の余裕を含めて約…GB）必要ですが、空きは…GBです。"
QString shortageMessage(const QString& what, const QString& amount, quint64 download, quint64 free)
{
    // The second figure adds workingMargin (1 GiB), e.g. a 3e9-byte download shows about 3.0 and
    // about 4.1 GB.
    return u"空き容量が足りません。"_s + what + u"の取得に"_s + amount + u"約"_s + gigabytes(download, 1)
        + u"GB（作業用の余裕を含めて約"_s + gigabytes(download + MachineProfile::workingMargin, 1) + u"GB）必要ですが、空きは"_s
        + gigabytes(free, 1) + u"GBです。"_s;
}

// "このコンピューターのメモリ（…GB）では「精度重視（<name>）」を使えません。", pointing to
// the system recogniser where there is one.
QString memoryRefusal(const MachineProfile& machine, const QString& name)
{
    const QString refusal = u"このコンピューターのメモリ（"_s + memoryFigure(machine.physicalMemoryBytes)
        + u"GB）では「精度重視（"_s + name + u"）」を使えません。"_s;
    // The suggestion to switch is appended only when a system recogniser exists.
    return machine.hasSystemRecogniser ? refusal + u"「速さ重視（システム）」をお使いください。"_s : refusal;
}

std::optional<QString> diskShortage(const MachineProfile& machine, const QString& what, quint64 downloadBytes)
{
    // Nothing left to download, or no free-space figure, means no warning.
    if (downloadBytes == 0 || !machine.freeDiskBytes)
        return std::nullopt;
    // Free space must cover the download plus the 1 GiB margin: 2 GiB free with a 1.5 GiB download
    // is short.
    if (*machine.freeDiskBytes >= downloadBytes + MachineProfile::workingMargin)
        return std::nullopt;
    // Empty amount, so the single-build message carries no total prefix, unlike
    // downloadProblemSummary.
    return shortageMessage(what, QString(), downloadBytes, *machine.freeDiskBytes);
}

} // namespace

std::optional<quint64> MachineProfile::freeBytesFromCapacity(std::optional<qint64> capacity)
{
    if (!capacity)
        return std::nullopt;
    // A negative capacity becomes 0 free bytes, so it warns; an unknown capacity stays unknown and
    // disables disk checks.
    return *capacity < 0 ? 0 : quint64(*capacity);
}

std::optional<quint64> MachineProfile::freeBytesOnVolume(const QString& path)
{
    return freeBytesFromCapacity(platform::availableCapacity(path));
}

MachineProfile MachineProfile::current(bool hasSystemRecogniser)
{
    // Free space is read on the volume of the home folder.
    return {platform::physicalMemoryBytes(), freeBytesOnVolume(QDir::homePath()), hasSystemRecogniser};
}

quint64 MachineProfile::whisperFloor() const
{
    // With a system recogniser Whisper needs 8 GiB; without one the 4 GiB floor applies.
    return hasSystemRecogniser ? whisperMemoryFloor : compactWhisperMemoryFloor;
}

bool MachineProfile::allowsOnlyCompactBuild() const
{
    // True whenever there is no system recogniser and memory is under 8 GiB, e.g. 6 GiB.
    return !hasSystemRecogniser && physicalMemoryBytes < whisperMemoryFloor;
}

SpeechRecognitionModel MachineProfile::defaultRecogniser() const
{
    // Whisper from 12 GiB or when it is the only recogniser; otherwise the system one, e.g. 8 GiB
    // with a system recogniser.
    return hasTwelveGigabytes() || !hasSystemRecogniser ? SpeechRecognitionModel::whisper
                                                        : SpeechRecognitionModel::apple;
}

WhisperModelVariant MachineProfile::defaultWhisperBuild() const
{
    // Chosen by memory alone: below 12 GiB the compact build, whichever recogniser is the default.
    return hasTwelveGigabytes() ? WhisperModelVariant::largeV3 : WhisperModelVariant::largeV3Compact947;
}

std::vector<SpeechRecognitionModel> MachineProfile::availableModels() const
{
    std::vector<SpeechRecognitionModel> models;
    // The system recogniser comes first, then Whisper if memory reaches its floor; the list can be
    // empty.
    if (hasSystemRecogniser)
        models.push_back(SpeechRecognitionModel::apple);
    if (physicalMemoryBytes >= whisperFloor())
        models.push_back(SpeechRecognitionModel::whisper);
    return models;
}

QString MachineProfile::summary() const
{
    QString text = u"このコンピューター: メモリ "_s + memoryFigure(physicalMemoryBytes) + u"GB"_s;
    if (freeDiskBytes)
        text += u"・空き容量 "_s + gigabytes(*freeDiskBytes, 0) + u"GB"_s;
    // The same floor test as availableModels, so the summary matches the offered list.
    const bool whisper = physicalMemoryBytes >= whisperFloor();
    // Four wordings: both recognisers, system only, none, or Whisper alone, full or compact by
    // allowsOnlyCompactBuild (6 GiB without a system recogniser gives compact).
    if (hasSystemRecogniser)
        text += whisper ? u"。速さ重視（システム）と精度重視（Whisper）を選べます。"_s
                        : u"。速さ重視（システム）のみ使えます。"_s;
    else if (!whisper)
        text += u"。このコンピューターで使える音声認識はありません。"_s;
    else
        text += allowsOnlyCompactBuild() ? u"。精度重視（Whisper）の省メモリ版を使えます。"_s
                                         : u"。精度重視（Whisper）を使えます。"_s;
    return text;
}

std::optional<QString> MachineProfile::whisperProblem(SpeechRecognitionModel model, quint64 downloadBytes) const
{
    // The system recogniser only has to exist; memory and disk are not checked for it.
    if (model == SpeechRecognitionModel::apple) {
        if (!hasSystemRecogniser)
            return RecognitionTexts::systemRecogniserMissing();
        return std::nullopt;
    }
    // Memory is checked before disk, and the refusal names the compact build's display name.
    if (physicalMemoryBytes < whisperFloor())
        return memoryRefusal(*this, displayName(WhisperModelVariant::largeV3Compact947));
    // A downloadBytes of 0 skips the disk check.
    return diskShortage(*this, shortLabel(SpeechRecognitionModel::whisper), downloadBytes);
}

std::optional<QString> MachineProfile::buildMemoryProblem(WhisperModelVariant build) const
{
    // Only the full build can be refused, and only where the compact build is the only one
    // allowed.
    if (build != WhisperModelVariant::largeV3 || !allowsOnlyCompactBuild())
        return std::nullopt;
    return u"このコンピューターのメモリ（"_s + memoryFigure(physicalMemoryBytes)
        + u"GB）では通常版を使えません。省メモリ版をお使いください。"_s;
}

std::optional<QString> MachineProfile::diskSpaceProblem(WhisperModelVariant build, quint64 downloadBytes) const
{
    // Any build other than the compact one is labelled the full build.
    const QString kind = build == WhisperModelVariant::largeV3Compact947 ? u"省メモリ版"_s : u"通常版"_s;
    return diskShortage(*this, kind, downloadBytes);
}

quint64 MachineProfile::pendingWhisperDownloadBytes(SpeechRecognitionModel model, WhisperModelVariant build,
                                                    const BuildFolder& buildFolder)
{
    if (model != SpeechRecognitionModel::whisper)
        return 0;
    // A negative remainder from the store is clamped to 0, which downloadProblemSummary skips as
    // nothing pending.
    const qint64 remaining = WhisperModelStore::remainingDownloadBytes(WhisperBuilds::artifacts(build), buildFolder(build));
    return remaining < 0 ? 0 : quint64(remaining);
}

std::optional<QString> MachineProfile::downloadProblemSummary(const std::vector<SpeechRecognitionModel>& models,
                                                              const MachineProfile& machine, WhisperModelVariant build,
                                                              const BuildFolder& buildFolder)
{
    const bool wantsWhisper = std::find(models.begin(), models.end(), SpeechRecognitionModel::whisper) != models.end();
    // A memory refusal ends the check before any download is measured.
    if (machine.physicalMemoryBytes < machine.whisperFloor() && wantsWhisper)
        return memoryRefusal(machine, u"Whisper"_s);
    QStringList names;
    quint64 total = 0;
    // Only Whisper entries can have pending bytes; entries with none left add no name, e.g.
    // Whisper with 2e9 bytes left gives one name and a total of 2e9.
    for (SpeechRecognitionModel model : models) {
        const quint64 pending = pendingWhisperDownloadBytes(model, build, buildFolder);
        if (pending == 0)
            continue;
        names.append(shortLabel(model));
        total += pending;
    }
    // The same margin rule as diskShortage, applied to the sum of all pending downloads.
    if (total == 0 || !machine.freeDiskBytes || *machine.freeDiskBytes >= total + workingMargin)
        return std::nullopt;
    return shortageMessage(names.join(u"と"_s), u"合計"_s, total, *machine.freeDiskBytes);
}

PolishWarmSchedule polishWarmSchedule(const MachineProfile& machine, SpeechRecognitionModel model)
{
    // Whisper below 12 GiB warms the polishing model after recognition; every other case warms it
    // during recognition.
    return model == SpeechRecognitionModel::whisper && !machine.hasTwelveGigabytes()
        ? PolishWarmSchedule::afterRecognition
        : PolishWarmSchedule::duringRecognition;
}

} // namespace parlo
