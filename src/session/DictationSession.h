#pragma once

#include "core/Clock.h"
#include "core/Task.h"
#include "integration/InsertionTarget.h"
#include "integration/ReplySource.h"
#include "integration/SelectedTextCapture.h"
#include "integration/WindowContextReader.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishResult.h"
#include "polishing/PolishStyle.h"
#include "session/AppModel.h"
#include "session/ComparisonController.h"
#include "session/FinishedText.h"
#include "session/FinishingValues.h"
#include "session/SessionSnapshot.h"
#include "session/VoicePhase.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace parlo {

class DictationEngine;
class LocalTranslator;
class MailController;
class MicrophoneController;
class Run;
class RunIdentity;
class SettingsPersistence;
class TextPolisher;
class TranslationController;
class VocabularyController;

// The dictation session of the model: presses of the recording shortcut, starting,
// recording, cancelling, the finishing pipeline, delivery and the polishing of typed
// text. It writes the model's published fields; its own bookkeeping stays here. It
// begins and ends runs through the model's run identity and writes phase and status
// through their guards; it reaches the comparison, microphones, vocabulary, translation
// and mail through the controllers the model hands it.
//
// Owned by the model and used on its thread only. Its coroutines hold the model
// weakly: once the model is gone they end without touching the session.
class DictationSession {
public:
    // The services a session works with.
    struct Services {
        DictationEngine& engine;
        TextPolisher& polisher;
        LocalTranslator& translator;
        WindowContextReader& windowReader;
    };
    // The run identity and the controllers it works with.
    struct Controllers {
        RunIdentity& run;
        SettingsPersistence& settings;
        ComparisonController& comparison;
        MicrophoneController& microphones;
        VocabularyController& vocabulary;
        TranslationController& translation;
        MailController& mail;
    };

    DictationSession(AppModel& model, Services services, Controllers controllers);
    DictationSession(const DictationSession&) = delete;
    DictationSession& operator=(const DictationSession&) = delete;

    // ----- Presses and control (see AppModel) -----
    void handleHotkeyPress();
    void handleHotkeyRelease();
    void toggleRecording(bool fromHotkey);
    void startRecording(bool fromHotkey, bool hold, bool reply);
    void finishRecording();
    void showBusyNotice(const QString& text);
    void clearBusyNotice();
    void cancelOperation();
    void polishTypedText();
    void completeSession(const QUuid& sessionID);
    // The recogniser broke down: whatever runs ends, and a dictation's HUD says why.
    void handleEngineFailure(const QString& message);
    // The whole text the recogniser has for the current take.
    void showRecognisedText(const QString& text);

    // ----- For the model and its other controllers -----
    void stopWindowCapture();
    void stopAcceptingHotkeyCancel();
    void cancelTasks(); // the model is going away

    // ----- Observed by the model -----
    bool usesHold() const { return sessionUsesHold_; }
    bool acceptsHotkeyCancel() const { return acceptsHotkeyCancel_; }
    std::optional<AppModel::RefusedPress> takeRefusedFunctionPress()
    {
        return std::exchange(refusedFunctionPress_, {});
    }
    bool readsWindow() const { return static_cast<bool>(windowCapture_); } // the frontmost window is being read

private:
    // --- control ---
    void refuseBusyPress(VoicePhase phase, bool cancelling);
    QCoro::Task<void> runRecordingStart(QUuid sessionID, core::CancelToken token);
    void showRecordingStarted(const Run& session);
    void showRecordingNotStarted(const Run& session, const OperationFailure& failure);
    void beginTake();
    // The text box holds the current session's take (its live text or its result), not
    // the text from before it.
    bool takeOnScreen() const;
    void startClock();
    void tickElapsedClock();
    SessionSnapshot takeSnapshot();
    void startWindowCapture(bool fromHotkey, const QUuid& sessionID);
    double initialBoostGain() const;
    QCoro::Task<void> completeCancellation(QUuid cancelID, VoicePhase cancelledPhase, bool wasSessionStart,
                                           QString keptText, bool comparisonsCancelled);
    void endCancellation(const Run& quiet, VoicePhase cancelledPhase, bool wasSessionStart, const QString& keptText);

    // --- typed text ---
    void finishTypedPolish(const PolishResult& result, PolishStyle polishedStyle, const Run& polish,
                           core::Clock::TimePoint started);

    // --- finishing ---
    // The one step the finishing pipeline resumes through after a suspension: true while
    // `take` is current and `token` live. Otherwise the take ends here where it still owns
    // the model (its token was cancelled), and the caller returns. Static: `session` is
    // touched only through the take's guard, so the step holds once the model is gone.
    static bool resumes(DictationSession* session, const Run& take, const core::CancelToken& token);
    // Moves the phase for `event`; when the phase table refuses it, the session is out of
    // step and ends instead. False when the caller must stop.
    bool advance(PhaseEvent event, const QUuid& sessionID);
    QCoro::Task<void> finishPipeline(SessionSnapshot snapshot, core::CancelToken token);
    QCoro::Task<bool> readScreenForCorrections(Run take, ScreenReading& screen, core::CancelToken token);
    PolishContext settleFinishedText(const SessionSnapshot& snapshot, const QString& engineText,
                                     const ScreenReading& screen, FinishingValues& values);
    QCoro::Task<void> polishAndDeliver(SessionSnapshot snapshot, FinishingValues values, PolishContext context,
                                       core::CancelToken token);
    QCoro::Task<OperationResult<QString>> recogniseTake(const SessionSnapshot& snapshot,
                                                        std::optional<ComparisonTasks>& extra, core::CancelToken token);
    // The window's text when it arrives within `limit`, else nothing.
    QCoro::Task<std::optional<WindowContextSnapshot>> snapshot(core::TaskHandle<WindowContextSnapshot> capture,
                                                               core::Duration limit, core::CancelToken token);
    void warmAfterRecognition(const SessionSnapshot& snapshot, const QString& text);
    void rememberInputBoost(const SessionSnapshot& snapshot, double decibels);
    // `result` empty: no text was recognised. Entered straight after the take resumed.
    QCoro::Task<void> deliver(SessionSnapshot snapshot, FinishingValues values, std::optional<PolishResult> result,
                              core::CancelToken token);
    void deliverReplyDraft(const SessionSnapshot& snapshot, const FinishingValues& values, const PolishResult& draft,
                           ReplySource::Kind kind);
    QCoro::Task<void> pasteResult(SessionSnapshot snapshot, FinishingValues values, core::CancelToken token);
    // The closing status, with the partial-recognition note when the text is partial.
    void setClosingStatus(const QUuid& sessionID, const QString& text, const FinishingValues& values);

    AppModel& model_;
    RunIdentity& run_;
    SettingsPersistence& settings_;
    ComparisonController& comparison_;
    MicrophoneController& microphones_;
    VocabularyController& vocabulary_;
    TranslationController& translation_;
    MailController& mail_;
    DictationEngine& engine_;
    TextPolisher& polisher_;
    LocalTranslator& translator_;
    WindowContextReader& windowReader_;
    core::TaskHandle<void> clock_; // the 1 s elapsed-time clock of a recording
    core::TaskHandle<void> cancellation_; // the unwinding of the last cancelOperation
    bool stopWhenReady_ = false; // finish as soon as recording has started
    bool takeBegun_ = false; // the session last started has replaced the text on screen
    bool sessionUsesHold_ = false; // finishes on key release
    bool acceptsHotkeyCancel_ = false; // the shell's shortcut cancel may cancel it
    std::optional<AppModel::RefusedPress> refusedFunctionPress_;
    std::optional<InsertionTarget> target_; // the focused field captured at the start
    std::optional<SelectedTextSnapshot> selectedText_;
    std::optional<QString> selectedTextError_;
    bool sessionAllowsTranslation_ = false;
    core::TaskHandle<WindowContextSnapshot> windowCapture_; // the frontmost window being read
    std::optional<QRectF> pendingWindowReference_; // its frame, handed to the glow at recording start
    core::TaskHandle<void> busyNoticeClear_;
};

} // namespace parlo
