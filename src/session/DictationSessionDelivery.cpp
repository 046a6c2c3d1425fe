/*
 * Delivers a finished take and polishes typed text. deliver publishes the polished result and its
 * notes, then picks one outcome in this order: no text, quiet input, a long microphone gap, a new
 * mail message, a paste, or keeping the text for copying. Most outcomes end through
 * completeSession, which clears the captured target and selection and moves the phase to ended.
 * Phase steps go through advance, and after each await the take's guard (resumes or apply) decides
 * whether the session may still write. polishTypedText begins its own run and finishes through
 * finishTypedPolish under that run's guard.
 */
#include "session/DictationSession.h"

#include "core/Characters.h"
#include "core/Formatting.h"

#include "correction/ReadingMatcher.h"
#include "polishing/TextPolisher.h"
#include "session/MailController.h"
#include "session/RunIdentity.h"
#include "session/TranslationController.h"
#include "session/VocabularyController.h"
#include "session/SessionTexts.h"
#include "vocabulary/Vocabulary.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// A gap of at least this many seconds withholds the paste, while a shorter nonzero gap only adds a
// note: a 1.2 s gap is noted and still pasted, and a 2.5 s gap is noted and not pasted.
constexpr double refusingGapSeconds = 2.5;

QString withSpace(const QString& note)
{
    // The space is added only after a non-empty note, so an empty note stays empty instead of
    // starting with a space.
    return note.isEmpty() ? note : note + u" "_s;
}

} // namespace

bool DictationSession::resumes(DictationSession* session, const Run& take, const core::CancelToken& token)
{
    if (take.isCurrent(token))
        return true;
    // Current with its token cancelled: the take still owns the model and ends here.
    take.apply([&] { session->completeSession(take.id()); });
    return false;
}

bool DictationSession::advance(PhaseEvent event, const QUuid& sessionID)
{
    if (run_.run(sessionID).advancePhase(event))
        return true;
    // completeSession checks currency itself, so a take that was already superseded is left
    // untouched.
    completeSession(sessionID);
    return false;
}

void DictationSession::completeSession(const QUuid& sessionID)
{
    const Run session = run_.run(sessionID);
    // Only the current run clears the shared fields; a stale session id must not wipe the target
    // or selection captured by a newer take.
    if (!session.isCurrent())
        return;
    stopWindowCapture();
    selectedText_.reset();
    selectedTextError_.reset();
    target_.reset();
    // The visual change is notified only when the phase table accepts the ended step.
    if (session.advancePhase(PhaseEvent::ended))
        session.notifyVisualChange();
}

// Publishes the polished result (none: no text was recognised), then pastes it, keeps
// it for copying or opens it as a new mail message.
QCoro::Task<void> DictationSession::deliver(SessionSnapshot snapshot, FinishingValues values,
                                            std::optional<PolishResult> result, core::CancelToken token)
{
    const QUuid sessionID = snapshot.sessionID;
    if (result) {
        // With no result the transcript stays as settled earlier, and the empty check below then
        // reports that no speech was recognised.
        model_.transcript.set(model_.formatForEmailStyle(result->text, snapshot.style, snapshot.replyWindow));
        // The partial note stays: a text cut short must not read as a complete result.
        model_.aiNote.set(values.notes(snapshot.microphoneNote) + result->note);
        model_.lastUsedAI.set(result->usedAI || result->markedWithoutModel);
        model_.processingSeconds.set(core::secondsSince(values.started));
        // A refused resultSettling step has already ended the session inside advance.
        if (!advance(PhaseEvent::resultSettling, sessionID))
            co_return;
        run_.run(sessionID).notifyVisualChange();
    }

    const double gap = model_.microphoneGap.get();
    // The gap note is only added to a non-empty text, with the gap shown to one decimal, so a gap
    // of 1.24 s reads as 1.2.
    if (!model_.transcript.get().isEmpty() && gap > 0)
        model_.aiNote.set(withSpace(model_.aiNote.get()) + u"録音の途中でマイクの音声が約"_s
                          + core::Formatting::decimal(gap, 1)
                          + u"秒途切れました。その間に話した言葉は文章に入っていません。"_s);
    // Pasting needs both the auto-paste setting and a field captured at the start; without either,
    // the text is kept for copying.
    const bool pastePossible = snapshot.pastesAutomatically && snapshot.target;

    if (model_.transcript.get().isEmpty()) {
        run_.run(sessionID).setStatus(model_.noSpeechMessage());
        completeSession(sessionID);
        co_return;
    }
    // Quiet input is checked before the gap, so a quiet take with a long gap gets only the
    // quiet-input status, though its AI note may carry both warnings.
    if (values.quietInput) {
        model_.aiNote.set(withSpace(model_.aiNote.get()) + model_.quietInputWarning(model_.microphoneReading.get()));
        setClosingStatus(
            sessionID,
            pastePossible
                ? u"マイクの音が小さかったため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_s
                : u"文章ができました。マイクの音が小さかったため、内容をご確認ください。"_s,
            values);
        completeSession(sessionID);
        co_return;
    }
    if (gap >= refusingGapSeconds) {
        setClosingStatus(
            sessionID,
            pastePossible
                ? u"録音の途中でマイクの音声が途切れたため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_s
                : u"文章ができました。録音の途中でマイクの音声が途切れたため、内容をご確認ください。"_s,
            values);
        completeSession(sessionID);
        co_return;
    }
    // Email style with the mail option opens a new message, unless the captured field belongs to
    // the default mail app; then it falls through to pasting.
    if (snapshot.style == PolishStyle::email && snapshot.opensMailApp
        && (!snapshot.target || !model_.desktop.isDefaultMailApp(snapshot.target->pid))) {
        const Run take = run_.run(sessionID);
        const bool opened = co_await mail_.composeNewMail();
        // Another session may own the model once the mail app answers, so the result and the end
        // are written only through the take's guard.
        take.apply([&] {
            model_.lastPasteSucceeded.set(opened);
            completeSession(sessionID);
        });
        co_return;
    }
    if (pastePossible) {
        // pasteResult ends the session itself.
        co_await pasteResult(std::move(snapshot), std::move(values), token);
        co_return;
    }
    setClosingStatus(sessionID, u"文章ができました。「コピー」で入力欄に貼り付けられます。"_s, values);
    completeSession(sessionID);
}

QCoro::Task<void> DictationSession::pasteResult(SessionSnapshot snapshot, FinishingValues values,
                                                core::CancelToken token)
{
    const Run take = run_.run(snapshot.sessionID);
    const QUuid sessionID = take.id();
    // The phase moves before any status is written, so a refused step ends the session with
    // nothing shown.
    if (!advance(PhaseEvent::pasteStarted, sessionID))
        co_return;
    take.setStatus(u"入力欄に文章を貼り付けています…"_s);
    take.notifyVisualChange();
    const auto paste = model_.desktop.pasteText;
    const bool pasted = co_await paste(model_.transcript.get(), *snapshot.target, token);
    // A superseded take returns without recording whether the paste worked.
    if (!resumes(this, take, token))
        co_return;
    model_.lastPasteSucceeded.set(pasted);
    // target is set here because pasteResult is reached only when a paste is possible.
    setClosingStatus(sessionID, pasted ? snapshot.target->name + u" へ貼り付け操作を行いました。原文も確認できます。"_s
                            : u"入力先が変わったか、入力できませんでした。「コピー」で貼り付けられます。"_s,
                     values);
    completeSession(sessionID);
}

void DictationSession::deliverReplyDraft(const SessionSnapshot& snapshot, const FinishingValues& values,
                                         const PolishResult& draft, ReplySource::Kind kind)
{
    const QUuid sessionID = snapshot.sessionID;
    model_.transcript.set(draft.text);
    // Unlike deliver, the snapshot's microphone note is left out; only the partial and boost notes
    // come before the draft's own note.
    model_.aiNote.set(values.partialNote + values.boostNote + draft.note);
    model_.lastUsedAI.set(draft.usedAI);
    model_.processingSeconds.set(core::secondsSince(values.started));
    model_.replyDraftReady.set(true);
    if (!advance(PhaseEvent::resultSettling, sessionID))
        return;
    setClosingStatus(sessionID, kind == ReplySource::Kind::appleMail
                         ? u"返信の下書きができました。「メールで返信を開く」で メール の返信画面に入ります。"_s
                         : u"返信の下書きができました。「コピー」して返信画面に貼り付けてください。"_s,
                     values);
    completeSession(sessionID);
}

void DictationSession::setClosingStatus(const QUuid& sessionID, const QString& text, const FinishingValues& values)
{
    // A partial text gets the partial note on every closing status, so a text that was cut short
    // is never reported as complete.
    run_.run(sessionID).setStatus(values.textIsPartial ? text + values.partialNote : text);
}

// ----- Typed text ----------------------------------------------------------------------------

// Polishing what the user typed or pasted into the text box, outside any recording.
void DictationSession::polishTypedText()
{
    // Only in idle and only with non-blank text; text made only of whitespace does nothing.
    if (model_.phase.get() != VoicePhase::idle
        || core::Characters::trimmedWhitespaceAndNewlines(model_.transcript.get()).isEmpty())
        return;
    // Advance or return: nothing is written before polishing has been accepted.
    if (!run_.current().advancePhase(PhaseEvent::polishingStarted))
        return;
    // The polish gets its own run, and that run's guard later decides whether finishTypedPolish
    // may write.
    const Run polish = run_.begin();
    model_.refreshCapabilities();
    stopWindowCapture();
    model_.contextNote.set({});
    model_.rawTranscript.set(model_.transcript.get());

    // The same corrections as a dictation's.
    const Vocabulary vocabulary = parseVocabulary(vocabulary_.activeText());
    // The polisher receives the vocabulary-corrected text, while rawTranscript keeps the text as
    // it was typed, for comparison.
    const QString corrected = ReadingMatcher::applyWithVocabulary(model_.transcript.get(), vocabulary).text;
    const PolishStyle polishStyle = model_.style.get();
    const bool usesModel = model_.cleanStyleUsesAI.get();
    // Typed text has no window reading, so app name, surrounding text and screen text stay empty.
    const PolishContext context{
        .appName = {},
        .surroundingText = {},
        .dictionaryTerms = vocabulary.terms(),
        .customInstructions = model_.effectiveCustomInstructions(),
        .screenText = {},
        .uncertainWords = {},
    };

    // Leftovers of the last session are cleared, so the flags and notes describe this polish only.
    model_.lastPasteSucceeded.set(false);
    model_.microphoneGap.set(0);
    model_.polishPreview.set({}); // the last session's streamed text is not this one's
    polish.setStatus(SessionTexts::polishing());
    model_.aiNote.set({});
    polish.notifyVisualChange();

    // Everything the task needs is captured by value; the session is reached only through
    // polish.apply, never directly.
    run_.hold(core::spawn([polish, session = this, polisher = &polisher_, corrected, polishStyle, context,
                           usesModel](core::CancelToken token) -> QCoro::Task<void> {
        // The polish may already be superseded or cancelled before the task first runs.
        if (!polish.isCurrent(token))
            co_return;
        const core::Clock::TimePoint started = core::Clock::now();
        const PolishResult result = co_await polisher->polish(corrected, polishStyle, context, usesModel, token);
        // A cancelled or superseded polish drops its result here.
        polish.apply(token, [&] { session->finishTypedPolish(result, polishStyle, polish, started); });
    }));
}

// Runs through the polish's guard: a cancel resets the phase itself, and a newer
// operation owns the screen.
void DictationSession::finishTypedPolish(const PolishResult& result, PolishStyle polishedStyle, const Run& polish,
                                         core::Clock::TimePoint started)
{
    // The observer resets the correction baseline.
    model_.transcript.set(model_.formatForEmailStyle(result.text, polishedStyle, false));
    model_.lastUsedAI.set(result.usedAI || result.markedWithoutModel);
    model_.aiNote.set(result.note);
    model_.processingSeconds.set(core::secondsSince(started));
    // When ended is refused, the polished text is already published but the status and the screen
    // are not updated.
    if (!polish.advancePhase(PhaseEvent::ended))
        return;
    polish.setStatus(model_.lastUsedAI.get() ? u"文章を整えました。原文と見比べられます。"_s
                                             : u"文章を確認できます。整文の状態をご確認ください。"_s);
    polish.notifyVisualChange();
}

} // namespace parlo
