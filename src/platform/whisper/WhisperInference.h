#pragma once

#include "core/Expected.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace parlo::platform {

// The on-device Whisper speech-recognition engine: loads a converted model folder and
// its tokenizer, and transcribes 16 kHz mono samples in windows of up to 30 s.

// Where each stage of the model runs.
enum class WhisperComputeUnits { cpuAndGPU, cpuAndNeuralEngine };

// One recognised segment of a transcription. Times are seconds from the start of the
// audio passed in; `seek` is the sample index at which the segment's window starts.
struct WhisperSegment {
    int id = 0;
    int seek = 0;
    float start = 0;
    float end = 0;
    QString text;
    std::vector<int> tokens;
    std::vector<std::map<int, float>> tokenLogProbs; // one map per token
    float temperature = 0;
    float avgLogprob = 0;
    float compressionRatio = 0;
    float noSpeechProb = 0;

    bool operator==(const WhisperSegment&) const = default;
};

// The segment moved onto a later position of a longer recording: `offset` samples
// are added to its seek and offset / 16,000 seconds to its times.
WhisperSegment shifted(const WhisperSegment& segment, int offset);

struct WhisperTranscriptionResult {
    QString text;
    std::vector<WhisperSegment> segments;

    bool operator==(const WhisperTranscriptionResult&) const = default;
};

// A progress report during decoding: the text decoded so far, the tokens of the
// current window and the window's number.
struct WhisperProgress {
    QString text;
    std::vector<int> tokens;
    int windowId = 0;
};

enum class WhisperChunking { none, voiceActivityDetection };

// The decoding options, every value given explicitly by the caller.
struct WhisperDecodingOptions {
    bool verbose = false;
    bool translate = false; // false: transcribe
    QString language;
    float temperature = 0;
    float temperatureIncrementOnFallback = 0.2f;
    int temperatureFallbackCount = 5;
    int sampleLength = 224;
    int topK = 5;
    bool usePrefillPrompt = true;
    bool detectLanguage = false;
    bool skipSpecialTokens = false;
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    std::optional<float> maxInitialTimestamp;
    std::optional<float> maxWindowSeek;
    std::vector<float> clipTimestamps;
    float windowClipTime = 1.0f;
    std::optional<std::vector<int>> promptTokens;
    std::optional<std::vector<int>> prefixTokens;
    bool suppressBlank = true;
    std::optional<std::vector<int>> suppressTokens;
    std::optional<float> compressionRatioThreshold;
    std::optional<float> logProbThreshold;
    std::optional<float> firstTokenLogProbThreshold;
    std::optional<float> noSpeechThreshold;
    int concurrentWorkerCount = 1;
    WhisperChunking chunkingStrategy = WhisperChunking::none;

    bool operator==(const WhisperDecodingOptions&) const = default;
};

// The model's tokenizer. Thread-safe.
class WhisperTokenizer {
public:
    virtual ~WhisperTokenizer() = default;
    virtual int specialTokenBegin() const = 0; // ids below it are text tokens
    virtual int timeTokenBegin() const = 0; // ids from it on are timestamps
    virtual QString decode(const std::vector<int>& tokens) const = 0;
};

// What one decoding window produced, as the engine hands it to its segment seeker.
struct WhisperDecodingResult {
    QString text;
    std::vector<int> tokens;
    float avgLogprob = 0;
    float noSpeechProb = 0;
    float temperature = 0;
    float compressionRatio = 0;
    // The window's segments as the engine split them at its timestamps, with times on
    // the recording's time line.
    std::vector<WhisperSegment> segments;
};

// Decides after each window where the next window starts and which segments the
// window yields. Called on the engine's decoding thread.
class WhisperSegmentSeeker {
public:
    struct Answer {
        int seek = 0;
        std::optional<std::vector<WhisperSegment>> segments;

        bool operator==(const Answer&) const = default;
    };
    struct Window {
        int allSegmentsCount = 0; // segments found so far in the recording
        int currentSeek = 0; // sample index where this window starts
        int segmentSize = 0; // samples in this window
        int sampleRate = 16000;
        int timeToken = 0;
        int specialToken = 0;
    };

    virtual ~WhisperSegmentSeeker() = default;
    virtual Answer findSeekPointAndSegments(const WhisperDecodingResult& result, const WhisperDecodingOptions& options,
                                            const Window& window, const WhisperTokenizer* tokenizer)
        = 0;
};

// How a model is loaded.
struct WhisperEngineConfiguration {
    QString modelName;
    QString modelFolder;
    QString tokenizerFolder;
    std::optional<QString> downloadBase; // never set: the engine does not download
    std::optional<QString> modelRepository;
    std::optional<QString> repositoryToken;
    std::optional<QString> endpoint;
    WhisperComputeUnits melCompute = WhisperComputeUnits::cpuAndNeuralEngine;
    WhisperComputeUnits audioEncoderCompute = WhisperComputeUnits::cpuAndNeuralEngine;
    WhisperComputeUnits textDecoderCompute = WhisperComputeUnits::cpuAndNeuralEngine;
    std::shared_ptr<WhisperSegmentSeeker> segmentSeeker; // none: the engine's default
    bool verbose = false;
    QString logLevel = QStringLiteral("info");
    bool prewarm = false;
    bool load = true;
    bool download = false;
    bool useBackgroundDownloadSession = false;
};

// A failure of the engine, in its own words; `cancelled` when it stopped because the
// caller asked it to.
struct WhisperInferenceError {
    QString description;
    bool cancelled = false;

    bool operator==(const WhisperInferenceError&) const = default;
};

// Answers whether to go on decoding; false stops the decode as soon as the engine can,
// which then returns what it has or an error marked `cancelled`. Called on the
// engine's threads.
using WhisperProgressCallback = std::function<bool(const WhisperProgress&)>;

// Where a loaded model computes: on a GPU (the driver's name for it) or, when `gpu` is
// none, on the processor. `notice` when the load asked for a GPU and the model went to the
// processor instead: one Japanese line that says so and why, for the user.
struct WhisperPlacement {
    std::optional<QString> gpu;
    std::optional<QString> notice;

    bool operator==(const WhisperPlacement&) const = default;
};

// A loaded model. `transcribe` blocks until the decode ends: call it off the main
// thread. One decode at a time.
class WhisperModelInstance {
public:
    virtual ~WhisperModelInstance() = default;
    virtual WhisperPlacement placement() const = 0;
    // None when the model came without a tokenizer.
    virtual std::shared_ptr<const WhisperTokenizer> tokenizer() const = 0;
    virtual core::Expected<std::vector<WhisperTranscriptionResult>, WhisperInferenceError>
    transcribe(const std::vector<float>& samples, const WhisperDecodingOptions& options,
               const WhisperProgressCallback& progress)
        = 0;
};

// The engine itself.
//
// Contract: `unavailableReason`, `gpuUnavailableReason` and `defaultSegmentSeeker` may be
// called from any thread.
// `load` blocks while it loads (minutes on a first load): call it off the main thread.
// A load whose configuration asks for the GPU (`cpuAndGPU`) goes to the processor when no
// GPU can be used, the GPU does not start or the model does not load onto it (too little
// memory, a failing driver), and after a decode failed on the GPU: the instance's
// `placement` then carries the notice. A decode that fails on the GPU fails as any decode.
class WhisperInference {
public:
    virtual ~WhisperInference() = default;

    // None when the engine can run here; otherwise a Japanese text that says why not,
    // shown to the user before anything is downloaded.
    virtual std::optional<QString> unavailableReason() const = 0;
    // None when decodes can run on a GPU here (a GPU backend is built in and finds a
    // device); otherwise a Japanese text that says why they run on the processor. Asks
    // the engine's device list, which may load drivers: call it off the main thread.
    virtual std::optional<QString> gpuUnavailableReason() const = 0;
    virtual std::shared_ptr<WhisperSegmentSeeker> defaultSegmentSeeker() const = 0;
    virtual core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration) = 0;
};

} // namespace parlo::platform
