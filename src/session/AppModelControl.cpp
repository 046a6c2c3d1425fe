/*
 * Drives a dictation session from the hotkey and button presses through recording to the handoff
 * to the finishing pipeline, and cancels a session at any phase. Presses are routed by the current
 * phase, and a press the session cannot take is refused with an alert sound and a timed notice.
 * startRecording configures the engine, resets the session state, mints runID and spawns
 * runRecordingStart. finishRecording freezes the settings into a SessionSnapshot for
 * finishPipeline. Every asynchronous step checks runID or isCurrent after it resumes.
 * cancelOperation replaces runID, so late completions drop out, and completeCancellation decides
 * what text stays on screen. Window context is read alongside the recording and reported only
 * while its session is current.
 */
#include "session/AppModel.h"

#include "core/Sleep.h"
#include "platform/settings/SettingsStore.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/SessionTexts.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationStatusTexts.h"
#include "vocabulary/Vocabulary.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace parlo {

namespace {

// Elapsed time is counted in whole seconds, one tick each.
constexpr core::Duration clockInterval = core::seconds(1.0);
// 300 ticks, five minutes, end the recording.
constexpr int recordingLimitSeconds = 300;
// Upper bound of the linear input gain, whether read back from storage or learned from a take.
constexpr double highestBoostGain = 10.0;

// Cancelling takes precedence over the phase; any phase other than translating or preparing gets
// the generic message.
QString busyNoticeText(VoicePhase phase, bool cancelling)
{
    if (cancelling)
        return u"中止しています。終わってからもう一度押してください"_qs;
    if (phase == VoicePhase::translating)
        return u"翻訳中です。終わってからもう一度押してください"_qs;
    if (phase == VoicePhase::preparing)
        return u"準備中です。少し待ってからもう一度押してください"_qs;
    return u"前の文章を処理中です。終わってからもう一度押してください"_qs;
}

} // namespace

// ----- Presses ----------------------------------------------------------------------------

void AppModel::handleHotkeyPress()
{
    // A refusal deferred from an earlier Fn press is dropped once a new press arrives.
    refusedFunctionPress.reset();
    const VoicePhase current = phase.get();
    const bool holdsFunctionKey = shortcut.get() == HotKeyShortcut::function && recordingMode.get() == RecordingMode::hold;
    if (current == VoicePhase::recording && !sessionUsesHold) {
        // A toggle session started from the screen: the held Fn key ends only its own sessions.
        if (!holdsFunctionKey)
            finishRecording();
        return;
    }
    if (recordingMode.get() == RecordingMode::toggle) {
        toggleRecording(true);
        return;
    }
    // In hold mode an idle press starts a hold session, which handleHotkeyRelease finishes.
    if (current == VoicePhase::idle) {
        startRecording(true, true, false);
        return;
    }
    if (current == VoicePhase::recording)
        return; // the hold session ends at release
    // With the Fn shortcut the refusal waits for the release, keeping the phase and cancelling
    // state seen at the press; other shortcuts are refused at once.
    if (shortcut.get() == HotKeyShortcut::function) {
        refusedFunctionPress = RefusedPress{current, isCancelling.get()};
        return;
    }
    refuseBusyPress(current, isCancelling.get());
}

void AppModel::handleHotkeyRelease()
{
    // Delivers a deferred Fn refusal with the state captured at press time, rather than the
    // current one.
    if (refusedFunctionPress) {
        const RefusedPress refused = *refusedFunctionPress;
        refusedFunctionPress.reset();
        refuseBusyPress(refused.phase, refused.cancelling);
        return;
    }
    // Only hold sessions react to a release; released while still preparing, the session stops as
    // soon as the microphone starts.
    if (!sessionUsesHold)
        return;
    if (phase.get() == VoicePhase::recording)
        finishRecording();
    else if (phase.get() == VoicePhase::preparing)
        stopWhenReady = true;
}

void AppModel::toggleRecording(bool fromHotkey)
{
    switch (phase.get()) {
    case VoicePhase::idle:
        startRecording(fromHotkey, false, false);
        return;
    case VoicePhase::recording:
        finishRecording();
        return;
    case VoicePhase::preparing:
        // Preparing that belongs to this session start stops when ready; preparing a model is
        // refused like any other busy phase.
        if (startingSession == runID) {
            stopWhenReady = true;
            return;
        }
        break; // a model preparation
    case VoicePhase::finishing:
    case VoicePhase::polishing:
    case VoicePhase::translating:
    case VoicePhase::inserting:
        break;
    }
    refuseBusyPress(phase.get(), isCancelling.get());
}

void AppModel::refuseBusyPress(VoicePhase refusedPhase, bool cancelling)
{
    desktop.playAlertSound();
    showBusyNotice(busyNoticeText(refusedPhase, cancelling));
}

void AppModel::showBusyNotice(const QString& text)
{
    busyNotice.set(text);
    notifyVisualChange();
    // Cancels the previous clear, so each new notice stays for the full busyNoticeDuration.
    busyNoticeClear.cancel();
    const QPointer<AppModel> self(this);
    busyNoticeClear = core::spawn([self, duration = busyNoticeDuration](core::CancelToken token) -> QCoro::Task<void> {
        // A false sleep result, as with a cancelled wait, returns without clearing, leaving the
        // newer notice in place.
        if (!co_await core::sleepFor(duration, token) || !self)
            co_return;
        self->busyNotice.set({});
        self->notifyVisualChange();
    });
}

// ----- Starting -----------------------------------------------------------------------------

void AppModel::startRecording(bool fromHotkey, bool hold, bool reply)
{
    advancePhase(PhaseEvent::recordingRequested);
    clearBusyNotice();
    refreshCapabilities();
    // Polishing is warmed up at the start only when its schedule runs during recognition and the
    // style uses AI.
    if (styleUsesAI(style.get()) && polishWarmSchedule(recognitionModel.get()) == PolishWarmSchedule::duringRecognition)
        polisher_.prewarm(style.get());
    polishPreview.set({});
    recognitionPreview.set({});
    if (correctionSuggestion.get())
        correctionSuggestion.set(std::nullopt);

    // Only hotkey sessions capture a target; a session started from the screen has none, so its
    // text stays in the window.
    target = fromHotkey ? desktop.captureInsertionTarget(contextMode.get() == VoiceContextMode::inputField) : std::nullopt;
    // Reading the user's clipboard may take the owner seconds (a large picture): begun
    // now, it is done by the time the text is pasted.
    if (target && autoPaste.get())
        desktop.prefetchClipboard();
    selectedText.reset();
    selectedTextError.reset();
    // Translating a selection is offered only for hotkey sessions with that setting on; a failed
    // capture keeps its error description for the snapshot.
    sessionAllowsTranslation = fromHotkey && selectionTranslationEnabled.get();
    if (sessionAllowsTranslation) {
        SelectedTextCapture selection = desktop.captureSelectedText();
        if (selection)
            selectedText = *selection;
        else
            selectedTextError = selection.error().description();
    }

    // The engine settings are read again at every start, so changes made between takes apply to
    // the next one.
    engine_.vocabulary = parseVocabulary(activeDictionaryText()).terms();
    // An empty device UID means the default microphone; a UID that no longer resolves gives
    // nullopt and the fallback note below.
    preferredMicrophone.set(inputDeviceUID.get().isEmpty() ? std::nullopt
                                                           : desktop.resolvePreferredMicrophone(inputDeviceUID.get()));
    engine_.inputDeviceID = preferredMicrophone.get() ? preferredMicrophone.get()->id : std::nullopt;
    engine_.boostsQuietInput = boostsQuietInput.get();
    engine_.initialBoostGain = initialBoostGain();
    engine_.comparisonEnabled = comparisonEnabled();
    microphoneFallbackNote = !inputDeviceUID.get().isEmpty() && !preferredMicrophone.get()
        ? SessionTexts::recordedWithDefaultMissing(inputDeviceName.get())
        : QString();

    comparisonRows.set({});
    comparisonNote.set({});
    // A fresh token makes late fillers from the previous take drop their outcomes.
    comparisonToken = QUuid::createUuid();
    sessionUsesHold = hold;
    // Hotkey cancelling is offered only to hold sessions started from the hotkey.
    acceptsHotkeyCancel = hold && fromHotkey;
    stopWhenReady = false;
    microphoneReading.set(std::nullopt);
    microphoneGap.set(0);
    microphoneChangeNote.set({});
    // The text on screen stays until the take has really begun (beginTake).
    replySessionActive.set(reply);
    replyDraftReady.set(false);
    if (!reply)
        replySource.set(std::nullopt);
    lastRecognitionModel.set(recognitionModel.get());
    lastPasteSucceeded.set(false);
    elapsed.set(0);

    runID = QUuid::createUuid();
    // runID equal to startingSession marks the preparing phase as a session start, which
    // toggleRecording and cancelOperation test.
    startingSession = runID;
    startWindowCapture(fromHotkey, runID);
    notifyVisualChange();
    if (comparisonEnabled())
        engine_.cancelComparisonTasks();
    const QPointer<AppModel> self(this);
    operation = core::spawn([self, id = runID](core::CancelToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->runRecordingStart(id, token);
    });
}

double AppModel::initialBoostGain() const
{
    if (!boostsQuietInput.get())
        return 1.0;
    // Absent reads 0; a stored NaN or infinity would pass the clamps, so it counts as none.
    const double stored = defaults_.doubleValue(SettingsKeys::inputBoostPrefix + microphoneKey());
    // E.g. a stored 3.2 starts at 3.2, 25 is capped at 10, and 0.5 or an absent value starts at
    // 1.0.
    if (!std::isfinite(stored) || stored < 1.0)
        return 1.0;
    return std::min(stored, highestBoostGain);
}

// Remembers the gain the take's microphone needed, as its next take's starting gain.
// Read from the session's snapshot: switching boosting off or choosing another
// microphone while a take finishes does not change what that take does.
void AppModel::rememberInputBoost(const SessionSnapshot& snapshot, double decibels)
{
    if (!snapshot.boostsQuietInput)
        return;
    // Decibels become a linear factor clamped to 1–10: 6 dB gives about 2.0, 20 dB gives 10, 40 dB
    // (100) is capped at 10, and negative values give 1.
    const double gain = std::isfinite(decibels) ? std::clamp(std::pow(10.0, decibels / 20.0), 1.0, highestBoostGain)
                                                : 1.0;
    defaults_.set(SettingsKeys::inputBoostPrefix + snapshot.microphoneKey, gain);
}

QCoro::Task<void> AppModel::runRecordingStart(QUuid sessionID, core::CancelToken token)
{
    const QPointer<AppModel> self(this);
    const OperationResult<void> started = co_await engine_.start(token);
    if (!self)
        co_return;
    if (started) {
        // The fallback note is appended before the currency check, so it grows even for a start
        // that turns out stale.
        if (engine_.microphoneFellBackToDefault())
            microphoneFallbackNote += SessionTexts::recordedWithDefaultUnopened(inputDeviceName.get());
        if (!isCurrent(sessionID, token))
            co_return;
        // With comparison enabled, ready tells whether the chosen model is already prepared;
        // otherwise it is always true.
        ready.set(comparisonEnabled() ? engine_.isPrepared(recognitionModel.get()) : true);
        refreshCapabilities();
        beginTake();
        advancePhase(PhaseEvent::microphoneStarted);
        // std::exchange takes and clears the pending frame, so it is emitted only once per start.
        if (const std::optional<QRectF> frame = std::exchange(pendingWindowReference, std::nullopt))
            emit windowReferenceChanged(*frame);
        status.set(target ? target->name + u" に入力します。"_qs + stopHint() + u"。"_qs
                          : u"録音中。"_qs + stopHint() + u"。結果はこの画面に残ります。"_qs);
        // A stop requested while preparing finishes at once, and the clock is never started.
        if (stopWhenReady) {
            finishRecording();
        } else {
            startClock();
            notifyVisualChange();
        }
        co_return;
    }
    // Failure cleanup compares runID only: a newer session keeps its state, while the same session
    // is cleaned up even if its token was cancelled.
    if (runID != sessionID)
        co_return;
    acceptsHotkeyCancel = false;
    stopWindowCapture();
    selectedText.reset();
    selectedTextError.reset();
    target.reset();
    advancePhase(PhaseEvent::ended);
    // A cancelled start ends quietly, without an error message or busy notice.
    if (started.error().isCancellation()) {
        notifyVisualChange();
        co_return;
    }
    status.set(started.error().message());
    // Pressed from another application, the main window's status line is out of sight:
    // the HUD says it too, for as long as a busy notice.
    showBusyNotice(started.error().message());
}

// The recording has started: only now does the previous text and what was said about
// it leave the screen. A start that fails or is cancelled leaves them as they were.
void AppModel::beginTake()
{
    transcript.set({}); // the observer resets the correction baseline
    rawTranscript.set({});
    doubtfulWords.set({});
    aiNote.set({});
    processingSeconds.set(std::nullopt);
    lastUsedAI.set(false);
}

// ----- Recording ------------------------------------------------------------------------------

void AppModel::startClock()
{
    // Cancelling the previous clock keeps a single ticker; the loop ends once sleepFor returns
    // false.
    clock.cancel();
    const QPointer<AppModel> self(this);
    clock = core::spawn([self](core::CancelToken token) -> QCoro::Task<void> {
        while (co_await core::sleepFor(clockInterval, token)) {
            if (!self)
                co_return;
            self->tickElapsedClock();
        }
    });
}

void AppModel::tickElapsedClock()
{
    // Ticks that arrive after recording has ended are ignored.
    if (phase.get() != VoicePhase::recording)
        return;
    elapsed.set(elapsed.get() + 1);
    if (elapsed.get() >= recordingLimitSeconds) {
        // Five minutes: the text stays in the window instead of being pasted.
        target.reset();
        finishRecording();
    }
}

void AppModel::finishRecording()
{
    // The transition is checked first; when the current phase does not accept recordingStopped,
    // the call does nothing.
    if (!transition(phase.get(), PhaseEvent::recordingStopped))
        return;
    acceptsHotkeyCancel = false;
    clock.cancel();
    clock = {};
    if (styleUsesAI(style.get()) && polishWarmSchedule(recognitionModel.get()) == PolishWarmSchedule::duringRecognition)
        polisher_.prewarm(style.get());
    advancePhase(PhaseEvent::recordingStopped);
    status.set(u"文字起こしを確定しています…"_qs);
    // The snapshot is taken after the phase advance and passed by value, so the pipeline never
    // reads settings changed after the stop.
    SessionSnapshot snapshot = takeSnapshot();
    notifyVisualChange();
    const QPointer<AppModel> self(this);
    operation = core::spawn([self, snapshot = std::move(snapshot)](core::CancelToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->finishPipeline(snapshot, token);
    });
}

SessionSnapshot AppModel::takeSnapshot()
{
    SessionSnapshot snapshot;
    snapshot.sessionID = runID;
    snapshot.comparisonEnabled = comparisonEnabled();
    snapshot.recogniser = recognitionModel.get();
    snapshot.translationAllowed = sessionAllowsTranslation;
    snapshot.selection = selectedText;
    snapshot.selectionError = selectedTextError;
    snapshot.vocabulary = parseVocabulary(activeDictionaryText());
    snapshot.style = style.get();
    snapshot.styleUsesModel = styleUsesAI(snapshot.style);
    snapshot.cleanStyleUsesModel = cleanStyleUsesAI.get();
    snapshot.warmSchedule = polishWarmSchedule(snapshot.recogniser);
    snapshot.baseContext = PolishContext{
        .appName = target ? target->name : QString(),
        .surroundingText = target ? target->surroundingText : QString(),
        .dictionaryTerms = snapshot.vocabulary.terms(),
        .customInstructions = effectiveCustomInstructions(),
        .screenText = {},
        .uncertainWords = {},
    };
    snapshot.microphoneNote = microphoneFallbackNote;
    snapshot.pastesAutomatically = autoPaste.get();
    snapshot.target = target;
    // A reply window needs a target in the default mail app whose title reads as a reply subject.
    snapshot.replyWindow = target && desktop.isDefaultMailApp(target->pid) && isReplySubject(target->windowTitle);
    snapshot.opensMailApp = emailFormat.get().opensMailApp;
    snapshot.boostsQuietInput = boostsQuietInput.get();
    snapshot.microphoneKey = microphoneKey();
    return snapshot;
}

// ----- Window context -------------------------------------------------------------------------

void AppModel::startWindowCapture(bool fromHotkey, const QUuid& sessionID)
{
    stopWindowCapture();
    contextNote.set({});
    // Window capture runs only in window context mode, only for hotkey sessions and only when a
    // frontmost window is found; otherwise the note explains why.
    if (contextMode.get() != VoiceContextMode::window)
        return;
    if (!fromHotkey) {
        contextNote.set(u"画面参照は、ほかのアプリの入力欄でショートカット録音したときに使います。"_qs);
        return;
    }
    const std::optional<WindowContextTarget> window = desktop.frontmostWindowTarget();
    if (!window) {
        contextNote.set(screenPermission.get() ? u"参照できる前面ウインドウがないため、音声だけで処理します。"_qs
                                               : u"画面参照は未許可です。設定から画面の読み取りを許可できます。"_qs);
        return;
    }
    // The bounds are kept only for a visible glow and a nonzero width; runRecordingStart emits
    // them once recording starts.
    if (includesWindow(screenGlow.get()) && window->bounds.width() > 0)
        pendingWindowReference = window->bounds;
    contextNote.set(SessionTexts::readingWindow());
    const QPointer<AppModel> self(this);
    windowCapture = core::spawn(
        [self, window = *window, sessionID](core::CancelToken token) -> QCoro::Task<WindowContextSnapshot> {
            if (!self)
                co_return WindowContextSnapshot{};
            WindowContextSnapshot snapshot = co_await self->windowReader_.read(window, token);
            // The reader's note is shown only while the same session is running and the read was
            // not cancelled.
            if (self && self->runID == sessionID && !token.isCancelled())
                self->contextNote.set(snapshot.note);
            co_return snapshot;
        });
}

void AppModel::stopWindowCapture()
{
    pendingWindowReference.reset();
    windowCapture.cancel();
    windowCapture = {};
    // Clears the pending frame and cancels both the spawned task and the reader.
    windowReader_.cancel();
}

// ----- Cancelling -----------------------------------------------------------------------------

void AppModel::cancelOperation()
{
    const VoicePhase cancelled = phase.get();
    // Runs only when the phase accepts a cancel and no cancellation is already running, so
    // repeated presses do nothing.
    if (!transition(cancelled, PhaseEvent::cancelRequested) || isCancelling.get())
        return;
    isCancelling.set(true);
    const bool wasSessionStart = cancelled == VoicePhase::preparing && startingSession == runID;
    acceptsHotkeyCancel = false;
    // The raw text is preferred: with raw "abc" and polished "ABC", "abc" is kept; an empty raw
    // text falls back to the transcript.
    const QString kept = rawTranscript.get().isEmpty() ? transcript.get() : rawTranscript.get();
    // A fresh runID makes every pending step of the old session fail its currency check.
    runID = QUuid::createUuid();
    operation.cancel();
    polisher_.cancel();
    if (translator_.requestID())
        translator_.cancel();
    selectedText.reset();
    selectedTextError.reset();
    if (cancelled == VoicePhase::translating) {
        translationText.set({});
        translationStatus.set(TranslationStatusTexts::cancelled());
    }
    stopWindowCapture();
    contextNote.set({});
    clock.cancel();
    clock = {};
    advancePhase(PhaseEvent::cancelRequested);
    status.set(u"処理を中止しています…"_qs);
    target.reset();
    bool comparisonsCancelled = false;
    // Comparison rows are cleared only after a recording has started, and not while an adoption is
    // being re-polished.
    if (cancelled != VoicePhase::preparing && cancelled != VoicePhase::translating && comparisonEnabled()
        && !comparisonAdoptInFlight) {
        comparisonToken = QUuid::createUuid();
        comparisonRows.set({});
        comparisonNote.set({});
        engine_.cancelComparisonTasks();
        comparisonsCancelled = true;
    }
    const QPointer<AppModel> self(this);
    cancellation_ = core::spawn([self, id = runID, cancelled, wasSessionStart, kept, comparisonsCancelled]() -> QCoro::Task<void> {
        if (self)
            co_await self->completeCancellation(id, cancelled, wasSessionStart, kept, comparisonsCancelled);
    });
}

// Awaits the engine's cancel, then the comparison tasks' cancel when they were cancelled, and
// updates the screen only if no session started meanwhile.
QCoro::Task<void> AppModel::completeCancellation(QUuid cancelID, VoicePhase cancelledPhase, bool wasSessionStart,
                                                 QString keptText, bool comparisonsCancelled)
{
    const QPointer<AppModel> self(this);
    co_await engine_.cancel();
    if (!self)
        co_return;
    if (comparisonsCancelled) {
        co_await engine_.cancelComparisons();
        if (!self)
            co_return;
    }
    // A session started meanwhile keeps the screen; only the flag is ours to reset.
    if (runID == cancelID) {
        QString outcome;
        switch (cancelledPhase) {
        case VoicePhase::translating:
            outcome = TranslationStatusTexts::cancelled();
            break;
        case VoicePhase::preparing: // nothing was recorded: the text on screen stays
            outcome = wasSessionStart ? u"録音を取り消しました。"_qs : u"モデルの準備を中止しました。"_qs;
            break;
        case VoicePhase::recording:
            transcript.set({});
            outcome = u"録音を破棄しました。"_qs;
            break;
        default: // finishing or polishing: the unpolished text stays
            transcript.set(keptText);
            rawTranscript.set(keptText);
            outcome = u"処理を中止し、原文を残しました。"_qs;
            break;
        }
        advancePhase(PhaseEvent::ended);
        status.set(outcome);
        notifyVisualChange();
    }
    // Reset even when a newer session owns the screen, so later presses are not refused as
    // cancelling.
    isCancelling.set(false);
}

} // namespace parlo
