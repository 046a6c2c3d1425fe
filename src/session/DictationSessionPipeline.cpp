#include "session/DictationSession.h"

#include "core/Characters.h"
#include "core/Formatting.h"
#include "core/Graphemes.h"
#include "core/Timeout.h"
#include "correction/CandidateReranker.h"
#include "correction/JapanesePunctuation.h"
#include "correction/ReadingMatcher.h"
#include "platform/settings/SettingsStore.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/FinishedText.h"
#include "session/MailController.h"
#include "session/RunIdentity.h"
#include "session/TranslationController.h"
#include "session/VocabularyController.h"
#include "session/SessionTexts.h"
#include "session/TranslateCommand.h"
#include "vocabulary/VocabularyMatching.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

constexpr core::Duration windowContextLimit = std::chrono::milliseconds(1200);

} // namespace

// The finishing pipeline: from the end of a recording to the text that is delivered.
// Every await is followed by the take's guarded step (resumes): a take that was
// cancelled or superseded meanwhile ends there without writing anything else.
QCoro::Task<void> DictationSession::finishPipeline(SessionSnapshot snapshot, core::CancelToken token)
{
    const Run take = run_.run(snapshot.sessionID);
    FinishingValues values;
    values.started = core::Clock::now();

    std::optional<ComparisonTasks> extra;
    OperationResult<QString> recognised = co_await recogniseTake(snapshot, extra, token);
    if (!resumes(this, take, token))
        co_return;
    const auto failed = [this, &take](const OperationFailure& failure) {
        // The recognisers' and the comparison's errors carry their own Japanese text.
        if (!failure.isCancellation())
            take.setStatus(failure.message());
        completeSession(take.id());
    };
    if (!recognised) {
        failed(recognised.error());
        co_return;
    }
    model_.recognitionPreview.set({});
    QString engineText = *recognised;

    if (snapshot.translationAllowed && isTranslateCommand(engineText, true)) {
        if (extra)
            engine_.cancelComparisonTasks();
        // A translation neither reads the window nor pastes.
        stopWindowCapture();
        target_.reset();
        if (!advance(PhaseEvent::translationStarted, take.id()))
            co_return;
        model_.transcript.set({}); // the observer resets the correction baseline
        model_.rawTranscript.set({});
        co_await translation_.runSelectionTranslation(snapshot.selection, snapshot.selectionError, take);
        take.apply([&] { completeSession(take.id()); });
        co_return;
    }

    if (snapshot.comparisonEnabled) {
        const double seconds = core::secondsSince(values.started);
        OperationResult<QString> compared = co_await comparison_.runComparisonStep(
            engineText, engine_.lastCapturedSamples(), snapshot.recogniser, snapshot.vocabulary, take.id(),
            extra, seconds, token);
        if (!resumes(this, take, token))
            co_return;
        if (!compared) {
            failed(compared.error());
            co_return;
        }
        engineText = *compared;
    }

    warmAfterRecognition(snapshot, engineText);

    ScreenReading screen;
    if (!engineText.isEmpty() && windowCapture_) {
        const bool current = co_await readScreenForCorrections(take, screen, token);
        if (!current)
            co_return;
    }
    PolishContext context = settleFinishedText(snapshot, engineText, screen, values);
    co_await polishAndDeliver(std::move(snapshot), std::move(values), std::move(context), token);
}

// The frontmost window's text, awaited for a short while; false when the take ended
// meanwhile.
QCoro::Task<bool> DictationSession::readScreenForCorrections(Run take, ScreenReading& screen, core::CancelToken token)
{
    const std::optional<WindowContextSnapshot> window =
        co_await this->snapshot(windowCapture_, windowContextLimit, token);
    if (!resumes(this, take, token))
        co_return false;
    if (!window) {
        windowCapture_.cancel();
        windowReader_.cancel();
        model_.contextNote.set(u"画面の文字認識が間に合わなかったため、画面参照を省略しました"_s);
    } else {
        screen.text = window->succeeded ? window->text : QString();
        screen.appName = window->appName;
    }
    windowCapture_ = {};
    co_return true;
}

// Publishes the corrected text and its notes, and gives the context the polisher works in.
PolishContext DictationSession::settleFinishedText(const SessionSnapshot& snapshot, const QString& engineText,
                                                   const ScreenReading& screen, FinishingValues& values)
{
    // With Whisper pasting a two-recogniser take, the fast recogniser's candidates and
    // doubts are not about this text.
    const bool whisperPastesComparison =
        snapshot.comparisonEnabled && snapshot.recogniser == SpeechRecognitionModel::whisper;
    const FinishedText finished = correctFinishedText(
        engineText, whisperPastesComparison ? QList<QStringList>() : engine_.lastCandidateSegments(),
        whisperPastesComparison ? QStringList() : engine_.lastLowConfidenceSpans(), snapshot.vocabulary,
        screen.text);
    values.candidateNote = finished.candidateNote;
    model_.rawTranscript.set(engineText);
    model_.transcript.set(finished.text);
    values.readingNote = finished.readingNote;
    model_.doubtfulWords.set(finished.doubtfulWords);
    values.doubtfulNote = finished.doubtfulNote;
    if (finished.punctuationOnly) {
        model_.transcript.set({});
        model_.rawTranscript.set({});
    }

    values.quietInput = model_.inputWasQuiet();
    if (engine_.lastResultWasPartial()) {
        values.textIsPartial = !whisperPastesComparison;
        values.partialNote = whisperPastesComparison
            ? SessionTexts::fastTextPartial(shortLabel(SpeechRecognitionModel::whisper))
            : u"文章の確定が間に合わなかったため、途中までの認識です。もう一度お試しください。"_s;
    }
    const double boost = engine_.lastBoostDecibels();
    rememberInputBoost(snapshot, boost);
    values.boostNote = inputBoostNote(boost);
    model_.aiNote.set(values.notes(snapshot.microphoneNote));

    PolishContext context = snapshot.baseContext;
    context.screenText = screen.text;
    context.uncertainWords = finished.uncertainWords;
    if (context.appName.isEmpty())
        context.appName = screen.appName;
    if (snapshot.comparisonEnabled)
        comparison_.rememberPolishContext(context);
    return context;
}

// The reply draft, the polished text, or the text as it is, delivered.
QCoro::Task<void> DictationSession::polishAndDeliver(SessionSnapshot snapshot, FinishingValues values,
                                                     PolishContext context, core::CancelToken token)
{
    const Run take = run_.run(snapshot.sessionID);
    if (model_.replySessionActive.get() && model_.replySource.get() && !model_.transcript.get().isEmpty()) {
        const ReplySource source = *model_.replySource.get();
        if (!advance(PhaseEvent::polishingStarted, take.id()))
            co_return;
        take.setStatus(u"返信の下書きを作っています…"_s);
        take.notifyVisualChange();
        PolishResult draft = co_await mail_.draftReply(model_.transcript.get(), source);
        if (!resumes(this, take, token))
            co_return;
        deliverReplyDraft(snapshot, values, draft, source.kind);
        co_return;
    }
    if (!model_.transcript.get().isEmpty()) {
        if (!advance(PhaseEvent::polishingStarted, take.id()))
            co_return;
        take.setStatus(snapshot.style == PolishStyle::verbatim ? u"認識結果を用意しています…"_s
                                                                : SessionTexts::polishing());
        take.notifyVisualChange();
        PolishResult polished = co_await polisher_.polish(model_.transcript.get(), snapshot.style, context,
                                                          snapshot.cleanStyleUsesModel, token);
        if (!resumes(this, take, token))
            co_return;
        co_await deliver(std::move(snapshot), std::move(values), std::move(polished), token);
        co_return;
    }
    if (!advance(PhaseEvent::resultSettling, take.id()))
        co_return;
    take.notifyVisualChange();
    co_await deliver(std::move(snapshot), std::move(values), std::nullopt, token);
}

// The recogniser's final text. With Whisper pasting a two-recogniser take, the capture
// is handed over first and the other decoding starts while Whisper finishes.
QCoro::Task<OperationResult<QString>> DictationSession::recogniseTake(const SessionSnapshot& snapshot,
                                                                      std::optional<ComparisonTasks>& extra,
                                                                      core::CancelToken token)
{
    if (!snapshot.comparisonEnabled || snapshot.recogniser != SpeechRecognitionModel::whisper)
        co_return co_await engine_.finish(token);
    const Run take = run_.run(snapshot.sessionID);
    std::vector<float> samples = co_await engine_.handOverCapture();
    // The caller ends a take that is over.
    if (!take.isCurrent(token))
        co_return cancelled();
    if (samples.empty())
        co_return co_await engine_.finish(token);
    DictationEngine* engine = &engine_;
    auto finishing = core::spawn(
        [engine](core::CancelToken childToken) -> QCoro::Task<OperationResult<QString>> {
            co_return co_await engine->finish(childToken);
        },
        token);
    ComparisonTasks tasks = co_await comparison_.startExtraRecognitions(std::move(samples), snapshot.recogniser);
    OperationResult<QString> text = co_await finishing;
    // Once the take is over, the comparison tasks the engine holds may be a newer take's.
    const bool current = take.apply(token, [&] {
        if (!text)
            engine_.cancelComparisonTasks();
    });
    if (!current) {
        for (const auto& [model, task] : tasks)
            task.cancel(); // this take's own, whoever holds the engine now
        co_return cancelled();
    }
    if (text)
        extra = std::move(tasks);
    co_return text;
}

// First of the window's text and the limit wins; the loser is ignored (the capture
// itself goes on unless the caller stops it).
QCoro::Task<std::optional<WindowContextSnapshot>> DictationSession::snapshot(
    core::TaskHandle<WindowContextSnapshot> capture, core::Duration limit, core::CancelToken token)
{
    auto awaitCapture = [capture](core::CancelToken) -> QCoro::Task<WindowContextSnapshot> {
        co_return co_await capture;
    };
    core::Raced<WindowContextSnapshot> raced = co_await core::withTimeout(limit, awaitCapture, token);
    if (!raced.finished())
        co_return std::nullopt;
    co_return std::move(raced.value);
}

void DictationSession::warmAfterRecognition(const SessionSnapshot& snapshot, const QString& text)
{
    if (!snapshot.styleUsesModel || snapshot.warmSchedule != PolishWarmSchedule::afterRecognition || text.isEmpty()
        || core::Graphemes::count(text) > TextPolisher::longestModelTranscript)
        return;
    if (model_.replySessionActive.get() && model_.replySource.get())
        return;
    const QString cleaned = TextPolisher::removeFillers(removeSpacesAroundJapanese(text));
    if (!TextPolisher::punctuateShortSentence(cleaned, snapshot.style, snapshot.baseContext))
        polisher_.prewarm(snapshot.style);
}

} // namespace parlo
