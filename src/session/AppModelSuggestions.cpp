/*
 * Finds and offers dictionary entries learned from the user's hand edits of the transcript.
 * scheduleCorrectionCheck debounces edits. evaluateCorrectionSuggestion compares handEditBaseline
 * with the transcript through CorrectionLearner and keeps the first suggestion isUsableSuggestion
 * accepts. Answered suggestions go into answeredCorrections so they are not offered again.
 * addDictionaryEntry inserts the entry and may rewrite the transcript, raising
 * keepsHandEditBaseline around that write so the observer keeps the rewritten baseline.
 */
#include "session/AppModel.h"

#include "core/Characters.h"
#include "core/Sleep.h"
#include "vocabulary/VocabularyInsertion.h"
#include "vocabulary/VocabularyMatching.h"

#include <QPointer>

#include <utility>

namespace parlo {

namespace {

using core::Characters::equalsIgnoringCase;

} // namespace

void AppModel::scheduleCorrectionCheck()
{
    // Each call restarts the wait by cancelling the pending check; a delay that is not positive
    // evaluates at once.
    correctionSettle.cancel();
    if (!(correctionSettleDelay > 0)) {
        evaluateCorrectionSuggestion();
        return;
    }
    // While waiting, a shown suggestion is withdrawn so it never refers to text still being
    // edited.
    if (correctionSuggestion.get())
        correctionSuggestion.set(std::nullopt);
    const QPointer<AppModel> self(this);
    const core::Duration delay = core::seconds(correctionSettleDelay);
    correctionSettle = core::spawn([self, delay](core::CancelToken token) -> QCoro::Task<void> {
        // Waits for a pause in typing, and for an input-method composition to be committed.
        do {
            // A cancelled sleep or a destroyed model ends the task. While an input-method
            // composition is open, the wait repeats for another full delay.
            if (!co_await core::sleepFor(delay, token) || !self)
                co_return;
        } while (self->desktop.isComposingText());
        self->evaluateCorrectionSuggestion();
    });
}

void AppModel::evaluateCorrectionSuggestion()
{
    std::optional<CorrectionLearner::Suggestion> found;
    // Suggestions are sought only between sessions and when a recognised original exists;
    // otherwise found stays empty, which clears any shown suggestion.
    if (phase.get() == VoicePhase::idle && !rawTranscript.get().isEmpty()) {
        const Vocabulary vocabulary = parseVocabulary(activeDictionaryText());
        for (const CorrectionLearner::Suggestion& suggestion :
             CorrectionLearner::suggestions(handEditBaseline, transcript.get(), answeredCorrections)) {
            // The first suggestion that passes the checks wins; later ones wait for a later
            // evaluation.
            if (isUsableSuggestion(suggestion, rawTranscript.get(), vocabulary.entries)) {
                found = suggestion;
                break;
            }
        }
    }
    if (correctionSuggestion.get() != found)
        correctionSuggestion.set(found);
}

bool AppModel::isUsableSuggestion(const CorrectionLearner::Suggestion& suggestion, const QString& raw,
                                  const QList<Vocabulary::Entry>& entries) const
{
    // The heard form must appear in the raw recogniser output, ignoring case, so the suggestion
    // fixes something the recogniser produced.
    if (!core::Characters::containsIgnoringCase(raw, suggestion.heard))
        return false;
    for (const Vocabulary::Entry& entry : entries) {
        if (equalsIgnoringCase(entry.term, suggestion.heard))
            return false; // what was heard is itself a registered spelling
    }
    const Vocabulary single = parseVocabulary(suggestion.heard + u"="_qs + suggestion.written);
    if (applyVocabulary(suggestion.written, single) != suggestion.written)
        return false; // the entry would rewrite its own term
    // Also rejected when the pair conflicts with the full dictionary text, which includes more
    // than the active entries.
    if (conflictingVocabularyTerm(suggestion.heard, suggestion.written, dictionary.get()))
        return false;
    // Only entries whose term equals the written form are searched for the heard form among their
    // aliases.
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

void AppModel::acceptCorrectionSuggestion(const CorrectionLearner::Suggestion& shown, const QString& heard,
                                          const QString& written)
{
    // A failed insertion shows its error and leaves the suggestion unanswered, so it may be
    // offered again.
    if (const std::optional<QString> error = addDictionaryEntry(heard, written, false)) {
        status.set(*error);
        return;
    }
    // Marking the suggestion answered before rechecking keeps it from reappearing; the recheck
    // goes through the settle delay.
    answeredCorrections.insert(shown);
    scheduleCorrectionCheck();
}

void AppModel::dismissCorrectionSuggestion()
{
    const std::optional<CorrectionLearner::Suggestion> current = correctionSuggestion.get();
    if (!current)
        return;
    // Dismissing also records the suggestion as answered, so it is not offered again.
    answeredCorrections.insert(*current);
    scheduleCorrectionCheck();
}

std::optional<QString> AppModel::addDictionaryEntry(const QString& heardText, const QString& writtenText,
                                                    bool applyToTranscript)
{
    // Both sides are trimmed before insertion and before use in messages and in the transcript
    // rewrite.
    const QString heard = core::Characters::trimmedWhitespaceAndNewlines(heardText);
    const QString written = core::Characters::trimmedWhitespaceAndNewlines(writtenText);
    const VocabularyInsertionResult inserted = insertVocabularyEntry(heard, written, dictionary.get());

    QString message;
    switch (inserted.outcome.kind) {
    case VocabularyInsertion::Kind::Added:
    case VocabularyInsertion::Kind::Merged:
        dictionary.set(inserted.text); // the observer updates the ledger and stores both
        // An entry with no heard form, or the same text on both sides, is reported by its written
        // form alone.
        message = heard.isEmpty() || heard == written ? u"辞書に「"_qs + written + u"」を登録しました。"_qs
                                                      : u"辞書に「"_qs + heard + u"="_qs + written + u"」を登録しました。"_qs;
        break;
    case VocabularyInsertion::Kind::AlreadyRegistered: {
        // An existing entry is told apart: present in the active dictionary text, or present only
        // in a pack that is switched off.
        const QString normalized = normalizeVocabularyText(written);
        const QStringList activeTerms = parseVocabulary(activeDictionaryText()).terms();
        message = activeTerms.contains(normalized)
            ? u"「"_qs + written + u"」はすでに辞書にあります。"_qs
            : u"「"_qs + written + u"」は辞書にありますが、オフにしたパックの単語です。設定の「単語辞書」でオンにできます。"_qs;
        break;
    }
    // The limit and failure cases return their message to the caller and leave status, flagged
    // words and transcript untouched.
    case VocabularyInsertion::Kind::LimitReached:
        return u"辞書は800件までです。設定で不要な行を削除してください。"_qs;
    case VocabularyInsertion::Kind::Failed:
        return inserted.outcome.message;
    }

    // Words now in the dictionary, in either form, are no longer flagged as doubtful.
    QStringList doubtful = doubtfulWords.get();
    doubtful.removeAll(heard);
    doubtful.removeAll(written);
    if (doubtful != doubtfulWords.get())
        doubtfulWords.set(doubtful);

    // The transcript is rewritten only between sessions, when asked to, and when there is a
    // distinct heard form to replace. The baseline is rewritten with it, so the applied entry does
    // not itself appear as a new hand edit.
    if (applyToTranscript && phase.get() == VoicePhase::idle && !heard.isEmpty() && heard != written) {
        const Vocabulary single = parseVocabulary(heard + u"="_qs + written);
        const QString rewritten = applyVocabulary(transcript.get(), single);
        handEditBaseline = applyVocabulary(handEditBaseline, single);
        if (rewritten != transcript.get()) {
            keepsHandEditBaseline = true;
            transcript.set(rewritten); // the observer keeps the rewritten baseline
            keepsHandEditBaseline = false;
            message += u"今回の文章にも反映しました。"_qs;
        }
        // Re-evaluated at once against the rewritten texts, without the settle delay.
        evaluateCorrectionSuggestion();
    }
    status.set(message);
    // Remembered so retireDictionaryStatus can later replace exactly this message.
    dictionaryStatus_ = message;
    return std::nullopt;
}

void AppModel::retireDictionaryStatus()
{
    // The remembered message is cleared in every case. The status falls back to the idle text only
    // if it still shows that message and no session runs.
    const QString shown = std::exchange(dictionaryStatus_, QString());
    if (!shown.isEmpty() && status.get() == shown && phase.get() == VoicePhase::idle)
        status.set(idleStatus());
}

} // namespace parlo
