#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Expected.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/speech/AnalyzerInputStream.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace parlo::platform {

// A stretch of audio time, from the start of the analysed input.
struct AudioTimeRange {
    core::Duration start {};
    core::Duration duration {};
    bool valid = true;

    core::Duration end() const { return start + duration; }
    static AudioTimeRange invalid() { return {{}, {}, false}; }
    bool operator==(const AudioTimeRange&) const = default;
};

// Recognised text in runs, each with the audio time it covers and the recogniser's
// confidence, where the recogniser gave them.
struct SpeechTextRun {
    QString text;
    std::optional<AudioTimeRange> audioTimeRange;
    std::optional<double> confidence;
    bool operator==(const SpeechTextRun&) const = default;
};

struct SpeechText {
    QList<SpeechTextRun> runs;

    static SpeechText plain(const QString& text);
    QString plainText() const;
    bool isEmpty() const { return plainText().isEmpty(); }
    // The text from the first to the last run whose audio time intersects `range`;
    // nothing when no run does.
    std::optional<SpeechText> slice(const AudioTimeRange& range) const;
    bool operator==(const SpeechText&) const = default;
};

// One result of the analyser: volatile (provisional, replaced later) or final.
struct SpeechResult {
    SpeechText text;
    QList<SpeechText> alternatives;
    AudioTimeRange range;
    bool isFinal = false;
    bool operator==(const SpeechResult&) const = default;
};

// The two speech modules: the general one and the dictation one.
enum class SpeechModuleKind { speech, dictation };

struct SpeechModuleConfiguration {
    SpeechModuleKind kind = SpeechModuleKind::speech;
    QString locale;
    bool punctuation = false;
    bool volatileResults = true;
    bool alternativeTranscriptions = true;
    bool frequentFinalization = false;
    bool audioTimeRange = true;
    bool transcriptionConfidence = true;
    bool operator==(const SpeechModuleConfiguration&) const = default;
};

enum class SpeechAssetStatus { unsupported, supported, downloading, installed };

// The results of one module, in order. Contract: main thread; one reader.
class SpeechResultStream {
public:
    virtual ~SpeechResultStream() = default;
    // The next result; nothing once the stream has ended (also when `token` is
    // cancelled); an error when recognition failed (the stream ends with it).
    virtual QCoro::Task<core::Expected<std::optional<SpeechResult>, core::Error>> next(core::CancelToken token) = 0;
};

// A transcriber module, made for one selection. Its results stream belongs to it.
class SpeechModule {
public:
    virtual ~SpeechModule() = default;
    virtual const SpeechModuleConfiguration& configuration() const = 0;
    virtual std::shared_ptr<SpeechResultStream> results() = 0;
};

// The analyser that drives one module over an input stream. Main thread.
class SpeechAnalyzer {
public:
    virtual ~SpeechAnalyzer() = default;
    // Hints: the general contextual strings.
    virtual QCoro::Task<core::Expected<void, core::Error>> setContext(QStringList generalContextualStrings) = 0;
    virtual QCoro::Task<core::Expected<void, core::Error>> prepareToAnalyze(AudioFormat format) = 0;
    // Returns once the analyser has taken the input and runs on.
    virtual QCoro::Task<core::Expected<void, core::Error>> start(std::shared_ptr<AnalyzerInputStream> input) = 0;
    // Once the input has ended: delivers the last results, after which the module's
    // results stream ends.
    virtual QCoro::Task<core::Expected<void, core::Error>> finalizeAndFinishThroughEndOfInput() = 0;
    // Stops at once without finalising.
    virtual QCoro::Task<void> cancelAndFinishNow() = 0;
};

// A download of speech assets. Main thread.
class AssetInstallationRequest {
public:
    virtual ~AssetInstallationRequest() = default;
    virtual double fractionCompleted() const = 0; // 0…1
    virtual void cancelProgress() = 0; // stops the download
    virtual QCoro::Task<core::Expected<void, core::Error>> downloadAndInstall() = 0;
};

// The system's speech recogniser: modules, their assets and analysers.
//
// Contract: main thread only; every coroutine resumes its caller on the main thread.
// Errors carry a text fit for the status line.
class SpeechFramework {
public:
    virtual ~SpeechFramework() = default;

    // Whether this system has a speech recogniser at all. False: no module supports any
    // locale and nothing can be prepared, so nothing that needs one is offered.
    virtual bool hasSpeechRecognizer() const = 0;
    virtual bool isSpeechTranscriberAvailable() const = 0;
    // The supported locale equivalent to `locale` ("ja-JP"), or nothing.
    virtual QCoro::Task<std::optional<QString>> supportedLocale(SpeechModuleKind kind, QString locale) = 0;
    virtual std::shared_ptr<SpeechModule> makeModule(const SpeechModuleConfiguration& configuration) = 0;
    virtual QCoro::Task<SpeechAssetStatus> assetStatus(std::shared_ptr<SpeechModule> module) = 0;
    virtual QCoro::Task<core::Expected<void, core::Error>> reserve(QString locale) = 0;
    // Null when nothing needs installing.
    virtual QCoro::Task<core::Expected<std::shared_ptr<AssetInstallationRequest>, core::Error>>
    assetInstallationRequest(std::shared_ptr<SpeechModule> module) = 0;
    // The format the module wants, chosen with the microphone's format in mind.
    virtual QCoro::Task<std::optional<AudioFormat>> bestAvailableAudioFormat(std::shared_ptr<SpeechModule> module,
                                                                             AudioFormat microphone) = 0;
    // An analyser at user-initiated priority that keeps the model loaded a while after.
    virtual std::shared_ptr<SpeechAnalyzer> makeAnalyzer(std::shared_ptr<SpeechModule> module) = 0;
};

} // namespace parlo::platform
