#pragma once

#include "platform/whisper/WhisperInference.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

using namespace Qt::StringLiterals;

namespace parlo::platform {

// Holds a scripted call until the test releases it. Thread-safe.
class FakeGate {
public:
    void release();
    void wait();
    bool isWaiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int waiting_ = 0;
};

// A tokenizer of tests: text tokens below `specialTokenBegin`, decoded from a table.
class FakeWhisperTokenizer final : public WhisperTokenizer {
public:
    FakeWhisperTokenizer(int specialTokenBegin, int timeTokenBegin, std::map<int, QString> words);
    int specialTokenBegin() const override { return specialTokenBegin_; }
    int timeTokenBegin() const override { return timeTokenBegin_; }
    QString decode(const std::vector<int>& tokens) const override;

private:
    int specialTokenBegin_;
    int timeTokenBegin_;
    std::map<int, QString> words_;
};

// The Whisper engine of tests: loads and decodes are scripted, every call is recorded.
//
//   auto engine = std::make_shared<FakeWhisperInference>();
//   FakeWhisperInference::Pass pass;
//   pass.results = {{u"今日は"_s, {segment}}};
//   engine->queuePass(pass);
//
// Loads and transcriptions take the queued scripts in order; when the queue is empty a
// load succeeds and a transcription returns no result. Thread-safe.
class FakeWhisperInference final : public WhisperInference {
public:
    struct Load {
        std::optional<WhisperInferenceError> error;
        std::shared_ptr<FakeGate> gate; // the load waits for it
    };

    // One window of a windowed pass: the engine asks its segment seeker what the
    // window yields; the default seeker answers `base`.
    struct Window {
        int segmentSize = 480000;
        WhisperSegmentSeeker::Answer base;
    };

    struct Pass {
        std::vector<WhisperProgress> progress; // reported in order until told to stop
        std::vector<WhisperTranscriptionResult> results;
        std::vector<Window> windows; // when set: the results come window by window
        std::optional<WhisperInferenceError> error; // returned after the progress
        std::shared_ptr<FakeGate> gate; // waited for after the progress
    };

    struct Transcription {
        std::size_t sampleCount = 0;
        WhisperDecodingOptions options;
        int progressReported = 0;
        bool stopped = false; // a progress answer said stop
        std::vector<bool> baseAsked; // per window: whether the seeker asked the default one
    };

    FakeWhisperInference();

    void setUnavailable(std::optional<QString> reason);
    // Why no GPU can be used (none: one can); counts the questions.
    void setGPUUnavailable(std::optional<QString> reason);
    int gpuQuestions() const;
    void setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer);
    void queueLoad(Load load);
    // Where the instances loaded from now on say they compute.
    void setPlacement(WhisperPlacement placement);
    void queuePass(Pass pass);

    std::vector<WhisperEngineConfiguration> loads() const;
    std::vector<Transcription> transcriptions() const;
    int runningTranscriptions() const;

    std::optional<QString> unavailableReason() const override;
    std::optional<QString> gpuUnavailableReason() const override;
    std::shared_ptr<WhisperSegmentSeeker> defaultSegmentSeeker() const override;
    core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace parlo::platform
