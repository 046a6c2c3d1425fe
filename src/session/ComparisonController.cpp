/*
 * Runs other speech recognisers on the same take and shows their results side by side.
 * runComparisonStep seeds one pending row per model, then starts or reuses the engine's decoding
 * tasks. Each finished task fills its row, and the step waits for the pasted model's result to
 * return as the session's text. shownTake_ ties rows to their take so late outcomes of an older
 * take are dropped. vote_ and takeCounted_ keep the adoption tally in step with the counted
 * comparisons.
 */
#include "session/ComparisonController.h"

#include "core/Characters.h"
#include "correction/JapanesePunctuation.h"
#include "correction/ReadingMatcher.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "recognition/RecognitionTexts.h"
#include "session/AppModel.h"
#include "session/ComparisonRows.h"
#include "session/RunIdentity.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"
#include "vocabulary/VocabularyMatching.h"


using namespace Qt::StringLiterals;

namespace parlo {

namespace {

QString recognisingStatus(SpeechRecognitionModel model, bool comparisonMode)
{
    // The comparison-mode suffix is added only in that mode.
    return RecognitionTexts::recognisingWith(shortLabel(model)) + (comparisonMode ? u"（比較モード）"_s : QString());
}

} // namespace

ComparisonController::ComparisonController(AppModel& model, RunIdentity& run, SettingsPersistence& settings,
                                           DictationEngine& engine, TextPolisher& polisher)
    : model_(model)
    , run_(run)
    , settings_(settings)
    , engine_(engine)
    , polisher_(polisher)
{
}

void ComparisonController::forgetTake()
{
    model_.comparisonRows.set({});
    model_.comparisonNote.set({});
    // A fresh id matches no running outcome task, so none of them writes into the cleared rows.
    shownTake_ = QUuid::createUuid();
}

void ComparisonController::turnOffComparisonMode(const QString& prefix)
{
    model_.comparisonMode.set(false);
    settings_.store(SettingsKeys::comparisonMode, false);
    // The engine flag is derived again rather than set to false, because live preview may still
    // enable comparison.
    engine_.comparisonEnabled = model_.comparisonEnabled();
    model_.comparisonRows.set({});
    model_.comparisonNote.set({});
    model_.comparisonStatus.set(prefix + u" 比較モードをオフにしました。"_s);
    run_.current().setStatus(model_.comparisonStatus.get());
}

QString ComparisonController::comparisonText(const QString& text, const Vocabulary& vocabulary)
{
    // Texts are compared after applying vocabulary readings and removing spaces around Japanese,
    // so spacing alone counts as no difference.
    const QString replaced = ReadingMatcher::applyWithVocabulary(text, vocabulary).text;
    return core::Characters::trimmedWhitespaceAndNewlines(removeSpacesAroundJapanese(replaced));
}

QCoro::Task<ComparisonTasks> ComparisonController::startExtraRecognitions(std::vector<float> samples,
                                                                          SpeechRecognitionModel pasted)
{
    const Run current = run_.current();
    current.setStatus(recognisingStatus(pasted, model_.comparisonMode.get()));
    current.notifyVisualChange();
    // Comparison mode always runs Whisper; otherwise the pasted model itself is run.
    std::vector<SpeechRecognitionModel> models{model_.comparisonMode.get() ? SpeechRecognitionModel::whisper : pasted};
    co_return co_await engine_.runComparison(std::move(samples), std::move(models));
}

QCoro::Task<OperationResult<QString>> ComparisonController::runComparisonStep(QString text, std::vector<float> samples,
                                                                              SpeechRecognitionModel pasted,
                                                                              Vocabulary vocabulary, QUuid sessionID,
                                                                              std::optional<ComparisonTasks> tasks,
                                                                              double seconds, core::CancelToken token)
{
    // Claiming the take and resetting the vote first makes any outcome from an earlier take fail
    // the take check.
    const Run run = run_.run(sessionID);
    shownTake_ = sessionID;
    model_.comparisonNote.set({});
    vote_.reset();
    takeCounted_ = false;
    const bool inComparisonMode = model_.comparisonMode.get();
    const std::vector<SpeechRecognitionModel> compared{inComparisonMode ? SpeechRecognitionModel::whisper : pasted};

    // Rows start pending, seeded from the normalised fast text, the duration and the compared
    // models.
    model_.comparisonRows.set(startingComparisonRows(comparisonText(text, vocabulary), seconds, pasted, compared));

    // Three sources of decoding: tasks already started, samples to start them now, or neither, in
    // which case the rows are marked as without audio.
    if (tasks) {
        // No recognising status is shown when the pasted model is apple, whose text is the one
        // passed in.
        if (pasted != SpeechRecognitionModel::apple) {
            run.setStatus(recognisingStatus(pasted, inComparisonMode));
            run.notifyVisualChange();
        }
    } else if (!samples.empty()) {
        if (pasted != SpeechRecognitionModel::apple) {
            run.setStatus(recognisingStatus(pasted, inComparisonMode));
            run.notifyVisualChange();
        }
        ComparisonTasks started = co_await engine_.runComparison(std::move(samples), compared);
        // Started tasks are taken only while the run is current and the token uncancelled;
        // otherwise the step ends as cancelled.
        if (!run.apply(token, [&] { tasks = std::move(started); }))
            co_return cancelled();
    } else {
        model_.comparisonRows.set(rowsWithoutAudio(model_.comparisonRows.get()));
        if (pasted == SpeechRecognitionModel::apple)
            co_return text;
        // Without samples another model cannot decode. The failure message ends with what
        // keepAppleTextAfterFailure reports, and that call also writes the fast text to the
        // transcript.
        co_return failure(core::Error{u"録音の音声を保持できなかったため、"_s + shortLabel(pasted)
                                      + u"で認識できません。"_s + keepAppleTextAfterFailure(text, vocabulary)});
    }

    showComparisonOutcomes(*tasks, vocabulary);

    const auto pastedTask = tasks->find(pasted);
    // With apple pasted, or no task for the pasted model, the given text is the answer and the
    // rows fill in on their own.
    if (pasted == SpeechRecognitionModel::apple || pastedTask == tasks->end())
        co_return text;
    const core::TaskHandle<ComparisonOutcome> task = pastedTask->second;
    const ComparisonOutcome outcome = co_await task;
    // A take that ended meanwhile (cancelled, superseded, or a recogniser that broke
    // down) keeps its hands off the text on screen.
    OperationResult<QString> answer = cancelled();
    // The answer stays cancelled unless the run still applies and the task was not cancelled; a
    // missing text counts as empty.
    run.apply(token, [&] {
        if (task.isCancelled())
            return;
        if (!outcome.error)
            answer = outcome.text.value_or(QString());
        else
            answer = failure(core::Error{shortLabel(pasted) + u": "_s + *outcome.error + u" "_s
                                         + keepAppleTextAfterFailure(text, vocabulary)});
    });
    co_return answer;
}

// Each recogniser's row fills in as its decoding ends, while the rows are this take's.
void ComparisonController::showComparisonOutcomes(const ComparisonTasks& tasks, const Vocabulary& vocabulary)
{
    // Captured once, so every spawned task checks against the take shown when the rows were
    // seeded.
    const QUuid rowsToken = shownTake_;
    for (const auto& [model, task] : tasks) {
        core::spawn([lifetime = run_.lifetime(), comparison = this, task, rowsToken, vocabulary]() -> QCoro::Task<void> {
            const ComparisonOutcome outcome = co_await task;
            // The row is updated only while the run owner's lifetime holds and the rows still
            // belong to the same take.
            lifetime.apply([&] {
                if (comparison->shownTake_ == rowsToken)
                    comparison->applyComparisonOutcome(outcome, vocabulary);
            });
        });
    }
}

QString ComparisonController::keepAppleTextAfterFailure(const QString& appleText, const Vocabulary& vocabulary)
{
    // The normalised fast text becomes the transcript and the untouched text the original; if
    // normalising leaves nothing, both are emptied and no note is returned.
    const QString kept = comparisonText(appleText, vocabulary);
    model_.transcript.set(kept); // the observer resets the correction baseline
    if (kept.isEmpty()) {
        model_.rawTranscript.set({});
        return {};
    }
    model_.rawTranscript.set(appleText);
    return model_.comparisonMode.get() ? SessionTexts::fastTextKeptInComparison()
                                       : SessionTexts::fastTextKeptInTranscript();
}

void ComparisonController::applyComparisonOutcome(const ComparisonOutcome& outcome, const Vocabulary& vocabulary)
{
    QList<ModelComparisonRow> rows = model_.comparisonRows.get();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const ModelComparisonRow& row) { return row.model == outcome.model; });
    // An outcome for a model without a row is ignored.
    if (found == rows.end())
        return;
    found->pending = false;
    found->seconds = outcome.seconds;
    found->error = outcome.error;
    found->text = outcome.text ? comparisonText(*outcome.text, vocabulary) : QString();
    // Until every row has finished, only this row is written; differences and the note wait for
    // the last outcome.
    if (std::any_of(rows.begin(), rows.end(), [](const ModelComparisonRow& row) { return row.pending; })) {
        model_.comparisonRows.set(rows);
        return;
    }

    const auto pastedRow =
        std::find_if(rows.begin(), rows.end(), [](const ModelComparisonRow& row) { return row.isPasted; });
    // The base is the pasted row when it has no error. Failing that, it is the first row, provided
    // a pasted row exists and the first row has no error. With no base the comparison is reported
    // as failed.
    const ModelComparisonRow* base = nullptr;
    if (pastedRow != rows.end() && !pastedRow->error)
        base = &*pastedRow;
    else if (pastedRow != rows.end() && !rows.front().error)
        base = &rows.front();
    if (!base) {
        model_.comparisonRows.set(rows);
        model_.comparisonNote.set(SessionTexts::comparisonFailed());
        return;
    }
    const SpeechRecognitionModel baseModel = base->model;
    const QString baseText = base->text;
    const bool basedOnPasted = base->isPasted;
    for (ModelComparisonRow& row : rows) {
        // Every successful row other than the base gets its difference from the base text; the
        // base keeps none, and failed rows keep whatever they had.
        if (!row.error)
            row.difference = row.model == baseModel
                ? std::nullopt
                : std::optional<int>(ModelComparison::difference(row.text, baseText));
    }
    // Identical means no row failed and every difference is zero or absent, as on the base row.
    const bool identical = std::all_of(rows.begin(), rows.end(), [](const ModelComparisonRow& row) {
        return !row.error && row.difference.value_or(0) == 0;
    });
    model_.comparisonRows.set(rows);

    // Only comparison mode counts the take. Once it is counted, an adoption made earlier in this
    // take casts its vote now.
    if (model_.comparisonMode.get()) {
        ComparisonTally tally = model_.comparisonTally.get();
        tally.comparisons += 1;
        if (identical)
            tally.identical += 1;
        settings_.store(tally);
        model_.comparisonTally.set(tally);
        takeCounted_ = true;
        for (const ModelComparisonRow& row : rows) {
            if (row.isAdopted)
                castComparisonVote(row.model);
        }
    }

    if (identical) {
        // For example, three rows that agree give a note that starts with 3.
        model_.comparisonNote.set(QString::number(rows.size()) + u"つとも同じ結果です。"_s);
        return;
    }
    QStringList parts;
    for (const ModelComparisonRow& row : rows) {
        if (row.model == baseModel)
            continue;
        parts.append(row.error ? shortLabel(row.model) + u": 失敗"_s
                               : shortLabel(row.model) + u" "_s + QString::number(row.difference.value_or(0))
                             + u"文字差"_s);
    }
    // When the base is not the pasted row, the note names the model the differences are measured
    // from.
    const QString prefix = basedOnPasted ? QString() : u"「"_s + shortLabel(baseModel) + u"」の文を基準に"_s;
    model_.comparisonNote.set(prefix + parts.join(u"・"_s));
}

// A vote belongs to a take that was counted as a comparison, so the votes never
// outnumber the comparisons: a live-preview take moves the text but casts no vote, and
// an adoption made while the other recogniser still decodes votes once the take counts.
void ComparisonController::castComparisonVote(SpeechRecognitionModel model)
{
    // Voting again for the same model, or before the take is counted, changes nothing. A new
    // adoption moves the single vote from the old model to the new one.
    if (vote_ == model || !takeCounted_)
        return;
    ComparisonTally tally = model_.comparisonTally.get();
    if (vote_)
        tally.removeVote(*vote_);
    tally.addVote(model);
    settings_.store(tally);
    model_.comparisonTally.set(tally);
    vote_ = model;
}

void ComparisonController::adoptComparisonCandidate(SpeechRecognitionModel model)
{
    QList<ModelComparisonRow> rows = model_.comparisonRows.get();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const ModelComparisonRow& row) { return row.model == model; });
    // Adoption works only between sessions and only for a finished, successful row.
    if (model_.phase.get() != VoicePhase::idle || found == rows.end() || found->pending || found->error)
        return;
    // Advance or return: a text that is polished again is written only once polishing
    // has been accepted.
    if (polishContext_ && !run_.current().advancePhase(PhaseEvent::polishingStarted))
        return;
    // Exactly one row ends up marked as adopted.
    for (ModelComparisonRow& row : rows)
        row.isAdopted = row.model == model;
    const QString text = found->text;
    model_.comparisonRows.set(rows);

    // The adopted text becomes both transcript and original, and the previous polishing results
    // are cleared.
    model_.transcript.set(text); // the observer resets the correction baseline
    model_.rawTranscript.set(text);
    model_.lastRecognitionModel.set(model);
    model_.lastUsedAI.set(false);
    model_.processingSeconds.set(std::nullopt);
    model_.aiNote.set({});
    QStringList doubtful;
    // Flagged words are kept only if they occur in the adopted text.
    for (const QString& word : model_.doubtfulWords.get()) {
        if (text.contains(word))
            doubtful.append(word);
    }
    model_.doubtfulWords.set(doubtful);

    // Votes at once only if this take was already counted; otherwise the vote is cast when the
    // last row arrives.
    castComparisonVote(model);

    const QString message = u"「"_s + shortLabel(model) + u"」の文を採用しました。"_s;
    const QString tallyText = u"採用回数: "_s + model_.comparisonTally.get().summary();
    // Without a polish context the text is shown as it is; with one it is polished again in a new
    // run.
    if (!polishContext_) {
        run_.current().setStatus(message + u"「コピー」で貼り付けられます。"_s + tallyText);
        return;
    }
    startAdoptedRepolish(text, message, tallyText);
}

bool ComparisonController::adoptInFlight() const
{
    return run_.isCurrent(adoption_);
}

void ComparisonController::startAdoptedRepolish(const QString& text, const QString& message, const QString& tallyText)
{
    // Beginning a run makes earlier runs stale, and adoption_ keeps its id so adoptInFlight can
    // tell whether this polish is still current.
    const Run adoption = run_.begin();
    adoption_ = adoption.id();
    model_.lastPasteSucceeded.set(false);
    adoption.setStatus(message
                       + (model_.style.get() == PolishStyle::verbatim ? u"画面の表記を確認しています…"_s
                                                                      : SessionTexts::polishing()));
    adoption.notifyVisualChange();
    // Style, context and the model setting are captured now, so later setting changes do not
    // affect this polish; the task is handed to run_.hold.
    run_.hold(core::spawn([adoption, comparison = this, text, style = model_.style.get(), context = *polishContext_,
                           usesModel = model_.cleanStyleUsesAI.get(), message,
                           tallyText](core::CancelToken token) -> QCoro::Task<void> {
        if (adoption.isCurrent(token))
            co_await comparison->repolishAdoptedCandidate(text, style, context, usesModel, adoption, message,
                                                          tallyText, token);
    }));
}

QCoro::Task<void> ComparisonController::repolishAdoptedCandidate(QString text, PolishStyle style, PolishContext context,
                                                                 bool usesModel, Run adoption, QString message,
                                                                 QString tallyText, core::CancelToken token)
{
    const PolishResult result = co_await polisher_.polish(text, style, context, usesModel, token);
    // Results land only while the adoption run is current; the closing status appears only if the
    // phase can advance to ended.
    adoption.apply(token, [&] {
        model_.transcript.set(model_.formatForEmailStyle(result.text, style, false));
        model_.rawTranscript.set(text);
        model_.aiNote.set(result.note);
        model_.lastUsedAI.set(result.usedAI || result.markedWithoutModel);
        if (!adoption.advancePhase(PhaseEvent::ended))
            return;
        adoption.setStatus(message + u"「コピー」で貼り付けられます。"_s + tallyText);
        adoption.notifyVisualChange();
    });
}

} // namespace parlo
