/*
 * Keeps the dictionary text and its pack ledger in step and stored, with a one-step undo, and adds
 * entries on request. dictionaryWritten and dictionaryPacksWritten run after those model fields
 * change: they store the values, update the ledger from the text unless applyChange or undoChange
 * is writing both, drop an undo that no longer matches, and retire this controller's status line.
 * Suggestions compare handEditBaseline_, the transcript as it was last reset, with the current
 * transcript. scheduleCheck waits for a pause before evaluateSuggestion runs. status_ and covered_
 * record the line this controller set and what it replaced.
 */
#include "session/VocabularyController.h"

#include "core/Characters.h"
#include "core/Sleep.h"
#include "session/AppModel.h"
#include "session/SettingsPersistence.h"
#include "vocabulary/DictionaryPackRecovery.h"
#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/VocabularyInsertion.h"
#include "vocabulary/VocabularyMatching.h"


#include <utility>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

using core::Characters::equalsIgnoringCase;

} // namespace

// settleDelay is in seconds. A value of zero or less makes suggestion checks run at once.
VocabularyController::VocabularyController(AppModel& model, RunIdentity& run, SettingsPersistence& settings,
                                           double settleDelay)
    : model_(model)
    , run_(run)
    , settings_(settings)
    , settleDelay_(settleDelay)
{
}

VocabularyController::~VocabularyController()
{
    // The settle task captures this.
    settle_.cancel();
}

// ----- The vocabulary --------------------------------------------------------------------

void VocabularyController::dictionaryWritten(const QString& oldText)
{
    // The ledger is recomputed from the old and new text only when a plain edit caused the write.
    // applyChange and undoChange set the ledger themselves and raise applyingChange_.
    settings_.store(SettingsKeys::dictionary, model_.dictionary.get());
    emit model_.vocabularyChanged();
    if (!applyingChange_) {
        const DictionaryPackLedger updated =
            DictionaryPacks::updatedLedger(model_.dictionaryPacks.get(), oldText, model_.dictionary.get());
        if (updated != model_.dictionaryPacks.get())
            model_.dictionaryPacks.set(updated);
    }
    // Runs after the ledger update, so the undo is compared against the final text and ledger.
    dropStaleUndo();
    retireStatus(); // a registration reported earlier is no longer the latest change
}

void VocabularyController::dictionaryPacksWritten()
{
    storePacks();
    emit model_.vocabularyChanged();
    dropStaleUndo();
    retireStatus();
}

void VocabularyController::storePacks()
{
    // A ledger that cannot be encoded leaves the stored one until the next write.
    if (const auto encoded = model_.dictionaryPacks.get().encoded())
        settings_.store(SettingsKeys::dictionaryPacks, *encoded);
}

void VocabularyController::dropStaleUndo()
{
    const auto& undo = model_.dictionaryUndo.get();
    // An undo stays only while the dictionary equals its after state. Any later edit makes it
    // stale and drops it.
    if (undo && DictionaryUndo::State{model_.dictionary.get(), model_.dictionaryPacks.get()} != undo->after)
        model_.dictionaryUndo.set(std::nullopt);
}

QString VocabularyController::activeText()
{
    const QString& text = model_.dictionary.get();
    const DictionaryPackLedger& packs = model_.dictionaryPacks.get();
    // The cache is keyed on both the text and the ledger, and is recomputed when either one
    // changes.
    if (activeCache_ && activeCache_->source == text && activeCache_->packs == packs)
        return activeCache_->active;
    const QString active = DictionaryPacks::activeText(text, packs);
    activeCache_ = ActiveDictionary{text, packs, active};
    return active;
}

void VocabularyController::applyChange(const QString& text, const DictionaryPackLedger& packs, const QString& label)
{
    const DictionaryUndo::State before{model_.dictionary.get(), model_.dictionaryPacks.get()};
    // The undo is cleared first so the observers have nothing stale to compare. The ledger is set
    // before the text so the text write finds the new ledger. The flag stops the ledger from being
    // rebuilt from the text.
    applyingChange_ = true;
    model_.dictionaryUndo.set(std::nullopt);
    model_.dictionaryPacks.set(packs);
    model_.dictionary.set(text);
    applyingChange_ = false;
    // Set after both writes, so the observers' dropStaleUndo never sees it.
    model_.dictionaryUndo.set(DictionaryUndo{label, before, {text, packs}});
}

bool VocabularyController::undoChange()
{
    const auto undo = model_.dictionaryUndo.get();
    // Undo is refused once anything changed after the recorded change.
    if (!undo || DictionaryUndo::State{model_.dictionary.get(), model_.dictionaryPacks.get()} != undo->after)
        return false;
    // Both values are restored under the same flag. The undo is not recorded again, so only one
    // step can be undone.
    applyingChange_ = true;
    model_.dictionaryUndo.set(std::nullopt);
    model_.dictionaryPacks.set(undo->before.packs);
    model_.dictionary.set(undo->before.text);
    applyingChange_ = false;
    return true;
}

void VocabularyController::setPackEntryEnabled(const QString& packID, bool enabled)
{
    DictionaryPackLedger ledger = model_.dictionaryPacks.get();
    const auto pack = ledger.packs.find(packID);
    // An unknown pack id, or no change in the enabled flag, writes nothing.
    if (pack == ledger.packs.end() || pack->enabled == enabled)
        return;
    pack->enabled = enabled;
    model_.dictionaryPacks.set(ledger);
}

std::optional<QString> VocabularyController::addEntry(const QString& heardText, const QString& writtenText,
                                                      bool applyToTranscript)
{
    AppModel& m = model_;
    const QString heard = core::Characters::trimmedWhitespaceAndNewlines(heardText);
    const QString written = core::Characters::trimmedWhitespaceAndNewlines(writtenText);
    // Both words are trimmed first, and heard may end up empty.
    const VocabularyInsertionResult inserted = insertVocabularyEntry(heard, written, m.dictionary.get());

    QString message;
    switch (inserted.outcome.kind) {
    case VocabularyInsertion::Kind::Added:
    case VocabularyInsertion::Kind::Merged:
        m.dictionary.set(inserted.text); // the observer updates the ledger and stores both
        // An empty heard, or one equal to written, gives the single-word message; otherwise the
        // message shows the pair as heard=written.
        message = heard.isEmpty() || heard == written
            ? u"辞書に「"_s + written + u"」を登録しました。"_s
            : u"辞書に「"_s + heard + u"="_s + written + u"」を登録しました。"_s;
        break;
    case VocabularyInsertion::Kind::AlreadyRegistered: {
        // The entry exists, but if its normalised term is absent from the active text it belongs
        // to a disabled pack.
        const QString normalized = normalizeVocabularyText(written);
        const QStringList activeTerms = parseVocabulary(activeText()).terms();
        message = activeTerms.contains(normalized) ? u"「"_s + written + u"」はすでに辞書にあります。"_s
                                                   : u"「"_s + written
                + u"」は辞書にありますが、オフにしたパックの単語です。設定の「単語辞書」でオンにできます。"_s;
        break;
    }
    case VocabularyInsertion::Kind::LimitReached:
        // The limit and failure cases return before any status or doubtful-word change; the caller
        // shows the message.
        return u"辞書は800件までです。設定で不要な行を削除してください。"_s;
    case VocabularyInsertion::Kind::Failed:
        return inserted.outcome.message;
    }

    // Words just registered are no longer doubtful, whether heard or written.
    QStringList doubtful = m.doubtfulWords.get();
    doubtful.removeAll(heard);
    doubtful.removeAll(written);
    if (doubtful != m.doubtfulWords.get())
        m.doubtfulWords.set(doubtful);

    // The transcript is rewritten only when idle and when heard differs from written.
    if (applyToTranscript && m.phase.get() == VoicePhase::idle && !heard.isEmpty() && heard != written) {
        const Vocabulary single = parseVocabulary(heard + u"="_s + written);
        const QString rewritten = applyVocabulary(m.transcript.get(), single);
        // The baseline gets the same rewrite, so the replacement is not seen as a hand edit and
        // offered again as a suggestion.
        handEditBaseline_ = applyVocabulary(handEditBaseline_, single);
        if (rewritten != m.transcript.get()) {
            setTranscriptKeepingBaseline(rewritten); // the baseline was rewritten above
            message += u"今回の文章にも反映しました。"_s;
        }
        evaluateSuggestion();
    }
    // What the outcome covers, so that retiring it can bring that back: before the
    // recogniser is ready the line says why, and there is no ready line to return to.
    if (status_.isEmpty() || m.status.get() != status_)
        covered_ = m.phase.get() == VoicePhase::idle ? m.status.get() : QString();
    // status_ remembers this message, so retireStatus can tell whether the line is still this
    // controller's.
    run_.current().setStatus(message);
    status_ = message;
    return std::nullopt;
}

void VocabularyController::retireStatus()
{
    if (status_.isEmpty())
        return;
    // If someone else changed the line, or a session runs, the record is forgotten and the line is
    // left alone.
    if (model_.status.get() != status_ || model_.phase.get() != VoicePhase::idle) {
        status_.clear();
        covered_.clear();
        return;
    }
    // Never an empty line: without a ready line the outcome gives way to what it covered;
    // with nothing to return to it stays (and stays this controller's).
    const QString idle = model_.idleStatus();
    // The ready line is preferred; when there is none, the covered line is used instead.
    const QString back = idle.isEmpty() ? covered_ : idle;
    if (back.isEmpty())
        return;
    status_.clear();
    covered_.clear();
    run_.current().setStatus(back);
}

// ----- Correction suggestions ------------------------------------------------------------

void VocabularyController::resetBaseline()
{
    // While setTranscriptKeepingBaseline writes, a transcript change keeps the baseline and the
    // answered suggestions.
    if (keepsHandEditBaseline_)
        return;
    // A new baseline cancels a pending check, clears the answered suggestions and removes any
    // shown suggestion.
    handEditBaseline_ = model_.transcript.get();
    answeredCorrections_.clear();
    settle_.cancel();
    if (model_.correctionSuggestion.get())
        model_.correctionSuggestion.set(std::nullopt);
}

void VocabularyController::setTranscriptKeepingBaseline(const QString& text)
{
    keepsHandEditBaseline_ = true;
    model_.transcript.set(text);
    keepsHandEditBaseline_ = false;
}

void VocabularyController::scheduleCheck()
{
    settle_.cancel();
    // A negative or NaN delay also evaluates at once, because !(x > 0) is true for both.
    if (!(settleDelay_ > 0)) {
        evaluateSuggestion();
        return;
    }
    // The suggestion is hidden while waiting, so a stale one is not shown during typing.
    if (model_.correctionSuggestion.get())
        model_.correctionSuggestion.set(std::nullopt);
    // The controller lives as long as the model.
    const core::Duration delay = core::seconds(settleDelay_);
    settle_ = core::spawn([lifetime = run_.lifetime(), controller = this, delay](core::CancelToken token) -> QCoro::Task<void> {
        // Waits for a pause in typing, and for an input-method composition to be committed.
        bool composing = true;
        // At least one full delay passes, and the wait repeats while composing. For example, with
        // 0.5 s and a composition committed at 1.2 s, the checks fall at 0.5, 1.0 and 1.5, and
        // evaluation runs at 1.5.
        while (composing) {
            if (!co_await core::sleepFor(delay, token))
                co_return;
            if (!lifetime.apply([&] { composing = controller->model_.desktop.isComposingText(); }))
                co_return;
        }
        lifetime.apply([&] { controller->evaluateSuggestion(); });
    });
}

void VocabularyController::evaluateSuggestion()
{
    std::optional<CorrectionLearner::Suggestion> found;
    const QString& raw = model_.rawTranscript.get();
    // Outside idle, or with an empty raw transcript, found stays empty and any shown suggestion is
    // removed.
    if (model_.phase.get() == VoicePhase::idle && !raw.isEmpty()) {
        const Vocabulary vocabulary = parseVocabulary(activeText());
        // The first usable suggestion wins, in the order the learner gives them. Answered ones are
        // passed in so they are left out.
        for (const CorrectionLearner::Suggestion& suggestion :
             CorrectionLearner::suggestions(handEditBaseline_, model_.transcript.get(), answeredCorrections_)) {
            if (isUsable(suggestion, raw, vocabulary.entries)) {
                found = suggestion;
                break;
            }
        }
    }
    if (model_.correctionSuggestion.get() != found)
        model_.correctionSuggestion.set(found);
}

bool VocabularyController::isUsable(const CorrectionLearner::Suggestion& suggestion, const QString& raw,
                                    const QList<Vocabulary::Entry>& entries) const
{
    // What was heard must appear, ignoring case, in the recogniser's raw text.
    if (!core::Characters::containsIgnoringCase(raw, suggestion.heard))
        return false;
    for (const Vocabulary::Entry& entry : entries) {
        if (equalsIgnoringCase(entry.term, suggestion.heard))
            return false; // what was heard is itself a registered spelling
    }
    // The single rule is applied to the written form and the result compared with it.
    const Vocabulary single = parseVocabulary(suggestion.heard + u"="_s + suggestion.written);
    if (applyVocabulary(suggestion.written, single) != suggestion.written)
        return false; // the entry would rewrite its own term
    // This is checked against the whole dictionary text, disabled packs included, unlike the
    // active entries used above.
    if (conflictingVocabularyTerm(suggestion.heard, suggestion.written, model_.dictionary.get()))
        return false;
    for (const Vocabulary::Entry& entry : entries) {
        if (entry.term != suggestion.written)
            continue;
        for (const QString& reading : entry.aliases) {
            if (equalsIgnoringCase(reading, suggestion.heard))
                return false; // already registered
        }
    }
    return true;
}

void VocabularyController::acceptSuggestion(const CorrectionLearner::Suggestion& shown, const QString& heard,
                                            const QString& written)
{
    // An error goes to the status line, and the suggestion is not marked as answered.
    if (const std::optional<QString> error = addEntry(heard, written, false)) {
        run_.current().setStatus(*error);
        return;
    }
    // It is marked answered only after success, and a fresh check then looks for the next
    // suggestion.
    answeredCorrections_.insert(shown);
    scheduleCheck();
}

void VocabularyController::dismissSuggestion()
{
    const std::optional<CorrectionLearner::Suggestion> current = model_.correctionSuggestion.get();
    if (!current)
        return;
    // A dismissed suggestion joins the same answered set, so it is not offered again until the
    // baseline resets.
    answeredCorrections_.insert(*current);
    scheduleCheck();
}

} // namespace parlo
