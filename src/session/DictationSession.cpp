/*
 * Drives a dictation session. Hotkey presses and releases start, finish, defer or refuse a
 * recording. A one-second clock counts the recording up to a limit. Finishing freezes the
 * session's settings in a snapshot and hands the finish pipeline to the run identity. Cancellation
 * and engine failures end the current run and leave an outcome on the status line. Background
 * coroutines touch the session only through the run identity's lifetime watch, so work that
 * outlives it does nothing. Each refusal shows a timed busy notice, and a new notice replaces the
 * previous clearing task.
 */
#include "session/DictationSession.h"

#include "core/Graphemes.h"
#include "core/Sleep.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/MicrophoneController.h"
#include "session/MailController.h"
#include "session/RunIdentity.h"
#include "session/TranslationController.h"
#include "session/VocabularyController.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationStatusTexts.h"
#include "vocabulary/Vocabulary.h"


#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// With the 300-second limit below, the clock's 300th tick ends the recording.
constexpr core::Duration clockInterval = core::seconds(1.0);
constexpr int recordingLimitSeconds = 300;

// A short refusal stays 1.5 s; a longer text (an error message, a download's progress)
// gets a tenth of a second more for each character past 30, so it can be read from the
// HUD, at most 10 s.
core::Duration busyNoticeDuration(const QString& text)
{
    constexpr double shortNotice = 1.5;
    constexpr int shortNoticeCharacters = 30;
    // Counts graphemes, not code units. Example: 45 graphemes give 15 extra, so the notice lasts
    // 1.5 + 1.5 = 3 s. At 115 graphemes it reaches the 10 s cap.
    const int extra = std::max(0, int(core::Graphemes::count(text)) - shortNoticeCharacters);
    return core::seconds(std::min(shortNotice + 0.1 * extra, 10.0));
}

// `preparation` is what the preparation under way says of itself (the status line): a
// model download gives its size and progress there, which "a moment" would belie.
QString busyNoticeText(VoicePhase phase, bool cancelling, const QString& preparation)
{
    // Cancelling is checked first, so a press during a cancellation gets this notice whatever the
    // phase.
    if (cancelling)
        return u"中止しています。終わってからもう一度押してください"_s;
    if (phase == VoicePhase::translating)
        return u"翻訳中です。終わってからもう一度押してください"_s;
    if (phase == VoicePhase::preparing) {
        if (preparation.isEmpty())
            return u"準備中です。少し待ってからもう一度押してください"_s;
        // The preparation's own status text is shown, then the request to press again once it is
        // done.
        return preparation + u"\n準備が終わってから、もう一度押してください"_s;
    }
    // Every other refused phase gets this generic busy notice.
    return u"前の文章を処理中です。終わってからもう一度押してください"_s;
}

} // namespace

// Only binds the members; nothing starts here.
DictationSession::DictationSession(AppModel& model, Services services, Controllers controllers)
    : model_(model)
    , run_(controllers.run)
    , settings_(controllers.settings)
    , comparison_(controllers.comparison)
    , microphones_(controllers.microphones)
    , vocabulary_(controllers.vocabulary)
    , translation_(controllers.translation)
    , mail_(controllers.mail)
    , engine_(services.engine)
    , polisher_(services.polisher)
    , translator_(services.translator)
    , windowReader_(services.windowReader)
{
}

void DictationSession::cancelTasks()
{
    // Cancels the clock, the busy-notice clear and the cancellation task, then the window capture;
    // the handles themselves are not reset.
    for (const core::TaskHandle<void>* task : {&clock_, &busyNoticeClear_, &cancellation_})
        task->cancel();
    windowCapture_.cancel();
}

// ----- Presses ----------------------------------------------------------------------------

void DictationSession::handleHotkeyPress()
{
    // Any refusal deferred by an earlier Fn press is dropped, so each press decides afresh.
    refusedFunctionPress_.reset();
    const VoicePhase current = model_.phase.get();
    // With Fn in hold mode, a press must not end a recording that was started as a toggle session.
    const bool holdsFunctionKey =
        model_.shortcut.get() == HotKeyShortcut::function && model_.recordingMode.get() == RecordingMode::hold;
    // A recording not begun as a hold session is handled here, before the recording mode is even
    // looked at.
    if (current == VoicePhase::recording && !sessionUsesHold_) {
        // A toggle session started from the screen: the held Fn key ends only its own sessions.
        if (!holdsFunctionKey)
            finishRecording();
        return;
    }
    if (model_.recordingMode.get() == RecordingMode::toggle) {
        toggleRecording(true);
        return;
    }
    // In hold mode a press from idle starts the recording, and the matching release ends it.
    if (current == VoicePhase::idle) {
        startRecording(true, true, false);
        return;
    }
    if (current == VoicePhase::recording)
        return; // the hold session ends at release
    // With the Fn shortcut the refusal waits for the release. The phase and cancel state are
    // recorded now, so the notice describes what was busy at the press.
    if (model_.shortcut.get() == HotKeyShortcut::function) {
        refusedFunctionPress_ = AppModel::RefusedPress{current, model_.isCancelling.get()};
        return;
    }
    refuseBusyPress(current, model_.isCancelling.get());
}

void DictationSession::handleHotkeyRelease()
{
    // A deferred Fn refusal is shown now, and this release does nothing else.
    if (refusedFunctionPress_) {
        const AppModel::RefusedPress refused = *refusedFunctionPress_;
        refusedFunctionPress_.reset();
        refuseBusyPress(refused.phase, refused.cancelling);
        return;
    }
    // Releases act only on sessions begun in hold mode.
    if (!sessionUsesHold_)
        return;
    // A release while still preparing cannot stop anything yet, so the stop is remembered in
    // stopWhenReady_.
    if (model_.phase.get() == VoicePhase::recording)
        finishRecording();
    else if (model_.phase.get() == VoicePhase::preparing)
        stopWhenReady_ = true;
}

void DictationSession::toggleRecording(bool fromHotkey)
{
    switch (model_.phase.get()) {
    case VoicePhase::idle:
        startRecording(fromHotkey, false, false);
        return;
    case VoicePhase::recording:
        finishRecording();
        return;
    case VoicePhase::preparing:
        // While a session is starting, the stop is queued. A model preparation falls through to
        // the refusal below.
        if (run_.isSessionStart()) {
            stopWhenReady_ = true;
            return;
        }
        break; // a model preparation
    case VoicePhase::finishing:
    case VoicePhase::polishing:
    case VoicePhase::translating:
    case VoicePhase::inserting:
        break;
    }
    // Reached only from busy phases: an alert plus a notice.
    refuseBusyPress(model_.phase.get(), model_.isCancelling.get());
}

void DictationSession::refuseBusyPress(VoicePhase refusedPhase, bool cancelling)
{
    model_.desktop.playAlertSound();
    // This checks the current phase, not refusedPhase. A refusal deferred to the release shows the
    // preparation text only if preparation is still under way.
    const bool stillPreparing = model_.phase.get() == VoicePhase::preparing;
    showBusyNotice(busyNoticeText(refusedPhase, cancelling, stillPreparing ? model_.status.get() : QString()));
}

void DictationSession::showBusyNotice(const QString& text)
{
    model_.busyNotice.set(text);
    run_.current().notifyVisualChange();
    // The previous clear task is cancelled before it is replaced, so an older timer cannot blank
    // this notice early.
    busyNoticeClear_.cancel();
    busyNoticeClear_ = core::spawn([lifetime = run_.lifetime(), session = this,
                                    duration = busyNoticeDuration(text)](core::CancelToken token) -> QCoro::Task<void> {
        if (!co_await core::sleepFor(duration, token))
            co_return;
        // A cancelled sleep returns before this point. The notice is cleared only while the
        // lifetime watch still holds.
        lifetime.apply([&] {
            session->model_.busyNotice.set({});
            session->run_.current().notifyVisualChange();
        });
    });
}

void DictationSession::clearBusyNotice()
{
    // Drops the pending clear as well, so it cannot fire later. The notice is written only when it
    // is not already empty.
    busyNoticeClear_.cancel();
    busyNoticeClear_ = {};
    if (!model_.busyNotice.get().isEmpty())
        model_.busyNotice.set({});
}

// ----- Recording ------------------------------------------------------------------------------

void DictationSession::startClock()
{
    // Restarting cancels any earlier clock first, so only one ever ticks.
    clock_.cancel();
    clock_ = core::spawn([lifetime = run_.lifetime(), session = this](core::CancelToken token) -> QCoro::Task<void> {
        // Stops when the sleep is cancelled or when apply returns false because the lifetime has
        // ended.
        while (co_await core::sleepFor(clockInterval, token)) {
            if (!lifetime.apply([&] { session->tickElapsedClock(); }))
                co_return;
        }
    });
}

void DictationSession::tickElapsedClock()
{
    // A tick arriving outside recording does nothing, so a clock not yet cancelled cannot count
    // on.
    if (model_.phase.get() != VoicePhase::recording)
        return;
    model_.elapsed.set(model_.elapsed.get() + 1);
    // At the limit the target is dropped before finishing, so the finished text is not pasted
    // anywhere.
    if (model_.elapsed.get() >= recordingLimitSeconds) {
        // Five minutes: the text stays in the window instead of being pasted.
        target_.reset();
        finishRecording();
    }
}

void DictationSession::finishRecording()
{
    // A second stop (the key and the time limit together) is refused quietly.
    const Run session = run_.current();
    // Everything below runs at most once per recording, because any further stop fails to advance
    // the phase.
    if (!session.advancePhase(PhaseEvent::recordingStopped, StateWriter::Refusal::expected))
        return;
    acceptsHotkeyCancel_ = false;
    clock_.cancel();
    clock_ = {};
    // The polisher is warmed here only when the style uses the model and the schedule overlaps
    // polish warming with recognition.
    if (model_.styleUsesAI(model_.style.get())
        && model_.polishWarmSchedule(model_.recognitionModel.get()) == PolishWarmSchedule::duringRecognition)
        polisher_.prewarm(model_.style.get());
    session.setStatus(u"文字起こしを確定しています…"_s);
    // Taken before the coroutine starts, so changes made on screen afterwards do not reach this
    // take.
    SessionSnapshot snapshot = takeSnapshot();
    session.notifyVisualChange();
    // The finish task is handed to the run identity to hold. It does nothing if the lifetime watch
    // has already ended.
    run_.hold(core::spawn([lifetime = run_.lifetime(), session = this,
                           snapshot = std::move(snapshot)](core::CancelToken token) -> QCoro::Task<void> {
        if (lifetime.alive())
            co_await session->finishPipeline(snapshot, token);
    }));
}

SessionSnapshot DictationSession::takeSnapshot()
{
    SessionSnapshot snapshot;
    snapshot.sessionID = run_.current().id();
    snapshot.comparisonEnabled = model_.comparisonEnabled();
    snapshot.recogniser = model_.recognitionModel.get();
    snapshot.translationAllowed = sessionAllowsTranslation_;
    snapshot.selection = selectedText_;
    snapshot.selectionError = selectedTextError_;
    snapshot.vocabulary = parseVocabulary(vocabulary_.activeText());
    snapshot.style = model_.style.get();
    snapshot.styleUsesModel = model_.styleUsesAI(snapshot.style);
    snapshot.cleanStyleUsesModel = model_.cleanStyleUsesAI.get();
    snapshot.warmSchedule = model_.polishWarmSchedule(snapshot.recogniser);
    // App name and surrounding text come from the target when there is one, and are empty
    // otherwise. Screen text and uncertain words start empty.
    snapshot.baseContext = PolishContext{
        .appName = target_ ? target_->name : QString(),
        .surroundingText = target_ ? target_->surroundingText : QString(),
        .dictionaryTerms = snapshot.vocabulary.terms(),
        .customInstructions = model_.effectiveCustomInstructions(),
        .screenText = {},
        .uncertainWords = {},
    };
    snapshot.microphoneNote = microphones_.fallbackNote();
    snapshot.pastesAutomatically = model_.autoPaste.get();
    snapshot.target = target_;
    // A reply window needs a target owned by the default mail app whose window title
    // isReplySubject accepts.
    snapshot.replyWindow =
        target_ && model_.desktop.isDefaultMailApp(target_->pid) && isReplySubject(target_->windowTitle);
    snapshot.opensMailApp = model_.emailFormat.get().opensMailApp;
    snapshot.boostsQuietInput = model_.boostsQuietInput.get();
    snapshot.microphoneKey = microphones_.key();
    return snapshot;
}

// ----- Cancelling -----------------------------------------------------------------------------

void DictationSession::cancelOperation()
{
    // The phase and the session-start check are read before the run is advanced and ended, which
    // changes both.
    const VoicePhase cancelled = model_.phase.get();
    const bool wasSessionStart = cancelled == VoicePhase::preparing && run_.isSessionStart();
    const bool adopting = comparison_.adoptInFlight(); // asked before the run ends
    // Nothing runs while idle, and a paste is too short to interrupt: refused quietly.
    if (model_.isCancelling.get()
        || !run_.current().advancePhase(PhaseEvent::cancelRequested, StateWriter::Refusal::expected))
        return;
    // Set at once, so a second cancel is refused until completeCancellation clears the flag.
    model_.isCancelling.set(true);
    acceptsHotkeyCancel_ = false;
    // The raw transcript if there is one, otherwise the shown transcript. It is restored if the
    // cancelled phase was finishing or polishing.
    const QString kept = model_.rawTranscript.get().isEmpty() ? model_.transcript.get() : model_.rawTranscript.get();
    // Ending the run makes the cancelled session's continuations stale. The quiet run that follows
    // carries the outcome.
    const Run quiet = run_.end();
    const QUuid cancelID = quiet.id();
    polisher_.cancel();
    // The translator is cancelled only while it holds a request.
    if (translator_.requestID())
        translator_.cancel();
    selectedText_.reset();
    selectedTextError_.reset();
    if (cancelled == VoicePhase::translating) {
        model_.translationText.set({});
        model_.translationStatus.set(TranslationStatusTexts::cancelled());
    }
    stopWindowCapture();
    model_.contextNote.set({});
    clock_.cancel();
    clock_ = {};
    quiet.setStatus(u"処理を中止しています…"_s);
    target_.reset();
    bool comparisonsCancelled = false;
    // Comparison decodings are dropped only when comparison is on, for phases other than preparing
    // and translating, and not while an adopted text is being polished again.
    if (cancelled != VoicePhase::preparing && cancelled != VoicePhase::translating && model_.comparisonEnabled()
        && !adopting) {
        comparison_.forgetTake();
        engine_.cancelComparisonTasks();
        comparisonsCancelled = true;
    }
    // The rest awaits the engine, so it runs as a task. cancelID lets it reach the quiet run even
    // if a new session has started meanwhile.
    cancellation_ = core::spawn([lifetime = run_.lifetime(), session = this, cancelID, cancelled, wasSessionStart,
                                 kept, comparisonsCancelled]() -> QCoro::Task<void> {
        if (lifetime.alive())
            co_await session->completeCancellation(cancelID, cancelled, wasSessionStart, kept, comparisonsCancelled);
    });
}

QCoro::Task<void> DictationSession::completeCancellation(QUuid cancelID, VoicePhase cancelledPhase,
                                                         bool wasSessionStart, QString keptText,
                                                         bool comparisonsCancelled)
{
    const core::LifetimeWatch lifetime = run_.lifetime();
    const Run quiet = run_.run(cancelID);
    co_await engine_.cancel();
    // Comparisons are cancelled only if the lifetime survived the engine's cancel.
    if (comparisonsCancelled && lifetime.alive())
        co_await engine_.cancelComparisons();
    // A session started meanwhile keeps the screen; only the flag is ours to reset.
    lifetime.apply([&] {
        endCancellation(quiet, cancelledPhase, wasSessionStart, keptText);
        model_.isCancelling.set(false);
    });
}

// The cancelled run's outcome, through the guard of the quiet time after it.
void DictationSession::endCancellation(const Run& quiet, VoicePhase cancelledPhase, bool wasSessionStart,
                                       const QString& keptText)
{
    quiet.apply([&] {
        QString outcome;
        switch (cancelledPhase) {
        case VoicePhase::translating:
            outcome = TranslationStatusTexts::cancelled();
            break;
        case VoicePhase::preparing: // nothing was recorded: the text on screen stays
            // A cancelled session start reports a discarded recording; a model preparation uses
            // the shared stopped text.
            outcome = wasSessionStart ? u"録音を取り消しました。"_s : SessionTexts::preparationStopped();
            break;
        case VoicePhase::recording:
            model_.transcript.set({});
            outcome = u"録音を破棄しました。"_s;
            break;
        default: // finishing or polishing: the unpolished text stays
            model_.transcript.set(keptText);
            model_.rawTranscript.set(keptText);
            outcome = u"処理を中止し、原文を残しました。"_s;
            break;
        }
        // The status and redraw follow only if the quiet run can still move to ended.
        if (quiet.advancePhase(PhaseEvent::ended)) {
            quiet.setStatus(outcome);
            quiet.notifyVisualChange();
        }
    });
}

void DictationSession::handleEngineFailure(const QString& message)
{
    // A dictation (not a model preparation) ends: its HUD says why.
    const VoicePhase failed = model_.phase.get();
    // Counts as a dictation in any phase but idle, unless the preparing phase is a model
    // preparation rather than a session start.
    const bool dictation = failed != VoicePhase::idle && (failed != VoicePhase::preparing || run_.isSessionStart());
    // Asked before the run ends and the target is reset below.
    const bool keepsLiveText = takeOnScreen();
    // Whatever the phase, the session ends here and every continuation of it is stale.
    const Run after = run_.end();
    stopWhenReady_ = false;
    sessionUsesHold_ = false;
    clock_.cancel();
    clock_ = {};
    acceptsHotkeyCancel_ = false;
    stopWindowCapture();
    selectedText_.reset();
    selectedTextError_.reset();
    target_.reset();
    // The live text recognised so far, in whatever phase, becomes the unpolished text.
    // Before any arrived the box still holds the text from before, which is not this take's.
    if (keepsLiveText && model_.rawTranscript.get().isEmpty())
        model_.rawTranscript.set(model_.transcript.get());
    // If the run cannot reach ended, the status and notice are left as they are.
    if (!after.advancePhase(PhaseEvent::ended))
        return;
    after.setStatus(message);
    // showBusyNotice already notifies a visual change, so only the non-dictation branch notifies
    // here.
    if (dictation)
        showBusyNotice(message);
    else
        after.notifyVisualChange();
}

} // namespace parlo
