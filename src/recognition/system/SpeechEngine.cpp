/*
 * Builds, tears down and prepares the engine, and turns vocabulary into analyser hints.
 * Preparation picks a module kind and locale for ja-JP, reserves the locale and makes sure the
 * module's assets are installed, sending status text as it goes. It runs as a spawned task kept in
 * preparationTask_, so concurrent callers await the same work. A successful outcome is stored in
 * selected_, and later calls return it without awaiting. Spawned work captures a LifetimeWatch, so
 * it touches members only while the engine exists.
 */
#include "recognition/system/SpeechEngine.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Normalization.h"
#include "core/Sleep.h"
#include "recognition/RecognitionTexts.h"

#include <QChar>
#include <QSet>

#include <cmath>

namespace parlo {

using platform::SpeechAssetStatus;
using platform::SpeechModuleKind;

namespace {

const QString readyText = QStringLiteral("日本語・ローカル音声認識の準備ができました");

OperationResult<SpeechEngine::Selection> engineFailure(const QString& text)
{
    return failure(SpeechEngineError::message(text));
}

// Returns nullopt for an unset variable, so an unset variable and one set to an empty value are
// told apart.
std::optional<QString> processEnvironment(const QString& name)
{
    if (!qEnvironmentVariableIsSet(name.toUtf8().constData()))
        return std::nullopt;
    return qEnvironmentVariable(name.toUtf8().constData());
}

} // namespace

SpeechEngine::SpeechEngine(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
    // Tests may inject a lookup. An empty function falls back to reading the process environment,
    // so usesDictationModule can call it unchecked.
    if (!dependencies_.environment)
        dependencies_.environment = processEnvironment;
}

SpeechEngine::~SpeechEngine()
{
    // The tasks are cancelled first so they start no new work. The capture is discarded, not
    // finished, so no samples are produced at destruction.
    preparationTask_.cancel();
    resultsTask_.cancel();
    if (microphoneMonitor_)
        microphoneMonitor_->stop();
    if (microphoneSession_)
        microphoneSession_->stop();
    if (capture_)
        capture_->discard();
}

QCoro::Task<OperationResult<void>> SpeechEngine::prepare(core::CancelToken)
{
    OperationResult<Selection> prepared = co_await prepareShared();
    if (!prepared)
        co_return core::unexpected(prepared.error());
    co_return OperationResult<void> {};
}

// Concurrent callers share one preparation; only its creator clears it, and only while
// no reset has replaced it.
QCoro::Task<OperationResult<SpeechEngine::Selection>> SpeechEngine::prepareShared()
{
    // A finished preparation is reused as is. resetSession never clears selected_, so one success
    // serves every later start.
    if (selected_)
        co_return *selected_;
    // Taken before the first suspension. After each await, a false watch means the engine is gone
    // and no member may be touched.
    const core::LifetimeWatch alive = guard_.watch();
    if (preparationTask_) {
        // The handle is copied because resetSession can clear or replace preparationTask_ while
        // this caller waits.
        auto task = preparationTask_;
        OperationResult<Selection> shared = co_await task;
        // Joiners store the selection too, in case the creator's own continuation returned early.
        if (alive && shared)
            selected_ = *shared;
        co_return shared;
    }
    // resetSession gives preparationID_ a fresh value. The comparison before clearing
    // preparationTask_ then keeps a superseded creator from clearing a newer preparation's handle.
    const QUuid id = QUuid::createUuid();
    preparationID_ = id;
    auto task = core::spawn([this, alive](core::CancelToken token) { return prepareSelection(alive, token); });
    preparationTask_ = task;
    OperationResult<Selection> result = co_await task;
    // The engine was destroyed while waiting, so the result is passed back without touching
    // selected_ or preparationTask_.
    if (!alive)
        co_return result;
    if (result)
        selected_ = *result;
    if (preparationID_ == id)
        preparationTask_ = {};
    co_return result;
}

QCoro::Task<OperationResult<SpeechEngine::Selection>> SpeechEngine::prepareSelection(core::LifetimeWatch alive,
                                                                                    core::CancelToken token)
{
    const auto framework = dependencies_.framework;
    // Status text goes out only while the engine exists, since this task can outlive it.
    const auto status = [this, alive](const QString& text) {
        if (alive)
            sendStatus(text);
    };
    status(QStringLiteral("日本語の音声認識を準備しています…"));
    const QString requested = QStringLiteral("ja-JP");

    std::optional<Selection> selection;
    // The speech module is tried first, unless dictation is forced or the transcriber is
    // unavailable. With no speech locale it falls back to dictation, and with no dictation locale
    // preparation fails.
    if (!usesDictationModule() && framework->isSpeechTranscriberAvailable()) {
        if (auto locale = co_await framework->supportedLocale(SpeechModuleKind::speech, requested))
            selection = Selection {SpeechModuleKind::speech, *locale};
        if (!alive)
            co_return cancelled();
    }
    if (!selection) {
        auto locale = co_await framework->supportedLocale(SpeechModuleKind::dictation, requested);
        if (!alive)
            co_return cancelled();
        if (!locale)
            co_return engineFailure(RecognitionTexts::japaneseUnavailable());
        selection = Selection {SpeechModuleKind::dictation, *locale};
    }
    // The token belongs to the spawned preparation task, so cancelling preparationTask_ (as
    // resetSession does) stops it here before any asset work.
    if (token.isCancelled())
        co_return cancelled();

    const auto module = makeModule(*selection);
    // The status is read before reserving, so an unsupported module fails without reserving the
    // locale. An installed module returns right after reserving, with no download.
    const SpeechAssetStatus before = co_await framework->assetStatus(module);
    if (before == SpeechAssetStatus::unsupported)
        co_return engineFailure(RecognitionTexts::modelUnsupported());
    if (auto reserved = co_await framework->reserve(selection->locale); !reserved)
        co_return failure(reserved.error());
    if (before == SpeechAssetStatus::installed) {
        if (token.isCancelled())
            co_return cancelled();
        status(readyText);
        co_return *selection;
    }

    status(RecognitionTexts::downloadingModel());
    auto request = co_await framework->assetInstallationRequest(module);
    if (!request)
        co_return failure(request.error());
    // A null request means nothing has to be installed. The code then goes straight to re-reading
    // the status.
    if (*request) {
        auto installation = *request;
        // Progress runs as its own task beside the download and is cancelled once the download
        // returns.
        auto progress = core::spawn([this, alive, installation](core::CancelToken progressToken) {
            return reportDownloadProgress(alive, installation, progressToken);
        });
        // While the download runs, cancelling preparation also stops the installation's progress.
        // The registration is reset afterwards so a later cancel does not reach a finished
        // installation.
        auto registration = token.onCancel([installation] { installation->cancelProgress(); });
        auto downloaded = co_await installation->downloadAndInstall();
        registration.reset();
        progress.cancel();
        if (token.isCancelled())
            co_return cancelled();
        if (!downloaded)
            co_return failure(downloaded.error());
    }
    const SpeechAssetStatus after = co_await framework->assetStatus(module);
    // Anything other than installed after the download, including a null request that left the
    // module missing, is a failure.
    if (after != SpeechAssetStatus::installed)
        co_return engineFailure(QStringLiteral("日本語モデルの準備が完了しませんでした。通信を確認して再試行してください。"));
    if (token.isCancelled())
        co_return cancelled();
    status(readyText);
    co_return *selection;
}

QCoro::Task<void> SpeechEngine::reportDownloadProgress(core::LifetimeWatch alive,
                                                       std::shared_ptr<platform::AssetInstallationRequest> request,
                                                       core::CancelToken token)
{
    while (!token.isCancelled()) {
        // The fraction is truncated, not rounded: 0.537 gives 53.7, which becomes 53%.
        const int percent = int(std::trunc(request->fractionCompleted() * 100));
        if (alive && hasStatusReceiver())
            sendStatus(QStringLiteral("日本語モデルをダウンロード中… ") + QString::number(percent) + QStringLiteral("%"));
        // The half-second wait takes the token, so cancelling ends the sleep and the loop
        // together.
        co_await core::sleepFor(core::seconds(0.5), token);
    }
}

bool SpeechEngine::usesDictationModule() const
{
    // Only the exact value "1" forces dictation; an unset variable compares unequal. With no
    // settings object the speech module is preferred.
    if (dependencies_.environment(QStringLiteral("PARLO_APPLE_DICTATION")) == QStringLiteral("1"))
        return true;
    const auto& settings = dependencies_.microphone.settings;
    return settings && settings->boolValue(QStringLiteral("appleDictationModule"));
}

std::shared_ptr<platform::SpeechModule> SpeechEngine::makeModule(const Selection& selection) const
{
    platform::SpeechModuleConfiguration configuration;
    configuration.kind = selection.kind;
    configuration.locale = selection.locale;
    configuration.volatileResults = true;
    configuration.alternativeTranscriptions = true;
    configuration.audioTimeRange = true;
    configuration.transcriptionConfidence = true;
    // Punctuation and frequent finalization are enabled only for dictation. The other options are
    // set for both kinds.
    configuration.punctuation = selection.kind == SpeechModuleKind::dictation;
    configuration.frequentFinalization = selection.kind == SpeechModuleKind::dictation;
    return dependencies_.framework->makeModule(configuration);
}

QStringList SpeechEngine::vocabularyHints(const QStringList& terms)
{
    QStringList hints;
    QSet<QString> seen;
    for (const QString& term : terms) {
        QStringList words;
        QString word;
        // Runs of whitespace or newline scalars split the term into words, which are then rejoined
        // with single spaces. For example, " foo\t\nbar " becomes "foo bar" with two words.
        for (const char32_t scalar : term.toUcs4()) {
            if (core::Characters::isWhitespaceOrNewline(scalar)) {
                if (!word.isEmpty())
                    words.append(std::exchange(word, {}));
            } else {
                word.append(QString::fromUcs4(&scalar, 1));
            }
        }
        if (!word.isEmpty())
            words.append(word);
        const QString hint = core::Normalization::nfc(words.join(QLatin1Char(' ')));
        // Counts are checked on the joined text. Graphemes are counted after NFC, while words are
        // counted before. A term of 7 words, or one of 65 graphemes, is dropped whole, not cut.
        if (hint.isEmpty() || core::Graphemes::count(hint) > 64 || words.size() > 6)
            continue;
        const auto ucs4 = hint.toUcs4();
        // A term holding any control or format scalar, such as a zero-width joiner, is skipped.
        const bool hasControl = std::any_of(ucs4.begin(), ucs4.end(), [](char32_t scalar) {
            const auto category = QChar::category(scalar);
            return category == QChar::Other_Control || category == QChar::Other_Format;
        });
        if (hasControl)
            continue;
        // Width and case are folded only for the duplicate key, so "ABC", "ＡＢＣ" and "abc" yield
        // one hint. The first spelling met is the one kept.
        const QString key = core::Characters::caseFolded(core::Characters::foldWidth(hint));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        hints.append(hint);
        // Collection stops at 100 hints, even if later terms would pass.
        if (hints.size() == 100)
            break;
    }
    return hints;
}

} // namespace parlo
