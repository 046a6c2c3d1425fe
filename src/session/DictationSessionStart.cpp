#include "session/DictationSession.h"

#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/MicrophoneController.h"
#include "session/RunIdentity.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"
#include "session/VocabularyController.h"
#include "vocabulary/Vocabulary.h"


#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Starting a take: what the press captures from the desktop, the recogniser's start,
// and reading the front window while the take records.
namespace parlo {

namespace {

constexpr double highestBoostGain = 10.0;

} // namespace

// ----- Starting -----------------------------------------------------------------------------

void DictationSession::startRecording(bool fromHotkey, bool hold, bool reply)
{
    if (!run_.current().advancePhase(PhaseEvent::recordingRequested))
        return; // a session or operation runs
    clearBusyNotice();
    model_.refreshCapabilities();
    if (model_.styleUsesAI(model_.style.get())
        && model_.polishWarmSchedule(model_.recognitionModel.get()) == PolishWarmSchedule::duringRecognition)
        polisher_.prewarm(model_.style.get());
    model_.polishPreview.set({});
    model_.recognitionPreview.set({});
    if (model_.correctionSuggestion.get())
        model_.correctionSuggestion.set(std::nullopt);

    target_ = fromHotkey
        ? model_.desktop.captureInsertionTarget(model_.contextMode.get() == VoiceContextMode::inputField)
        : std::nullopt;
    // Reading the user's clipboard may take the owner seconds (a large picture): begun
    // now, it is done by the time the text is pasted.
    if (target_ && model_.autoPaste.get())
        model_.desktop.prefetchClipboard();
    selectedText_.reset();
    selectedTextError_.reset();
    sessionAllowsTranslation_ = fromHotkey && model_.selectionTranslationEnabled.get();
    if (sessionAllowsTranslation_) {
        SelectedTextCapture selection = model_.desktop.captureSelectedText();
        if (selection)
            selectedText_ = *selection;
        else
            selectedTextError_ = selection.error().description();
    }

    engine_.vocabulary = parseVocabulary(vocabulary_.activeText()).terms();
    model_.preferredMicrophone.set(model_.inputDeviceUID.get().isEmpty()
                                       ? std::nullopt
                                       : model_.desktop.resolvePreferredMicrophone(model_.inputDeviceUID.get()));
    engine_.inputDeviceID =
        model_.preferredMicrophone.get() ? model_.preferredMicrophone.get()->id : std::nullopt;
    engine_.boostsQuietInput = model_.boostsQuietInput.get();
    engine_.initialBoostGain = initialBoostGain();
    engine_.comparisonEnabled = model_.comparisonEnabled();
    microphones_.noteSessionStart();

    comparison_.forgetTake();
    sessionUsesHold_ = hold;
    acceptsHotkeyCancel_ = hold && fromHotkey;
    stopWhenReady_ = false;
    takeBegun_ = false;
    model_.microphoneReading.set(std::nullopt);
    model_.microphoneGap.set(0);
    model_.microphoneChangeNote.set({});
    // The text on screen stays until the take has really begun (beginTake).
    model_.replySessionActive.set(reply);
    model_.replyDraftReady.set(false);
    if (!reply)
        model_.replySource.set(std::nullopt);
    model_.lastRecognitionModel.set(model_.recognitionModel.get());
    model_.lastPasteSucceeded.set(false);
    model_.elapsed.set(0);

    const Run session = run_.begin(RunIdentity::Kind::sessionStart);
    run_.lendRecogniser(session);
    const QUuid sessionID = session.id();
    startWindowCapture(fromHotkey, sessionID);
    session.notifyVisualChange();
    if (model_.comparisonEnabled())
        engine_.cancelComparisonTasks();
    run_.hold(core::spawn([lifetime = run_.lifetime(), session = this, sessionID](core::CancelToken token) -> QCoro::Task<void> {
        if (lifetime.alive())
            co_await session->runRecordingStart(sessionID, token);
    }));
}

double DictationSession::initialBoostGain() const
{
    if (!model_.boostsQuietInput.get())
        return 1.0;
    // Absent reads 0; a stored NaN or infinity would pass the clamps, so it counts as none.
    const double stored = settings_.inputBoost(microphones_.key());
    if (!std::isfinite(stored) || stored < 1.0)
        return 1.0;
    return std::min(stored, highestBoostGain);
}

// Remembers the gain the take's microphone needed, as its next take's starting gain.
// Read from the session's snapshot: switching boosting off or choosing another
// microphone while a take finishes does not change what that take does.
void DictationSession::rememberInputBoost(const SessionSnapshot& snapshot, double decibels)
{
    if (!snapshot.boostsQuietInput)
        return;
    const double gain =
        std::isfinite(decibels) ? std::clamp(std::pow(10.0, decibels / 20.0), 1.0, highestBoostGain) : 1.0;
    settings_.storeInputBoost(snapshot.microphoneKey, gain);
}

QCoro::Task<void> DictationSession::runRecordingStart(QUuid sessionID, core::CancelToken token)
{
    const Run session = run_.run(sessionID);
    const OperationResult<void> started = co_await engine_.start(token);
    if (started)
        session.apply(token, [&] { showRecordingStarted(session); });
    else
        session.apply([&] { showRecordingNotStarted(session, started.error()); });
}

// Through the take's guard: the take has begun, and the status says where it goes.
void DictationSession::showRecordingStarted(const Run& session)
{
    // The fallback is noted for this take only: a start that is over would add it to
    // the note of the take that replaced it.
    if (engine_.microphoneFellBackToDefault())
        microphones_.noteUnopenedDevice();
    model_.ready.set(model_.comparisonEnabled() ? engine_.isPrepared(model_.recognitionModel.get()) : true);
    model_.refreshCapabilities();
    beginTake();
    if (!advance(PhaseEvent::microphoneStarted, session.id()))
        return;
    if (const std::optional<QRectF> frame = std::exchange(pendingWindowReference_, std::nullopt))
        emit model_.windowReferenceChanged(*frame);
    session.setStatus(target_ ? target_->name + u" に入力します。"_s + model_.stopHint() + u"。"_s
                              : u"録音中。"_s + model_.stopHint() + u"。結果はこの画面に残ります。"_s);
    if (stopWhenReady_) {
        finishRecording();
    } else {
        startClock();
        session.notifyVisualChange();
    }
}

// Through the take's guard: a start that failed or was cancelled ends the take.
void DictationSession::showRecordingNotStarted(const Run& session, const OperationFailure& failure)
{
    acceptsHotkeyCancel_ = false;
    stopWindowCapture();
    selectedText_.reset();
    selectedTextError_.reset();
    target_.reset();
    if (!session.advancePhase(PhaseEvent::ended))
        return;
    if (failure.isCancellation()) {
        session.notifyVisualChange();
        return;
    }
    session.setStatus(failure.message());
    // Pressed from another application, the main window's status line is out of sight:
    // the HUD says it too, for as long as a busy notice.
    showBusyNotice(failure.message());
}

// The recording has started: only now does the previous text and what was said about
// it leave the screen. A start that fails or is cancelled leaves them as they were.
void DictationSession::beginTake()
{
    takeBegun_ = true;
    model_.transcript.set({}); // the observer resets the correction baseline
    model_.rawTranscript.set({});
    model_.doubtfulWords.set({});
    model_.aiNote.set({});
    model_.processingSeconds.set(std::nullopt);
    model_.lastUsedAI.set(false);
}

bool DictationSession::takeOnScreen() const
{
    return takeBegun_ && run_.isSessionStart();
}

// Recognisers open every take with an empty text. Until the take has begun that says
// nothing about the box, which keeps what it holds if the start then fails; live text of
// the session being started begins the take on screen. A preparation has no take.
void DictationSession::showRecognisedText(const QString& text)
{
    if (model_.phase.get() == VoicePhase::preparing && !takeOnScreen()) {
        if (text.isEmpty() || !run_.isSessionStart())
            return;
        beginTake();
    }
    model_.transcript.set(text);
}

// ----- Window context -------------------------------------------------------------------------

void DictationSession::startWindowCapture(bool fromHotkey, const QUuid& sessionID)
{
    stopWindowCapture();
    model_.contextNote.set({});
    if (model_.contextMode.get() != VoiceContextMode::window)
        return;
    if (!fromHotkey) {
        model_.contextNote.set(u"画面参照は、ほかのアプリの入力欄でショートカット録音したときに使います。"_s);
        return;
    }
    const std::optional<WindowContextTarget> window = model_.desktop.frontmostWindowTarget();
    if (!window) {
        model_.contextNote.set(model_.screenPermission.get()
                                   ? u"参照できる前面ウインドウがないため、音声だけで処理します。"_s
                                   : u"画面参照は未許可です。設定から画面の読み取りを許可できます。"_s);
        return;
    }
    if (includesWindow(model_.screenGlow.get()) && window->bounds.width() > 0)
        pendingWindowReference_ = window->bounds;
    model_.contextNote.set(SessionTexts::readingWindow());
    windowCapture_ = core::spawn([model = &model_, reader = &windowReader_, session = run_.run(sessionID),
                                  window = *window](core::CancelToken token) -> QCoro::Task<WindowContextSnapshot> {
        if (!session.isCurrent())
            co_return WindowContextSnapshot{};
        WindowContextSnapshot snapshot = co_await reader->read(window, token);
        session.apply(token, [&] { model->contextNote.set(snapshot.note); });
        co_return snapshot;
    });
}

void DictationSession::stopWindowCapture()
{
    pendingWindowReference_.reset();
    windowCapture_.cancel();
    windowCapture_ = {};
    windowReader_.cancel();
}

void DictationSession::stopAcceptingHotkeyCancel()
{
    acceptsHotkeyCancel_ = false;
}

} // namespace parlo
