/*
 * Compares what the pasted recogniser produced with what other recognisers made of the same take,
 * and lets the user adopt one of those texts. runComparisonStep resets the comparison state for a
 * take and seeds one pending row per model. It then gets the comparison tasks, either handed in or
 * started from the samples, and spawns fillers through showComparisonOutcomes before it awaits the
 * pasted model's own result. comparisonToken ties rows to a take: a filler only writes while the
 * token it captured is still current. applyComparisonOutcome fills each row, and once none is
 * pending it measures every row against a base row, updates the persisted tally and writes the
 * note. adoptComparisonCandidate swaps an adopted row's text into the transcript, moves the take's
 * vote and, given a polish context, re-polishes that text through repolishAdoptedCandidate.
 */
#include "session/AppModel.h"

#include "core/Characters.h"
#include "correction/JapanesePunctuation.h"
#include "correction/ReadingMatcher.h"
#include "platform/settings/SettingsStore.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/ComparisonRows.h"
#include "session/SessionTexts.h"
#include "vocabulary/VocabularyMatching.h"

#include <QPointer>

namespace parlo {

namespace {

// The status names the model and adds a comparison-mode suffix only when that mode is on.
QString recognisingStatus(SpeechRecognitionModel model, bool comparisonMode)
{
    return shortLabel(model) + u"で認識しています…"_qs + (comparisonMode ? u"（比較モード）"_qs : QString());
}

} // namespace

// Clears the flag in both the observable and the stored settings, then pushes the recomputed
// comparisonEnabled to the engine, so the next takes start no comparison tasks; the status repeats
// the caller's prefix and the comparison status.
void AppModel::turnOffComparisonMode(const QString& prefix)
{
    comparisonMode.set(false);
    defaults_.set(SettingsKeys::comparisonMode, false);
    // This has to come after the flag changes, or the engine would keep the old value.
    engine_.comparisonEnabled = comparisonEnabled();
    comparisonRows.set({});
    comparisonNote.set({});
    comparisonStatus.set(prefix + u" 比較モードをオフにしました。"_qs);
    status.set(comparisonStatus.get());
}

// Row texts and the kept fast text go through the same steps: vocabulary reading replacement, then
// removal of spaces around Japanese, then trimming, so differences are counted on like-for-like
// text.
QString AppModel::comparisonText(const QString& text, const Vocabulary& vocabulary)
{
    const QString replaced = ReadingMatcher::applyWithVocabulary(text, vocabulary).text;
    return core::Characters::trimmedWhitespaceAndNewlines(removeSpacesAroundJapanese(replaced));
}

QCoro::Task<AppModel::ComparisonTasks> AppModel::startExtraRecognitions(std::vector<float> samples,
                                                                        SpeechRecognitionModel pasted)
{
    status.set(recognisingStatus(pasted, comparisonMode.get()));
    notifyVisualChange();
    // In comparison mode whisper is always the model run, whatever was pasted; otherwise the
    // pasted model is rerun, e.g. pasted apple with the mode off runs apple.
    std::vector<SpeechRecognitionModel> models{comparisonMode.get() ? SpeechRecognitionModel::whisper : pasted};
    co_return co_await engine_.runComparison(std::move(samples), std::move(models));
}

QCoro::Task<OperationResult<QString>> AppModel::runComparisonStep(QString text, std::vector<float> samples,
                                                                  SpeechRecognitionModel pasted, Vocabulary vocabulary,
                                                                  QUuid sessionID,
                                                                  std::optional<ComparisonTasks> tasks,
                                                                  double seconds, core::CancelToken token)
{
    // QPointer lets each resume after a co_await detect that the model was destroyed meanwhile.
    const QPointer<AppModel> self(this);
    // The take's session ID becomes the row token, which showComparisonOutcomes captures for its
    // fillers.
    comparisonToken = sessionID;
    comparisonNote.set({});
    comparisonVote.reset();
    // Stays false until every row has finished in comparison mode; castComparisonVote casts
    // nothing before that.
    comparisonTakeCounted_ = false;
    const bool inComparisonMode = comparisonMode.get();
    const std::vector<SpeechRecognitionModel> compared{inComparisonMode ? SpeechRecognitionModel::whisper : pasted};

    comparisonRows.set(startingComparisonRows(comparisonText(text, vocabulary), seconds, pasted, compared));

    if (tasks) {
        if (pasted != SpeechRecognitionModel::apple) {
            status.set(recognisingStatus(pasted, inComparisonMode));
            notifyVisualChange();
        }
    } else if (!samples.empty()) {
        if (pasted != SpeechRecognitionModel::apple) {
            status.set(recognisingStatus(pasted, inComparisonMode));
            notifyVisualChange();
        }
        ComparisonTasks started = co_await engine_.runComparison(std::move(samples), compared);
        // The session may have ended or been cancelled during the await, so a stale take returns
        // cancelled rather than filling rows.
        if (!self || !isCurrent(sessionID, token))
            co_return cancelled();
        tasks = std::move(started);
    } else {
        // No tasks and no audio: an apple paste keeps its text, and any other model fails with a
        // message that also reports the apple text kept on screen.
        comparisonRows.set(rowsWithoutAudio(comparisonRows.get()));
        if (pasted == SpeechRecognitionModel::apple)
            co_return text;
        co_return failure(core::Error{u"録音の音声を保持できなかったため、"_qs + shortLabel(pasted) + u"で認識できません。"_qs
                                  + keepAppleTextAfterFailure(text, vocabulary)});
    }

    // Fillers are spawned before the pasted task is awaited, so the other rows fill in as they
    // finish, independently of the pasted result.
    showComparisonOutcomes(*tasks, vocabulary);

    const auto pastedTask = tasks->find(pasted);
    // In comparison mode the map holds only whisper, so any other non-apple pasted model finds no
    // task and the input text is returned unchanged.
    if (pasted == SpeechRecognitionModel::apple || pastedTask == tasks->end())
        co_return text;
    const core::TaskHandle<ComparisonOutcome> task = pastedTask->second;
    const ComparisonOutcome outcome = co_await task;
    if (!self || task.isCancelled())
        co_return cancelled();
    if (!outcome.error)
        co_return outcome.text.value_or(QString());
    co_return failure(core::Error{shortLabel(pasted) + u": "_qs + *outcome.error + u" "_qs
                                  + keepAppleTextAfterFailure(text, vocabulary)});
}

// Each recogniser's row fills in as its decoding ends, while the rows are this take's.
void AppModel::showComparisonOutcomes(const ComparisonTasks& tasks, const Vocabulary& vocabulary)
{
    const QPointer<AppModel> self(this);
    // Read once: starting a take or cancelling replaces comparisonToken, and the outcomes that
    // arrive after that are dropped.
    const QUuid rowsToken = comparisonToken;
    for (const auto& [model, task] : tasks) {
        // The vocabulary is captured by value so the filler outlives the caller's reference.
        core::spawn([self, task, rowsToken, vocabulary]() -> QCoro::Task<void> {
            const ComparisonOutcome outcome = co_await task;
            if (self && self->comparisonToken == rowsToken)
                self->applyComparisonOutcome(outcome, vocabulary);
        });
    }
}

// Writes the cleaned apple text to transcript and the raw text to rawTranscript, then returns a
// sentence to append to the error; empty cleaned text clears both and adds nothing.
QString AppModel::keepAppleTextAfterFailure(const QString& appleText, const Vocabulary& vocabulary)
{
    const QString kept = comparisonText(appleText, vocabulary);
    transcript.set(kept); // the observer resets the correction baseline
    if (kept.isEmpty()) {
        rawTranscript.set({});
        return {};
    }
    rawTranscript.set(appleText);
    return comparisonMode.get() ? SessionTexts::fastTextKeptInComparison() : SessionTexts::fastTextKeptInTranscript();
}

void AppModel::applyComparisonOutcome(const ComparisonOutcome& outcome, const Vocabulary& vocabulary)
{
    QList<ModelComparisonRow> rows = comparisonRows.get();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const ModelComparisonRow& row) { return row.model == outcome.model; });
    // An outcome for a model that has no row is ignored.
    if (found == rows.end())
        return;
    found->pending = false;
    found->seconds = outcome.seconds;
    found->error = outcome.error;
    found->text = outcome.text ? comparisonText(*outcome.text, vocabulary) : QString();
    // While any row is pending only the rows are published; the base, the tally and the note wait
    // for the last outcome.
    if (std::any_of(rows.begin(), rows.end(), [](const ModelComparisonRow& row) { return row.pending; })) {
        comparisonRows.set(rows);
        return;
    }

    const auto pastedRow = std::find_if(rows.begin(), rows.end(), [](const ModelComparisonRow& row) {
        return row.isPasted;
    });
    const ModelComparisonRow* base = nullptr;
    // The base is the pasted row if it succeeded, else the first row when a pasted row exists and
    // the first row succeeded; with no pasted row at all there is no base and the comparison is
    // reported as failed.
    if (pastedRow != rows.end() && !pastedRow->error)
        base = &*pastedRow;
    else if (pastedRow != rows.end() && !rows.front().error)
        base = &rows.front();
    if (!base) {
        comparisonRows.set(rows);
        comparisonNote.set(SessionTexts::comparisonFailed());
        return;
    }
    const SpeechRecognitionModel baseModel = base->model;
    const QString baseText = base->text;
    const bool basedOnPasted = base->isPasted;
    // The base row gets no difference and failed rows keep whatever they had; the others get their
    // difference from the base text.
    for (ModelComparisonRow& row : rows) {
        if (!row.error)
            row.difference = row.model == baseModel ? std::nullopt
                                                    : std::optional<int>(ModelComparison::difference(row.text, baseText));
    }
    // Identical needs every row to succeed with difference zero, the base's nullopt counting as
    // zero: e.g. apple as base and whisper differing by 0 counts as identical.
    const bool identical = std::all_of(rows.begin(), rows.end(), [](const ModelComparisonRow& row) {
        return !row.error && row.difference.value_or(0) == 0;
    });
    comparisonRows.set(rows);

    // The tally is counted and saved only in comparison mode; the take is marked counted first, so
    // a row adopted while others were pending casts its vote here.
    if (comparisonMode.get()) {
        ComparisonTally tally = comparisonTally.get();
        tally.comparisons += 1;
        if (identical)
            tally.identical += 1;
        tally.save(defaults_);
        comparisonTally.set(tally);
        comparisonTakeCounted_ = true;
        for (const ModelComparisonRow& row : rows) {
            if (row.isAdopted)
                castComparisonVote(row.model);
        }
    }

    if (identical) {
        comparisonNote.set(QString::number(rows.size()) + u"つとも同じ結果です。"_qs);
        return;
    }
    QStringList parts;
    for (const ModelComparisonRow& row : rows) {
        if (row.model == baseModel)
            continue;
        // E.g. a whisper row 3 characters off the base adds its label with 3, and the parts are
        // joined with a middle dot.
        parts.append(row.error ? shortLabel(row.model) + u": 失敗"_qs
                               : shortLabel(row.model) + u" "_qs + QString::number(row.difference.value_or(0))
                                   + u"文字差"_qs);
    }
    // The base model is named only when it is not the pasted row.
    const QString prefix = basedOnPasted ? QString() : u"「"_qs + shortLabel(baseModel) + u"」の文を基準に"_qs;
    comparisonNote.set(prefix + parts.join(u"・"_qs));
}

// A vote belongs to a take that was counted as a comparison, so the votes never
// outnumber the comparisons: a live-preview take moves the text but casts no vote, and
// an adoption made while the other recogniser still decodes votes once the take counts.
void AppModel::castComparisonVote(SpeechRecognitionModel model)
{
    // Adopting the same model twice changes nothing, and a take that has not been counted casts no
    // vote.
    if (comparisonVote == model || !comparisonTakeCounted_)
        return;
    ComparisonTally tally = comparisonTally.get();
    // Switching the adoption moves the take's one vote rather than adding a second.
    if (comparisonVote)
        tally.removeVote(*comparisonVote);
    tally.addVote(model);
    tally.save(defaults_);
    comparisonTally.set(tally);
    comparisonVote = model;
}

// Works only while idle and on a finished, successful row; it marks the row adopted, puts its text
// in the transcript, keeps only the doubtful words still in the text, votes, and then re-polishes
// when a polish context exists.
void AppModel::adoptComparisonCandidate(SpeechRecognitionModel model)
{
    QList<ModelComparisonRow> rows = comparisonRows.get();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const ModelComparisonRow& row) { return row.model == model; });
    if (phase.get() != VoicePhase::idle || found == rows.end() || found->pending || found->error)
        return;
    for (ModelComparisonRow& row : rows)
        row.isAdopted = row.model == model;
    const QString text = found->text;
    comparisonRows.set(rows);

    transcript.set(text); // the observer resets the correction baseline
    rawTranscript.set(text);
    lastRecognitionModel.set(model);
    lastUsedAI.set(false);
    processingSeconds.set(std::nullopt);
    aiNote.set({});
    QStringList doubtful;
    for (const QString& word : doubtfulWords.get()) {
        if (text.contains(word))
            doubtful.append(word);
    }
    doubtfulWords.set(doubtful);

    castComparisonVote(model);

    const QString message = u"「"_qs + shortLabel(model) + u"」の文を採用しました。"_qs;
    const QString tallyText = u"採用回数: "_qs + comparisonTally.get().summary();
    if (!comparisonPolishContext) {
        status.set(message + u"「コピー」で貼り付けられます。"_qs + tallyText);
        return;
    }
    // The new runID supersedes any earlier operation and is the ID that repolishAdoptedCandidate
    // checks.
    runID = QUuid::createUuid();
    // While this is set, cancelOperation leaves the comparison rows in place.
    comparisonAdoptInFlight = true;
    lastPasteSucceeded.set(false);
    advancePhase(PhaseEvent::polishingStarted);
    status.set(message
               + (style.get() == PolishStyle::verbatim ? u"画面の表記を確認しています…"_qs : SessionTexts::polishing()));
    notifyVisualChange();
    const QPointer<AppModel> self(this);
    // The style, context and AI setting are captured at adoption time, so later changes do not
    // reach this polish.
    operation = core::spawn([self, text, style = style.get(), context = *comparisonPolishContext,
                             usesModel = cleanStyleUsesAI.get(), adoptID = runID, message,
                             tallyText](core::CancelToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->repolishAdoptedCandidate(text, style, context, usesModel, adoptID, message, tallyText,
                                                    token);
    });
}

// Awaits the polisher on the adopted text and, if the adoption is still current, shows the
// polished text while rawTranscript keeps the adopted original.
QCoro::Task<void> AppModel::repolishAdoptedCandidate(QString text, PolishStyle style, PolishContext context,
                                                     bool usesModel, QUuid adoptID, QString message, QString tallyText,
                                                     core::CancelToken token)
{
    const QPointer<AppModel> self(this);
    const PolishResult result = co_await polisher_.polish(text, style, context, usesModel, token);
    if (!self)
        co_return;
    // Cleared before the currency check, so a cancelled or superseded adoption does not leave the
    // flag set.
    comparisonAdoptInFlight = false;
    if (!isCurrent(adoptID, token))
        co_return;
    transcript.set(formatForEmailStyle(result.text, style, false));
    rawTranscript.set(text);
    aiNote.set(result.note);
    lastUsedAI.set(result.usedAI || result.markedWithoutModel);
    advancePhase(PhaseEvent::ended);
    status.set(message + u"「コピー」で貼り付けられます。"_qs + tallyText);
    notifyVisualChange();
}

} // namespace parlo
