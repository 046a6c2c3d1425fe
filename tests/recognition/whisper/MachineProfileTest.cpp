/*
 * Checks how MachineProfile turns physical memory, optional free disk space and the presence of a
 * system recogniser into decisions. These decisions are the models offered, the default recogniser
 * and Whisper build, memory and disk problem messages, and a summary line. Static helpers count
 * the bytes still to download by looking in a folder given per build. They also combine memory and
 * disk checks into one message for a list of models. The tests also cover the polish warm schedule
 * and the WhisperBuilds tables: file names, sizes with a tolerance, directories, loading messages
 * and revision strings.
 */
#include "recognition/whisper/MachineProfile.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using Model = SpeechRecognitionModel;

namespace {

// 2^30 bytes, so the memory thresholds below are tested at whole GiB and one byte under.
constexpr quint64 GiB = 1ull << 30;

// Leaving free space unset means it is unknown, and then the disk check is skipped, as tested
// below. The two-member form keeps the default for the system recogniser, which these tests treat
// as present.
MachineProfile machine(quint64 memory, std::optional<quint64> free = std::nullopt)
{
    return {memory, free};
}

} // namespace

TEST(MachineProfile, MemoryGate)
{
    const auto enough = machine(8 * GiB);
    EXPECT_EQ(enough.availableModels(), (std::vector<Model>{Model::apple, Model::whisper}));
    EXPECT_FALSE(enough.whisperProblem(Model::whisper, 0));
    EXPECT_EQ(enough.summary(), u"このコンピューター: メモリ 8GB。速さ重視（システム）と精度重視（Whisper）を選べます。"_s);

    // One byte under 8 GiB drops Whisper. The summary still reads 8GB because memory is rounded to
    // the nearest GiB: (8 GiB − 1 + 0.5 GiB) / GiB = 8. Disk space is shown in decimal GB, so
    // 500,000,000,000 bytes reads 500GB.
    const auto short_ = machine(8 * GiB - 1, 500'000'000'000);
    EXPECT_EQ(short_.availableModels(), std::vector<Model>{Model::apple});
    EXPECT_EQ(short_.whisperProblem(Model::whisper, 0),
              u"このコンピューターのメモリ（8GB）では「精度重視（Whisper large-v3（省メモリ版））」を使えません。「速さ重視（システム）」をお使いください。"_s);
    // The system recogniser needs no Whisper memory, so it never has a problem here.
    EXPECT_FALSE(short_.whisperProblem(Model::apple, 0));
    EXPECT_EQ(short_.summary(), u"このコンピューター: メモリ 8GB・空き容量 500GB。速さ重視（システム）のみ使えます。"_s);

    // 245,300,000,000 bytes is rounded to 245GB.
    EXPECT_EQ(machine(16 * GiB, 245'300'000'000).summary(),
              u"このコンピューター: メモリ 16GB・空き容量 245GB。速さ重視（システム）と精度重視（Whisper）を選べます。"_s);
}

// Without a system recogniser Whisper is the recogniser: chosen at every memory it can
// run in, only as the memory-saving build below 8 GiB, refused below 4 GiB.
TEST(MachineProfile, WithoutASystemRecogniserWhisperIsTheRecogniser)
{
    using Build = WhisperModelVariant;
    struct Case {
        quint64 memory;
        std::vector<Model> models;
        Build build;
        bool onlyCompact;
        QString choice;
    };
    // At 8 GiB the compact build is the default, yet the full build is still allowed. Below 8 GiB
    // only the compact build is allowed, and below 4 GiB nothing is offered.
    const Case cases[] = {
        {16 * GiB, {Model::whisper}, Build::largeV3, false, u"精度重視（Whisper）を使えます。"_s},
        {8 * GiB, {Model::whisper}, Build::largeV3Compact947, false, u"精度重視（Whisper）を使えます。"_s},
        {8 * GiB - 1, {Model::whisper}, Build::largeV3Compact947, true, u"精度重視（Whisper）の省メモリ版を使えます。"_s},
        {4 * GiB, {Model::whisper}, Build::largeV3Compact947, true, u"精度重視（Whisper）の省メモリ版を使えます。"_s},
        {4 * GiB - 1, {}, Build::largeV3Compact947, true, u"このコンピューターで使える音声認識はありません。"_s},
    };
    for (const Case& c : cases) {
        // The third member false means no system recogniser.
        const MachineProfile profile{c.memory, std::nullopt, false};
        SCOPED_TRACE(c.memory);
        EXPECT_EQ(profile.availableModels(), c.models);
        // Whisper stays the default even when no model is offered, as at 4 GiB − 1.
        EXPECT_EQ(profile.defaultRecogniser(), Model::whisper);
        EXPECT_EQ(profile.defaultWhisperBuild(), c.build);
        EXPECT_EQ(profile.allowsOnlyCompactBuild(), c.onlyCompact);
        // The expected summary rebuilds the same nearest-GiB rounding as the code under test.
        EXPECT_EQ(profile.summary(), u"このコンピューター: メモリ "_s + QString::number((c.memory + GiB / 2) / GiB) + u"GB。"_s + c.choice);
        EXPECT_EQ(profile.whisperProblem(Model::apple, 0), u"このコンピューターにはシステムの音声認識がありません。"_s);
        EXPECT_EQ(profile.buildMemoryProblem(Build::largeV3Compact947), std::nullopt);
        EXPECT_EQ(profile.buildMemoryProblem(Build::largeV3).has_value(), c.onlyCompact);
    }
    // 6 GiB is under 8 GiB, so the full build is refused with the build-specific message.
    EXPECT_EQ(MachineProfile({6 * GiB, std::nullopt, false}).buildMemoryProblem(Build::largeV3),
              u"このコンピューターのメモリ（6GB）では通常版を使えません。省メモリ版をお使いください。"_s);
    EXPECT_EQ(MachineProfile({3 * GiB, std::nullopt, false}).whisperProblem(Model::whisper, 0),
              u"このコンピューターのメモリ（3GB）では「精度重視（Whisper large-v3（省メモリ版））」を使えません。"_s);
    EXPECT_FALSE(MachineProfile({6 * GiB, std::nullopt, false}).whisperProblem(Model::whisper, 0));
    // With the system recogniser the fast one stands in below 12 GiB, and alone below 8.
    EXPECT_EQ(machine(10 * GiB).defaultRecogniser(), Model::apple);
    // With the system recogniser present, this check reports no build memory problem at 6 GiB.
    EXPECT_EQ(machine(6 * GiB).buildMemoryProblem(Build::largeV3), std::nullopt);
}

TEST(MachineProfile, DiskGate)
{
    const quint64 download = 3'100'000'000;
    // Free space must cover the download plus 1 GiB of working room. 3.1e9 + 1,073,741,824 ≈
    // 4.17e9 is shown as 4.2GB, and 2e9 free as 2.0GB.
    EXPECT_EQ(machine(16 * GiB, 2'000'000'000).whisperProblem(Model::whisper, download),
              u"空き容量が足りません。精度重視の取得に約3.1GB（作業用の余裕を含めて約4.2GB）必要ですが、空きは2.0GBです。"_s);
    // Exactly download + 1 GiB free passes, while one byte less fails, so the comparison is
    // inclusive.
    EXPECT_FALSE(machine(16 * GiB, download + GiB).whisperProblem(Model::whisper, download));
    EXPECT_TRUE(machine(16 * GiB, download + GiB - 1).whisperProblem(Model::whisper, download));
    EXPECT_FALSE(machine(16 * GiB, 0).whisperProblem(Model::whisper, 0)); // nothing to download
    EXPECT_FALSE(machine(16 * GiB).whisperProblem(Model::whisper, download)); // free space unknown

    // 952,493,331 bytes is shown as 1.0GB; adding 1 GiB gives ≈ 2.03e9, shown as 2.0GB, and
    // 900,000,000 free as 0.9GB.
    EXPECT_EQ(machine(4 * GiB, 900'000'000).diskSpaceProblem(WhisperModelVariant::largeV3Compact947, 952'493'331),
              u"空き容量が足りません。省メモリ版の取得に約1.0GB（作業用の余裕を含めて約2.0GB）必要ですが、空きは0.9GBです。"_s);
    // The build named in the message follows the variant asked about.
    EXPECT_TRUE(machine(4 * GiB, 0).diskSpaceProblem(WhisperModelVariant::largeV3, 1)->contains(u"通常版の取得に"_s));

    // A negative capacity clamps to zero, while an unknown capacity stays unknown.
    EXPECT_EQ(MachineProfile::freeBytesFromCapacity(-5), 0u);
    EXPECT_EQ(MachineProfile::freeBytesFromCapacity(std::nullopt), std::nullopt);
    // Reads the real machine, so only a nonzero memory size is asserted.
    EXPECT_GT(MachineProfile::current(false).physicalMemoryBytes, 0u);
}

TEST(MachineProfile, DownloadSummaryAndPendingBytes)
{
    QTemporaryDir folder;
    // Every build resolves to the same empty temporary folder, so at first nothing counts as
    // downloaded.
    const MachineProfile::BuildFolder inTemp = [&](WhisperModelVariant) { return folder.path(); };
    const quint64 compact = 1'181'116'006;
    // With the folder empty, the whole compact file is pending; the system recogniser never
    // downloads anything.
    EXPECT_EQ(MachineProfile::pendingWhisperDownloadBytes(Model::whisper, WhisperModelVariant::largeV3Compact947, inTemp), compact);
    EXPECT_EQ(MachineProfile::pendingWhisperDownloadBytes(Model::apple, WhisperModelVariant::largeV3, inTemp), 0u);

    const auto small = machine(16 * GiB, 1'000'000'000);
    // 1,181,116,006 bytes reads 1.2GB, and adding 1 GiB gives ≈ 2.25e9, shown as 2.3GB, against
    // 1.0GB free.
    EXPECT_EQ(MachineProfile::downloadProblemSummary({Model::apple, Model::whisper}, small,
                                                     WhisperModelVariant::largeV3Compact947, inTemp),
              u"空き容量が足りません。精度重視の取得に合計約1.2GB（作業用の余裕を含めて約2.3GB）必要ですが、空きは1.0GBです。"_s);
    EXPECT_FALSE(MachineProfile::downloadProblemSummary({Model::apple}, small, WhisperModelVariant::largeV3, inTemp));
    // The memory refusal is reported even though free space is zero and the download is pending.
    EXPECT_EQ(MachineProfile::downloadProblemSummary({Model::apple, Model::whisper}, machine(6 * GiB, 0),
                                                     WhisperModelVariant::largeV3, inTemp),
              u"このコンピューターのメモリ（6GB）では「精度重視（Whisper）」を使えません。「速さ重視（システム）」をお使いください。"_s);

    // With every file present at its size nothing is pending, so no message.
    for (const auto& artifact : WhisperBuilds::artifacts(WhisperModelVariant::largeV3Compact947)) {
        // Creates each listed file at its listed size with zero-filled content; that is enough for
        // nothing to count as pending.
        QFile file(folder.filePath(artifact.path));
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(artifact.size));
    }
    // Zero free space raises no problem once nothing remains to download.
    EXPECT_FALSE(MachineProfile::downloadProblemSummary({Model::whisper}, machine(16 * GiB, 0),
                                                        WhisperModelVariant::largeV3Compact947, inTemp));
}

TEST(MachineProfile, WarmSchedule)
{
    // For Whisper, warming polish during recognition needs at least 12 GiB, while the system
    // recogniser allows it at 4 GiB.
    EXPECT_EQ(polishWarmSchedule(machine(12 * GiB - 1), Model::whisper), PolishWarmSchedule::afterRecognition);
    EXPECT_EQ(polishWarmSchedule(machine(12 * GiB), Model::whisper), PolishWarmSchedule::duringRecognition);
    EXPECT_EQ(polishWarmSchedule(machine(4 * GiB), Model::apple), PolishWarmSchedule::duringRecognition);
}

TEST(WhisperBuilds, FileTablesAndTexts)
{
    // One ggml file per build, at whisper.cpp's download address, pinned by the SHA-1 of
    // its model table; the published sizes (2.9 and 1.1 GiB) with a margin.
    const auto& large = WhisperBuilds::artifacts(WhisperModelVariant::largeV3);
    const auto& compact = WhisperBuilds::artifacts(WhisperModelVariant::largeV3Compact947);
    ASSERT_EQ(large.size(), 1u);
    ASSERT_EQ(compact.size(), 1u);
    EXPECT_EQ(large[0].path, u"ggml-large-v3.bin"_s);
    EXPECT_EQ(large[0].url, u"https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-large-v3.bin"_s);
    EXPECT_EQ(large[0].digest, u"ad82bf6a9043ceed055076d0fd39f5f186ff8062"_s);
    EXPECT_EQ(large[0].digestAlgorithm, WhisperModelStore::DigestAlgorithm::sha1);
    EXPECT_EQ(large[0].size, 3'113'851'289);
    EXPECT_EQ(compact[0].path, u"ggml-large-v3-q5_0.bin"_s);
    EXPECT_EQ(compact[0].url, u"https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-large-v3-q5_0.bin"_s);
    EXPECT_EQ(compact[0].digest, u"e6e2ed78495d403bef4b7cff42ef4aaadcfea8de"_s);
    EXPECT_EQ(compact[0].size, 1'181'116'006);
    for (const auto* build : {&large, &compact}) {
        const auto& file = build->front();
        // A file may fall short of its listed size by up to sizeMargin but may not exceed
        // largestSize(). The margin is at most an eighth of the size.
        EXPECT_TRUE(file.fitsSize(file.size - file.sizeMargin));
        EXPECT_FALSE(file.fitsSize(file.largestSize() + 1));
        EXPECT_LE(file.sizeMargin, file.size / 8);
    }
    EXPECT_EQ(WhisperBuilds::modelFileName(WhisperModelVariant::largeV3Compact947), u"ggml-large-v3-q5_0.bin"_s);

    EXPECT_EQ(WhisperBuilds::loadingMessage(WhisperModelVariant::largeV3),
              u"Whisper large-v3をこのコンピューターのメモリへ読み込んでいます…"_s);
    EXPECT_EQ(WhisperBuilds::loadingMessage(WhisperModelVariant::largeV3Compact947),
              u"Whisper large-v3（省メモリ版）をこのコンピューターのメモリへ読み込んでいます…"_s);
    // Each build has its own directory under the application's model folder.
    EXPECT_TRUE(WhisperBuilds::modelDirectory(WhisperModelVariant::largeV3).endsWith(u"/Parlo/Models/Whisper-large-v3"_s));
    EXPECT_TRUE(WhisperBuilds::modelDirectory(WhisperModelVariant::largeV3Compact947).endsWith(u"/Parlo/Models/Whisper-large-v3-947MB"_s));
    // The revision string is the file name joined to the digest algorithm and its digest.
    EXPECT_EQ(WhisperBuilds::expectedRevision(WhisperModelVariant::largeV3Compact947),
              u"ggml-large-v3-q5_0.bin@sha1:e6e2ed78495d403bef4b7cff42ef4aaadcfea8de"_s);
}
