/*
 * Runs the Linux whisper engine on a tiny generated model written into a temporary folder. It
 * checks loading, the tokenizer's token ranges, transcription results, progress reports and
 * stopping, and the file check that refuses bad model files before whisper.cpp reads them. Pure
 * helpers are tested on their own: the standard seeker that picks where the next window starts,
 * and the functions that decide whether a GPU is usable and where a load goes. tone makes
 * synthetic audio, and japanese gives decoding options with two temperature fallbacks.
 */
#include "platform/whisper/LinuxWhisperInference.h"
#include "platform/whisper/WhisperGPUDevices.h"
#include "platform/whisper/WhisperModelFile.h"
#include "platform/whisper/WhisperStandardSeeker.h"
#include "support/LogCapture.h"
#include "support/TinyWhisperModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

using namespace Qt::StringLiterals;

namespace parlo::platform {
namespace {

using test::TinyWhisperModel;

constexpr int textEnd = 50257; // large-v3: text tokens below, special tokens from here
// The first timestamp token; any token at or above it is a time, not text.
constexpr int timeBegin = 50365;

// Sixteen thousand samples per second, so 2 seconds gives 32000 samples. Each sample sums two
// sines of amplitude 0.3 and 0.05, giving signal without speech.
std::vector<float> tone(double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.3 * std::sin(double(i) * 0.05) + 0.05 * std::sin(double(i) * 0.71));
    return samples;
}

WhisperDecodingOptions japanese()
{
    WhisperDecodingOptions options;
    options.language = u"ja"_s;
    options.skipSpecialTokens = true;
    options.temperatureFallbackCount = 2;
    options.compressionRatioThreshold = 2.4f;
    options.logProbThreshold = -1.0f;
    options.noSpeechThreshold = 0.6f;
    return options;
}

class WhisperEngineTest : public ::testing::Test {
protected:
    // Every test starts with ggml-tiny.bin freshly written into its own temporary folder.
    void SetUp() override { ASSERT_TRUE(TinyWhisperModel().write(folder.filePath(u"ggml-tiny.bin"_s))); }

    // Loads a model by file name from the test folder; the default is the model SetUp wrote.
    core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError> load(const QString& name = u"ggml-tiny.bin"_s)
    {
        WhisperEngineConfiguration configuration;
        configuration.modelFolder = folder.path();
        configuration.modelName = name;
        return engine.load(configuration);
    }

    QTemporaryDir folder;
    LinuxWhisperInference engine{2}; // few threads: the machine may be busy with other work
};

TEST_F(WhisperEngineTest, IsAvailableAndLoadsTheModelWithItsTokenizer)
{
    EXPECT_EQ(engine.unavailableReason(), std::nullopt);
    auto model = load();
    ASSERT_TRUE(model) << model.error().description.toStdString();
    const auto tokenizer = (*model)->tokenizer();
    ASSERT_TRUE(tokenizer);
    // Special tokens start at textEnd and timestamps at timeBegin, matching the constants above.
    EXPECT_EQ(tokenizer->specialTokenBegin(), textEnd);
    EXPECT_EQ(tokenizer->timeTokenBegin(), timeBegin);
    // Special and timestamp tokens are not text.
    EXPECT_EQ(tokenizer->decode({10, textEnd, 11, timeBegin + 50, 12}),
              test::tinyWhisperToken(10) + test::tinyWhisperToken(11) + test::tinyWhisperToken(12));
}

TEST_F(WhisperEngineTest, TranscribesTwoSecondsWithProgressSegmentsAndTokens)
{
    auto model = load();
    ASSERT_TRUE(model);
    std::mutex mutex;
    std::vector<WhisperProgress> reports;
    // Reports are collected under a mutex. Returning true lets decoding carry on.
    const auto decoded = (*model)->transcribe(tone(2), japanese(), [&](const WhisperProgress& report) {
        std::lock_guard lock(mutex);
        reports.push_back(report);
        return true;
    });
    ASSERT_TRUE(decoded) << decoded.error().description.toStdString();
    // Two seconds fit in one window, so there is a single result, and every segment in it has seek
    // 0.
    ASSERT_EQ(decoded->size(), 1u);
    const WhisperTranscriptionResult& result = decoded->front();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().windowId, 0);
    EXPECT_FALSE(reports.back().tokens.empty());

    QString joined;
    const auto tokenizer = (*model)->tokenizer();
    for (const WhisperSegment& segment : result.segments) {
        EXPECT_EQ(segment.seek, 0);
        EXPECT_LE(0.0f, segment.start);
        EXPECT_LE(segment.start, segment.end);
        EXPECT_LE(segment.end, 30.0f) << "within its window (a timestamp may lie past the audio)";
        EXPECT_FALSE(segment.tokens.empty());
        ASSERT_EQ(segment.tokenLogProbs.size(), segment.tokens.size());
        for (std::size_t i = 0; i < segment.tokens.size(); ++i) {
            // Each token's own log probability appears in its map and, being the log of a
            // probability, is at most zero.
            ASSERT_EQ(segment.tokenLogProbs[i].count(segment.tokens[i]), 1u);
            EXPECT_LE(segment.tokenLogProbs[i].at(segment.tokens[i]), 0.0f);
        }
        EXPECT_LE(segment.avgLogprob, 0.0f);
        EXPECT_GE(segment.noSpeechProb, 0.0f);
        EXPECT_LE(segment.noSpeechProb, 1.0f);
        EXPECT_LE(segment.temperature, 0.4f + 1e-5f) << "at most two fallbacks of 0.2";
        // Segment text is exactly the decode of its tokens, and the result text is the segments
        // joined with nothing between them.
        EXPECT_EQ(tokenizer->decode(segment.tokens), segment.text);
        joined += segment.text;
    }
    EXPECT_EQ(result.text, joined);
}

// The scripted test model writes its text whatever it hears, with and without
// timestamps, confidently enough that no fallback or no-speech rule touches it.
TEST_F(WhisperEngineTest, AScriptedModelWritesItsTextWhateverItHears)
{
    const QString script = u"東京本社会議室予約確認"_s;
    TinyWhisperModel scripted;
    scripted.script = script;
    ASSERT_TRUE(scripted.write(folder.filePath(u"ggml-scripted.bin"_s)));
    auto model = load(u"ggml-scripted.bin"_s);
    ASSERT_TRUE(model) << model.error().description.toStdString();
    for (const bool timestamps : {true, false}) {
        WhisperDecodingOptions options = japanese();
        options.withoutTimestamps = !timestamps;
        // The tone and three seconds of silence, each with and without timestamps: four runs, and
        // every one must give the script.
        for (const auto& audio : {tone(2), std::vector<float>(16000 * 3, 0.0f)}) {
            const auto decoded = (*model)->transcribe(audio, options, {});
            ASSERT_TRUE(decoded) << decoded.error().description.toStdString();
            const WhisperTranscriptionResult& result = decoded->front();
            EXPECT_EQ(result.text, script) << timestamps;
            ASSERT_FALSE(result.segments.empty());
            // No-speech below 0.01, a mean log probability above -0.1 and temperature 0 show the
            // first attempt was kept.
            EXPECT_LT(result.segments.front().noSpeechProb, 0.01f);
            EXPECT_GT(result.segments.front().avgLogprob, -0.1f);
            EXPECT_EQ(result.segments.front().temperature, 0.0f);
        }
    }
}

// With withoutTimestamps set, every decoded token stays below timeBegin.
TEST_F(WhisperEngineTest, WithoutTimestampsDecodesNoTimestampToken)
{
    auto model = load();
    ASSERT_TRUE(model);
    WhisperDecodingOptions options = japanese();
    options.withoutTimestamps = true;
    const auto decoded = (*model)->transcribe(tone(2), options, {});
    ASSERT_TRUE(decoded);
    for (const WhisperSegment& segment : decoded->front().segments)
        for (int token : segment.tokens)
            EXPECT_LT(token, timeBegin);
}

// Ninety seconds spans several windows. The callback answers true twice and false on its third
// report, all within window 0. The decode then fails as cancelled, and the log must show that no
// tokens were sampled after the stop.
TEST_F(WhisperEngineTest, AFalseProgressAnswerStopsALongDecodeAsACancellation)
{
    auto model = load();
    ASSERT_TRUE(model);
    std::atomic<int> reports = 0;
    std::atomic<int> lastWindow = 0;
    QStringList stops;
    {
        // Captures messages of the parlo.whisper category while this block runs.
        test::LogCapture log("parlo.whisper", true);
        const auto decoded = (*model)->transcribe(tone(90), japanese(), [&](const WhisperProgress& report) {
            lastWindow = report.windowId;
            // Pre-increment: reports 1 and 2 answer true, and report 3 answers false.
            return ++reports < 3;
        });
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(decoded.error().cancelled);
        stops = log.texts(QtDebugMsg).filter(u"stopped by the caller"_s);
    }
    EXPECT_EQ(reports, 3) << "no report after the answer to stop";
    EXPECT_EQ(lastWindow, 0);
    // whisper.cpp itself stopped at once, instead of decoding the window to its end unseen.
    EXPECT_EQ(stops, QStringList{u"window 0 stopped by the caller, 0 tokens sampled after the stop"_s});

    // The model decodes again afterwards.
    EXPECT_TRUE((*model)->transcribe(tone(1), japanese(), {}));
}

// Each file is wrong in one way and must be refused by WhisperModelFile with the message for its
// problem. Missing paths and a folder count as missing, short files as truncated, and anything
// readable but not accepted as foreign.
TEST_F(WhisperEngineTest, RefusesBadFilesWithTheirTextBeforeWhisperSeesThem)
{
    const QByteArray good = TinyWhisperModel().bytes();
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeFile(u"truncated.bin"_s, good.left(good.size() / 2));
    // Same length as a valid model but all zero bytes, so size alone cannot pass it.
    writeFile(u"zeros.bin"_s, QByteArray(good.size(), '\0'));
    writeFile(u"empty.bin"_s, {});
    // Sixteen extra bytes after a valid model make the file foreign rather than being ignored.
    writeFile(u"long.bin"_s, good + QByteArray(16, '\1'));
    TinyWhisperModel allFloats;
    allFloats.fileType = 0; // loads in whisper.cpp, then aborts the process in the convolution
    writeFile(u"f32.bin"_s, allFloats.bytes());
    QByteArray otherVocabulary = good;
    const qint32 small = 51864;
    // Overwrites the four bytes at offset 4 with a different value; the check must reject the
    // result as foreign.
    otherVocabulary.replace(4, 4, reinterpret_cast<const char*>(&small), 4);
    writeFile(u"vocabulary.bin"_s, otherVocabulary);
    // A symbolic link to the good model is refused, even though its target loads.
    ASSERT_TRUE(QFile::link(folder.filePath(u"ggml-tiny.bin"_s), folder.filePath(u"link.bin"_s)));
    QDir(folder.path()).mkdir(u"folder.bin"_s);

    using WhisperModelFile::Problem;
    const std::vector<std::pair<QString, Problem>> cases = {
        {u"missing.bin"_s, Problem::missing},      {u"folder.bin"_s, Problem::missing},
        {u"truncated.bin"_s, Problem::truncated}, {u"empty.bin"_s, Problem::truncated},
        {u"zeros.bin"_s, Problem::foreign},       {u"long.bin"_s, Problem::foreign},
        {u"f32.bin"_s, Problem::foreign},         {u"vocabulary.bin"_s, Problem::foreign},
        {u"link.bin"_s, Problem::foreign},
    };
    for (const auto& [name, problem] : cases) {
        const auto loaded = load(name);
        ASSERT_FALSE(loaded) << name.toStdString();
        EXPECT_EQ(loaded.error().description, WhisperModelFile::message(problem)) << name.toStdString();
        EXPECT_FALSE(loaded.error().cancelled);
    }
    // The truncated message is pinned word for word.
    EXPECT_EQ(WhisperModelFile::message(Problem::truncated),
              u"Whisperのモデルファイルが途中で切れています。再度準備してください。"_s);
}

// The bytes this process has read so far, through any call.
qint64 bytesRead()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Opening and checking must read less than an eighth of the file, and must leave the stream at
// offset 0 so the next reader starts from the header.
TEST_F(WhisperEngineTest, TheCheckSeeksOverTheWeightsAndLeavesTheFileAtItsStart)
{
    const QString path = folder.filePath(u"ggml-tiny.bin"_s);
    const qint64 size = QFileInfo(path).size();
    const qint64 before = bytesRead();
    ASSERT_GE(before, 0);
    auto checked = WhisperModelFile::open(path);
    const qint64 read = bytesRead() - before;
    ASSERT_TRUE(checked);
    // The header, filters and vocabulary, and a buffer at each tensor: not the weights,
    // which whisper.cpp reads next.
    EXPECT_LT(read, size / 8) << read << " of " << size << " bytes read";
    EXPECT_EQ(std::ftell(checked->file.get()), 0);
    std::uint32_t magic = 0;
    // The first four bytes still read as the expected magic after the check.
    ASSERT_EQ(std::fread(&magic, sizeof magic, 1, checked->file.get()), 1u);
    EXPECT_EQ(magic, 0x67676d6cu);
}

TEST(WhisperStandardSeekerTest, MovesOnFromTheLastTimestampPairOrTheWindowsEnd)
{
    const auto segment = [](float start, float end) {
        WhisperSegment s;
        s.start = start;
        s.end = end;
        return s;
    };
    const int t = 50365;
    WhisperDecodingResult result;
    result.segments = {segment(10, 12), segment(12, 20), segment(20, 30)};
    // In the first case the last complete pair is t+500, t+500, followed by text. Its 500 steps of
    // 320 samples past the window's start at 160000 give 320000, and the third segment is dropped.
    // In every other case the seek is the window's end, 160000 + 480000 = 640000, and all three
    // segments stay.
    const WhisperSegmentSeeker::Window window{0, 160000, 480000, 16000, t, 50257};
    struct Case {
        std::vector<int> tokens;
        int seek;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        {{t, 5, t + 100, t + 100, 6, t + 500, t + 500, 7}, 160000 + 500 * 320, 2}, // text after the last pair: again
        {{t, 5, t + 100, t + 100, 6, t + 500}, 640000, 3}, // a single closing timestamp: the window's end
        {{5, 6, 7}, 640000, 3}, // no timestamps
        {{}, 640000, 3},
    };
    WhisperStandardSeeker seeker;
    for (const Case& c : cases) {
        result.tokens = c.tokens;
        const auto answer = seeker.findSeekPointAndSegments(result, {}, window, nullptr);
        EXPECT_EQ(answer.seek, c.seek);
        ASSERT_TRUE(answer.segments);
        EXPECT_EQ(answer.segments->size(), c.kept);
    }
}

} // namespace
} // namespace parlo::platform

namespace parlo::platform {
namespace {

TEST(WhisperGPUDevices, AGPUIsUsableOnlyWhereABackendFindsOne)
{
    using Devices = std::vector<WhisperBackendDevices>;
    const QString notBuilt = u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s;
    const QString noDevice = u"Whisperが使えるGPUが見つからないため、計算はCPUで行います。"_s;
    struct Case {
        Devices backends;
        std::optional<QString> reason;
    };
    // A build with only the processor, or with an accelerator beside it, lacks GPU support. A GPU
    // backend counting no usable device finds none. A Vulkan backend counting a device in its
    // second field clears the reason, while one counting only in its fourth field does not, unless
    // the function's second argument is true.
    const Case cases[] = {
        {{{u"CPU"_s, 0, 1}}, notBuilt},
        {{{u"CPU"_s, 0, 1}, {u"BLAS"_s, 0, 1}}, notBuilt}, // an accelerator beside the processor
        {{{u"CPU"_s, 0, 1}, {u"CUDA"_s, 0, 0}}, noDevice},
        {{{u"CPU"_s, 0, 1}, {u"Vulkan"_s, 1, 0}}, std::nullopt},
        {{{u"CPU"_s, 0, 1}, {u"Vulkan"_s, 0, 0, 1}}, noDevice}, // lavapipe alone: never offered
        {{{u"CPU"_s, 0, 1}, {u"Vulkan"_s, 1, 0, 1}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gpuUnavailableReason(c.backends), c.reason) << c.backends.size();
    // Tests accept lavapipe.
    EXPECT_EQ(gpuUnavailableReason({{u"CPU"_s, 0, 1}, {u"Vulkan"_s, 0, 0, 1}}, true), std::nullopt);

    // The engine answers from ggml's own device list, where the processor is one device.
    const Devices built = whisperBackendDevices();
    EXPECT_TRUE(std::find(built.begin(), built.end(), WhisperBackendDevices{u"CPU"_s, 0, 1}) != built.end());
    EXPECT_EQ(LinuxWhisperInference(1).gpuUnavailableReason(), gpuUnavailableReason(built));
}

// Where a load goes: the GPU only when asked for, when it is there and starts, and while
// no decode has failed on it; a decode that failed there sends every later load to the
// processor without asking the GPU again.
TEST(WhisperGPUDevices, ALoadGoesOntoTheGPUOnlyWhileNoDecodeFailedThere)
{
    const WhisperGPU gpu{0, u"Radeon"_s};
    struct Case {
        const char* name;
        bool asksForGPU;
        bool failedBefore;
        std::optional<WhisperGPU> first;
        bool starts;
        std::optional<WhisperGPU> onto;
        std::optional<QString> notice;
        bool gpuAsked;
    };
    const Case cases[] = {
        {"processor asked for", false, false, gpu, true, std::nullopt, std::nullopt, false},
        {"processor asked for after a failure", false, true, gpu, true, std::nullopt, std::nullopt, false},
        {"GPU", true, false, gpu, true, gpu, std::nullopt, true},
        {"a decode failed on the GPU before", true, true, gpu, true, std::nullopt,
         u"GPUでの計算に失敗したため、WhisperはCPUで計算します。"_s, false},
        {"no GPU", true, false, std::nullopt, true, std::nullopt,
         u"Whisperが使えるGPUが見つからないため、CPUで計算します。"_s, true},
        {"a GPU that does not start", true, false, gpu, false, std::nullopt,
         u"GPUを使い始められなかったため、WhisperはCPUで計算します。"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // asked records whether the first callback, which looks for a GPU, was called. The second
        // callback tries to start the GPU it is given.
        bool asked = false;
        const WhisperCppModel::Target target = whisperLoadTarget(
            c.asksForGPU, c.failedBefore,
            [&] {
                asked = true;
                return c.first;
            },
            [&](const WhisperGPU& chosen) {
                EXPECT_EQ(chosen, gpu);
                return c.starts;
            });
        // target.gpu is set only when a GPU was asked for, found and started. Otherwise notice
        // carries the reason, except when the processor was asked for, which gives no notice.
        EXPECT_EQ(target.gpu, c.onto);
        EXPECT_EQ(target.notice, c.notice);
        EXPECT_EQ(asked, c.gpuAsked);
    }
}

} // namespace
} // namespace parlo::platform
