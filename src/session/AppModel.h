#pragma once

#include "audio/MicrophoneDevice.h"
#include "audio/MicrophonePermission.h"
#include "audio/MicrophoneReading.h"
#include "audio/OperationFailure.h"
#include "core/Clock.h"
#include "core/Observable.h"
#include "core/Task.h"
#include "correction/CorrectionLearner.h"
#include "integration/EmailFormat.h"
#include "integration/InsertionTarget.h"
#include "integration/ReplySource.h"
#include "integration/SelectedTextCapture.h"
#include "integration/WindowContextReader.h"
#include "platform/desktop/AppAppearance.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishStyle.h"
#include "recognition/ModelComparison.h"
#include "recognition/SpeechRecognitionModel.h"
#include "recognition/whisper/MachineProfile.h"
#include "session/AppModelPlatform.h"
#include "session/FinishedText.h"
#include "session/FinishingValues.h"
#include "session/PhaseTransition.h"
#include "session/RunIdentity.h"
#include "session/SessionSnapshot.h"
#include "session/SettingsKeys.h"
#include "session/StateWriter.h"
#include "session/VoiceContextMode.h"
#include "session/VoicePhase.h"
#include "shortcuts/KeyCombo.h"
#include "shortcuts/ScreenGlowMode.h"
#include "shortcuts/ShortcutChoices.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationRecord.h"
#include "translation/TranslationStatusTexts.h"
#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/DictionaryUndo.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace parlo {

namespace platform {
class SettingsStore;
}

class ComparisonController;
class DictationEngine;
class DictationSession;
class LocalTranslator;
class MailController;
class MicrophoneController;
class SettingsPersistence;
class TextPolisher;
class TranslationController;
class TranslationHistoryStore;
class VocabularyController;

// The one application model: every published state and persisted setting, the session
// state machine over VoicePhase, and the actions every screen and the shell call.
//
// Views read the published fields (`model.status.get()`) and refresh on `changed` or on
// the narrower group signal named beside each field; settings are changed by writing
// their field (`model.autoPaste.set(false)`), which stores them at once. Asynchronous
// work carries the id of the run it started for (RunIdentity) and drops its result once
// that run is no longer current.
//
// Main thread only. The services given at construction must outlive the model.
class AppModel final : public core::ObservableModel {
    Q_OBJECT

    // The observer of a published field that only announces its group signal.
    struct Announce {
        AppModel* model;
        void (AppModel::*signal)();
        template<typename T>
        void operator()(const T&) const
        {
            emit(model->*signal)();
        }
    };

public:
    // The services the model works with, built and owned by the composition code.
    struct Dependencies {
        platform::SettingsStore& defaults;
        TranslationHistoryStore& historyStore;
        DictationEngine& engine;
        TextPolisher& polisher;
        LocalTranslator& translator;
        WindowContextReader& windowReader;
        MicrophonePermission microphonePermission = MicrophonePermission::systemDefault();
        MachineProfile machine;
        // Measures the free disk space now; empty: the machine profile's figure is used.
        std::function<std::optional<quint64>()> measureFreeDisk;
        // Why Whisper cannot decode on a GPU here; none where it can. It blocks (the engine
        // asks its devices), so the model asks once, off the main thread. Empty: a GPU can.
        std::function<std::optional<QString>()> whisperGPUUnavailable;
        // Lists the microphones, starts the 2 s microphone poll, refreshes the
        // capabilities and queues the first preparation. False: the model stays passive.
        bool startsMonitoring = true;
        // Seconds of quiet after a hand edit before a correction check; 0 checks at once.
        double correctionSettleDelay = 1.0;
    };

    // A press refused while the Fn key is held in hold mode, shown at its release.
    struct RefusedPress {
        VoicePhase phase = VoicePhase::idle;
        bool cancelling = false;
    };

    // `desktop` must have every closure set (AppModelPlatform::unset); the model refuses
    // to start without one.
    AppModel(Dependencies dependencies, AppModelPlatform desktop, QObject* parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

signals:
    // Narrow change signals; `changed` (inherited) fires for every field as well.
    void sessionChanged(); // phase, status, busy notice, elapsed time, cancelling, ready, shortcut ready
    void resultChanged(); // transcript and previews, notes, timing, doubtful words, suggestion, reply
    void capabilitiesChanged(); // microphone, Accessibility, screen reading, language model
    void microphonesChanged(); // readings, gap, default and listed devices, pinned device, note
    void comparisonChanged(); // comparison mode, rows, note, status, tally
    void translationChanged(); // translation texts and status, paste box, history
    void vocabularyChanged(); // vocabulary text, pack ledger, undo
    void settingsChanged(); // every other setting

    // What the shell follows (emitted in place, synchronously).
    void visualStateChanged(); // phase, status or result changed as the status item, HUD and glow show
    void hotkeyChanged(); // recording shortcut, its combination, mode or Accessibility trust changed
    void translateHotkeyChanged();
    void replyHotkeyChanged();
    void appearanceChanged();
    void translationShowRequested(); // bring the translation view forward
    void windowReferenceChanged(const QRectF& frame); // frame of the window being read, for the glow

public:
    // ===== Session state =================================================================
    // Changes only through a run's guard (the state writer's advancePhase).
    StateWriter::Phase phase{this, VoicePhase::idle, [this](const VoicePhase&) { phaseWritten(); }};
    core::Published<int> elapsed{this, 0, announce(&AppModel::sessionChanged)}; // whole seconds recorded
    core::Published<bool> isCancelling{this, false, announce(&AppModel::sessionChanged)};
    // A refused press or a recording that could not start, for 1.5 s.
    core::Published<QString> busyNotice{this, {}, announce(&AppModel::sessionChanged)};
    // Written by the model and its controllers only (through a run's guard); the shell
    // hands its notices in (showShellNotice).
    StateWriter::Status status{this, QStringLiteral("話した言葉を、使える文章へ。"), announce(&AppModel::sessionChanged)};
    core::Published<bool> ready{this, false, announce(&AppModel::sessionChanged)}; // the recogniser is prepared
    core::Published<bool> hotkeyReady{this, false, announce(&AppModel::sessionChanged)}; // written by the shell

    // ===== Results of the last session ===================================================
    core::Published<QString> transcript{this, {}, [this](const QString&) { transcriptWritten(); }};
    core::Published<QString> rawTranscript{this, {}, announce(&AppModel::resultChanged)}; // before polishing
    core::Published<QString> recognitionPreview{this, {}, announce(&AppModel::resultChanged)}; // while finishing
    core::Published<QString> polishPreview{this, {}, announce(&AppModel::resultChanged)}; // while the model writes
    core::Published<QString> aiNote{this, {}, announce(&AppModel::resultChanged)};
    core::Published<bool> lastUsedAI{this, false, announce(&AppModel::resultChanged)};
    core::Published<std::optional<double>> processingSeconds{this, std::nullopt, announce(&AppModel::resultChanged)};
    core::Published<std::optional<SpeechRecognitionModel>> lastRecognitionModel{this, std::nullopt,
                                                                                announce(&AppModel::resultChanged)};
    core::Published<QStringList> doubtfulWords{this, {}, announce(&AppModel::resultChanged)};
    core::Published<QString> contextNote{this, {}, announce(&AppModel::resultChanged)};
    core::Published<bool> lastPasteSucceeded{this, false, announce(&AppModel::resultChanged)};
    core::Published<std::optional<CorrectionLearner::Suggestion>> correctionSuggestion{
        this, std::nullopt, announce(&AppModel::resultChanged)};
    core::Published<std::optional<ReplySource>> replySource{this, std::nullopt, announce(&AppModel::resultChanged)};
    // The message selected in the mail application as a screen previews it (a reply
    // falls back to it); no screen of this desktop writes it yet.
    core::Published<std::optional<ReplySource>> mailSelectionPreview{this, std::nullopt,
                                                                     announce(&AppModel::resultChanged)};
    core::Published<bool> replySessionActive{this, false, announce(&AppModel::resultChanged)};
    core::Published<bool> replyDraftReady{this, false, announce(&AppModel::resultChanged)};

    // ===== Microphones ==================================================================
    core::Published<std::optional<MicrophoneReading>> microphoneReading{this, std::nullopt,
                                                                        announce(&AppModel::microphonesChanged)};
    // The longest stretch without audio while the stream was interrupted, in seconds.
    core::Published<double> microphoneGap{this, 0, announce(&AppModel::microphonesChanged)};
    core::Published<MicrophoneDevice> defaultMicrophone{
        this, MicrophoneDevice{.source = MicrophoneDevice::Source::systemDefault}, announce(&AppModel::microphonesChanged)};
    core::Published<QList<MicrophoneDeviceOption>> inputDevices{this, {}, announce(&AppModel::microphonesChanged)};
    // The pinned device as present now; nothing when none is pinned or it is missing.
    core::Published<std::optional<MicrophoneDevice>> preferredMicrophone{this, std::nullopt,
                                                                         announce(&AppModel::microphonesChanged)};
    core::Published<QString> microphoneChangeNote{this, {}, announce(&AppModel::microphonesChanged)};

    // ===== Capabilities (refreshCapabilities) ===========================================
    core::Published<bool> microphone{this, false, announce(&AppModel::capabilitiesChanged)}; // access authorised
    core::Published<bool> accessibility{this, false, announce(&AppModel::capabilitiesChanged)};
    core::Published<bool> screenPermission{this, false, announce(&AppModel::capabilitiesChanged)};
    core::Published<bool> aiAvailable{this, false, announce(&AppModel::capabilitiesChanged)};
    core::Published<QString> aiAvailability{this, {}, announce(&AppModel::capabilitiesChanged)};
    // Why the GPU switch cannot apply here (also while the engine is still being asked);
    // none where Whisper can decode on a GPU.
    core::Published<std::optional<QString>> whisperGPUUnavailable{this, std::nullopt,
                                                                  announce(&AppModel::capabilitiesChanged)};

    // ===== Comparison of recognisers ====================================================
    core::Published<bool> comparisonMode{this, false, announce(&AppModel::comparisonChanged)}; // setting
    core::Published<QList<ModelComparisonRow>> comparisonRows{this, {}, announce(&AppModel::comparisonChanged)};
    core::Published<QString> comparisonNote{this, {}, announce(&AppModel::comparisonChanged)};
    core::Published<QString> comparisonStatus{this, {}, announce(&AppModel::comparisonChanged)};
    core::Published<ComparisonTally> comparisonTally{this, {}, announce(&AppModel::comparisonChanged)}; // setting

    // ===== Translation ==================================================================
    core::Published<QString> translationSource{this, {}, announce(&AppModel::translationChanged)};
    core::Published<QString> translationText{this, {}, announce(&AppModel::translationChanged)};
    core::Published<QString> translationAppName{this, {}, announce(&AppModel::translationChanged)};
    core::Published<QString> translationPageTitle{this, {}, announce(&AppModel::translationChanged)};
    core::Published<QString> translationPageURL{this, {}, announce(&AppModel::translationChanged)};
    // A note about the history: a reopened record's truncation, an unreadable history
    // file, a history that could not be saved.
    core::Published<QString> translationHistoryNotice{this, {}, announce(&AppModel::translationChanged)};
    core::Published<QString> pastedEnglish{this, {}, [this](const QString&) { pastedEnglishWritten(); }};
    core::Published<QString> pasteNotice{this, {}, announce(&AppModel::translationChanged)};
    core::Published<QString> translationStatus{this, TranslationStatusTexts::hint(std::nullopt),
                                               announce(&AppModel::translationChanged)};
    core::Published<QString> translationModelStatus{this, TranslationStatusTexts::initialModelStatus(),
                                                    announce(&AppModel::translationChanged)};
    // What the last status refresh found; nothing until one has run.
    core::Published<std::optional<TranslationAvailability>> translationAvailability{
        this, std::nullopt, announce(&AppModel::translationChanged)};
    core::Published<bool> translationFailed{this, false, announce(&AppModel::translationChanged)};
    core::Published<std::vector<TranslationRecord>> translationHistory{this, {}, announce(&AppModel::translationChanged)};

    // ===== Vocabulary (settings "dictionary", "dictionaryPacks") ========================
    core::Published<QString> dictionary{this, {}, [this](const QString& old) { dictionaryWritten(old); }};
    core::Published<DictionaryPackLedger> dictionaryPacks{this, {}, [this](const DictionaryPackLedger&) {
                                                              dictionaryPacksWritten();
                                                          }};
    core::Published<std::optional<DictionaryUndo>> dictionaryUndo{this, std::nullopt, announce(&AppModel::vocabularyChanged)};
    // That the vocabulary was reset with an unreadable settings file and where the old
    // one is; shown on the vocabulary screen until the user dismisses it (also across
    // restarts). Empty when there is nothing to say.
    core::Published<QString> vocabularyResetNotice{this, {}, announce(&AppModel::vocabularyChanged)};

    // ===== The settings file ==============================================================
    // That it could not be read at start and where the old file went, and saves that
    // fail; shown by the settings window, each new note once in `status` as well.
    core::Published<QString> settingsNotice{this, {}, announce(&AppModel::settingsChanged)};

    // ===== Settings (each stored under its key on every write) ==========================
    // Written through selectRecognitionModel / selectWhisperBuild / selectInputDevice.
    core::Published<SpeechRecognitionModel> recognitionModel{this, SpeechRecognitionModel::apple,
                                                             announce(&AppModel::settingsChanged)};
    core::Published<WhisperModelVariant> whisperBuild{this, WhisperModelVariant::largeV3, announce(&AppModel::settingsChanged)};
    core::Published<QString> inputDeviceUID{this, {}, announce(&AppModel::settingsChanged)}; // empty: the system default
    core::Published<QString> inputDeviceName{this, {}, announce(&AppModel::settingsChanged)};
    // Written directly by the settings screens.
    core::Published<bool> whisperUsesGPU{this, false, [this](const bool& old) { whisperUsesGPUWritten(old); }};
    core::Published<bool> selectionTranslationEnabled{this, true, stores(SettingsKeys::selectionTranslationEnabled,
                                                                         &AppModel::selectionTranslationEnabled)};
    core::Published<bool> autoPaste{this, true, stores(SettingsKeys::autoPaste, &AppModel::autoPaste)};
    core::Published<bool> hudShowsText{this, true, stores(SettingsKeys::hudShowsText, &AppModel::hudShowsText)};
    core::Published<bool> livePreview{this, true, [this](const bool&) { livePreviewWritten(); }};
    core::Published<PolishStyle> style{this, PolishStyle::clean, [this](const PolishStyle&) { styleWritten(); }};
    core::Published<bool> cleanStyleUsesAI{this, false, stores(SettingsKeys::cleanStyleUsesAI, &AppModel::cleanStyleUsesAI)};
    core::Published<VoiceContextMode> contextMode{this, VoiceContextMode::off,
                                                  [this](const VoiceContextMode&) { contextModeWritten(); }};
    core::Published<QString> customInstructions{this, {}, stores(SettingsKeys::customInstructions,
                                                                 &AppModel::customInstructions)};
    core::Published<bool> boostsQuietInput{this, true, stores(SettingsKeys::boostsQuietInput, &AppModel::boostsQuietInput)};
    core::Published<EmailFormat> emailFormat{this, {}, [this](const EmailFormat&) { emailFormatWritten(); }};
    core::Published<RecordingMode> recordingMode{this, RecordingMode::toggle, [this](const RecordingMode&) {
                                                     recordingShortcutWritten(SettingsKeys::recordingMode);
                                                 }};
    core::Published<HotKeyShortcut> shortcut{this, HotKeyShortcut::controlOptionSpace, [this](const HotKeyShortcut&) {
                                                 recordingShortcutWritten(SettingsKeys::shortcut);
                                             }};
    core::Published<std::optional<KeyCombo>> shortcutCombo{this, std::nullopt, [this](const std::optional<KeyCombo>&) {
                                                               recordingShortcutWritten(SettingsKeys::shortcutCombo);
                                                           }};
    core::Published<bool> keepsTranslationHistory{this, true, [this](const bool&) { keepsTranslationHistoryWritten(); }};
    core::Published<TranslateShortcut> translateShortcut{this, TranslateShortcut::controlOptionT,
                                                         [this](const TranslateShortcut&) {
                                                             translateShortcutWritten(SettingsKeys::translateShortcut);
                                                         }};
    core::Published<std::optional<KeyCombo>> translateCombo{this, std::nullopt, [this](const std::optional<KeyCombo>&) {
                                                                translateShortcutWritten(SettingsKeys::translateCombo);
                                                            }};
    core::Published<QString> translationGlossary{this, {}, stores(SettingsKeys::translationGlossary,
                                                                  &AppModel::translationGlossary)};
    core::Published<ScreenGlowMode> screenGlow{this, ScreenGlowMode::both, stores(SettingsKeys::screenGlow,
                                                                                  &AppModel::screenGlow)};
    core::Published<AppAppearance> appearance{this, AppAppearance::system, [this](const AppAppearance&) {
                                                  appearanceWritten();
                                              }};
    core::Published<ReplyShortcut> replyShortcut{this, ReplyShortcut::controlOptionR, [this](const ReplyShortcut&) {
                                                     replyShortcutWritten(SettingsKeys::replyShortcut);
                                                 }};
    core::Published<std::optional<KeyCombo>> replyCombo{this, std::nullopt, [this](const std::optional<KeyCombo>&) {
                                                            replyShortcutWritten(SettingsKeys::replyCombo);
                                                        }};

    // The desktop, as closures; each replaceable after construction (never by an empty one).
    AppModelPlatform desktop;

    // The machine as measured when the model was created.
    const MachineProfile& machine() const { return machine_; }
    const MicrophonePermission& microphonePermission() const { return microphonePermission_; }

    // ===== Notices of the shell =========================================================
    // The shell's word for the status line (a shortcut's registration, a refused quit);
    // the model shows it as its status.
    void showShellNotice(const QString& text);
    // Shows `text` only while the status line holds the ready line; true when shown.
    bool showShellNoticeOverReadyLine(const QString& text);
    // The shell's notice for after a wait: shown only while the run current now still
    // is, so a take begun meanwhile keeps its own line.
    std::function<void(const QString&)> shellNoticeForCurrentRun() const;

    // ===== Capabilities, notices and derived values =====================================
    // Re-reads microphone access, Accessibility trust, screen reading and the language
    // model (also run by the permission buttons and when a window is shown).
    void refreshCapabilities();
    void clearBusyNotice();
    // Makes the current transcript the baseline of correction learning (the transcript
    // observer; the transcript editor writes through setTranscriptKeepingBaseline).
    void resetCorrectionBaseline();

    bool comparisonEnabled() const; // both recognisers run on a take (comparison or live preview)
    bool styleUsesAI(PolishStyle style) const;
    PolishWarmSchedule polishWarmSchedule(SpeechRecognitionModel model) const;
    bool inputWasQuiet() const; // the last final reading was too quiet to trust
    bool showsSessionNote() const;
    bool showsWindowCaptureGlow() const;
    // Preparing a recogniser without starting a recording (the warm-up, "モデルを準備").
    bool preparesModelOnly() const;
    std::optional<MicrophoneDeviceOption> builtInMicrophoneOption() const;

    // ===== Settings =====================================================================
    // Replaces text and ledger together, keeping the previous pair for one undo.
    void applyDictionaryChange(const QString& text, const DictionaryPackLedger& packs, const QString& label);
    void setPackEntryEnabled(const QString& packID, bool enabled);
    // Undoes the last applyDictionaryChange when nothing changed since.
    bool undoDictionaryChange();
    QString effectiveCustomInstructions() const; // what polishing is told
    QString shortcutLabel() const; // "Ctrl+Alt+Space", "Fn / 地球儀", a recorded combination, "キー未設定"
    QString translateShortcutLabel() const;
    QString replyShortcutLabel() const;
    QString recordingModeHint() const;
    QString stopHint() const; // how the running recording ends
    QString translationHint() const; // the translation view's idle line

    // ===== Dictation control ============================================================
    void handleHotkeyPress(); // key down of the recording shortcut
    void handleHotkeyRelease(); // key up of the recording shortcut
    // The record button (fromHotkey false) and the menu command (true).
    void toggleRecording(bool fromHotkey);
    // A start with every choice given (the model's own reply dictation); refused, with a
    // warning, unless idle.
    void startRecording(bool fromHotkey, bool hold, bool reply);
    // Escape and every cancel button: stops what runs (not while idle or inserting).
    void cancelOperation();
    // The shell's shortcut cancel may cancel the running session (a held-key session
    // started from the shortcut, until it stops recording).
    bool acceptsHotkeyCancel() const;
    // Takes over a press refused while the Fn key is held in hold mode, which would be
    // refused at its release (the shell's cancel of the Fn key): none is shown.
    std::optional<RefusedPress> takeRefusedFunctionPress();

    // ===== Microphones ==================================================================
    void selectInputDevice(const QString& uid); // empty: follow the system default
    QString missingMicrophoneNote() const;
    QString activeMicrophoneName() const; // the microphone in use, for the main window
    // Why the chosen microphone was not used this session; empty when it was.
    const QString& microphoneFallbackNote() const;
    void openSoundInputSettings();
    // Opens the maker's support page in the browser; when it does not open, the status
    // says so and gives the address.
    void openSupportPage(const QUrl& page);

    // ===== Recognisers and preparation ==================================================
    void selectRecognitionModel(SpeechRecognitionModel model);
    void selectWhisperBuild(WhisperModelVariant build);
    // Prepares the chosen recogniser (and the second one of comparison or live preview)
    // and asks for microphone access; only while idle.
    void prepareRecognizer();
    // Starts loading the text recognition of window reads in the background when the
    // context mode reads the window, so the first read does not wait for it.
    void warmUpWindowReading();
    void deferMicrophoneRequest(); // the first-run guide is due and asks for the microphone itself
    void endMicrophoneRequestDeferral(); // the first-run guide closed
    bool microphoneRequestDeferred() const;
    QString readyMessage() const;
    // What the status line says when there is nothing to report: the ready line once the
    // recogniser is ready, else nothing.
    QString idleStatus() const { return ready.get() ? readyMessage() : QString(); }
    // Switches comparison mode off, saying why.
    void turnOffComparisonMode(const QString& prefix);

    // ===== Translation history ==========================================================
    void loadTranslationHistory();
    // Empties the shown history and removes its file; the error when the file stays.
    core::Expected<void> clearTranslationHistory();
    // There is history to clear: shown, or in a file (also while keeping is off).
    bool hasSavedTranslationHistory() const;
    // Asks where to save the shown translation and writes it as plain text.
    void exportTranslation();

    // ===== Mail replies and new mail =====================================================
    void handleReplyHotkeyPress(); // key down of the reply shortcut
    // Chooses the message to answer (the selection of another application, else the
    // mail application's selected message, else the last one) and starts a reply
    // dictation; says why when there is none. Only from idle.
    QCoro::Task<void> startReplyDictation();

    // ===== Selection and pasted-text translation =========================================
    void handleTranslateHotkey(); // the translation shortcut or menu command
    void insertTranslationSample();
    void translatePastedText(); // the paste box
    void translateClipboard(); // waits for a pending restore of the user's clipboard first
    void clearTranslation(); // the translation view was closed
    core::TaskHandle<void> refreshTranslationModelStatus();
    // The settings' preparation of the translation models did not complete.
    void reportTranslationPreparationFailed();
    bool showTranslationRecord(const QUuid& id); // false: busy, or no such record
    void deleteTranslationRecord(const QUuid& id);
    bool translationFailedWithoutSource() const;
    bool showsPasteBox() const;
    QString translationSourceLabel() const; // "貼り付けた英文", "選択した英文", "<app>で選択した英文"
    void showTranslationView() { emit translationShowRequested(); } // a view asks for the translation view

    // ===== Typed text ===================================================================
    void polishTypedText(); // polishes the text box without recording
    void insertSampleText();
    void revertToOriginal();
    void clearResult();
    QString visibleText(bool showOriginal) const;
    void copyResult(bool showOriginal);

    // ===== Session completion ===========================================================
    // The status for a session without recognised text, from the last microphone reading.
    QString noSpeechMessage() const;
    // The note added when the input was quiet: peak level and voiced time of `reading`.
    static QString quietInputWarning(const std::optional<MicrophoneReading>& reading);
    // The delivered text of the e-mail style: opening and signature added (left out in a
    // reply window when the format trims replies); other styles unchanged.
    QString formatForEmailStyle(const QString& text, PolishStyle style, bool replyWindow) const;

    // ===== Correction suggestions and vocabulary registration ===========================
    // A hand edit of the transcript: written without moving the correction baseline, so
    // what the user typed can be compared with what the model wrote.
    void setTranscriptKeepingBaseline(const QString& text);
    // After a hand edit or an answered suggestion: checks once the user has paused
    // (correctionSettleDelay, longer while an input method composes); at once for 0.
    void scheduleCorrectionCheck();
    // The card's "覚える" with its two texts as the user left them.
    void acceptCorrectionSuggestion(const CorrectionLearner::Suggestion& shown, const QString& heard,
                                    const QString& written);
    // The suggestion shown is answered without registering it.
    void dismissCorrectionSuggestion();
    // Registers `heard` → `written`; the error text, or nothing when registered (or already
    // present). With `applyToTranscript` the current text is rewritten as well when idle.
    std::optional<QString> addDictionaryEntry(const QString& heard, const QString& written, bool applyToTranscript);
    // A vocabulary screen has shown an outcome of its own: a registration outcome still on
    // the status line is no longer the latest and gives way to the idle status.
    void retireDictionaryStatus();
    // The user has seen vocabularyResetNotice: it goes, also for later runs.
    void dismissVocabularyResetNotice();

    // ===== Comparison of recognisers ====================================================
    // The row's "採用" button: its text replaces the result (re-polished when the take
    // was polished) and counts as the user's vote.
    void adoptComparisonCandidate(SpeechRecognitionModel model);

private:
    Announce announce(void (AppModel::*signal)()) { return {this, signal}; }
    // The observer of a plain setting: stores the field's value under `key`.
    template<typename T>
    std::function<void(const T&)> stores(const QString& key, core::Published<T> AppModel::*field)
    {
        return [this, key, field](const T&) { storeSetting(key, (this->*field).get()); };
    }
    // Stores a written setting and announces it (settingsChanged).
    void storeSetting(const QString& key, bool value);
    void storeSetting(const QString& key, const QString& value);
    void storeSetting(const QString& key, const std::optional<KeyCombo>& combo);
    // Enumerations are stored as their raw values.
    template<typename E>
        requires std::is_enum_v<E>
    void storeSetting(const QString& key, E value)
    {
        storeSetting(key, rawValue(value));
    }

    // --- construction ---
    void installCallbacks();
    void startMonitoring();
    void handleEngineFailure(const QString& message);
    // The level meter and the longest gap of the take being recorded.
    void noteMicrophoneReading(const MicrophoneReading& reading);
    void notifyHotkeyChange();

    // --- observers ---
    void phaseWritten();
    void transcriptWritten();
    void pastedEnglishWritten();
    void dictionaryWritten(const QString& oldText);
    void dictionaryPacksWritten();
    void whisperUsesGPUWritten(bool old);
    void livePreviewWritten();
    void styleWritten();
    void contextModeWritten();
    void emailFormatWritten();
    void recordingShortcutWritten(const QString& key);
    void keepsTranslationHistoryWritten();
    void translateShortcutWritten(const QString& key);
    void appearanceWritten();
    void replyShortcutWritten(const QString& key);

    // --- settings ---
    // The start note of the settings file in front of the status, once.
    void showPendingSettingsNote();
    void reloadWhisperForGPU();

    // --- recognisers ---
    std::optional<quint64> freeDiskBytes() const;
    MachineProfile measuredMachine() const; // the profile with the free space measured now
    QString compactBuildHint(SpeechRecognitionModel chosen) const;
    bool usesGPUForWhisper() const;
    QCoro::Task<bool> prepareSecondRecognisers(Run preparation, QString& prefix, bool& microphoneStep,
                                               core::CancelToken token);
    QCoro::Task<bool> settleMicrophoneAccess(Run preparation, QString prefix, core::CancelToken token);
    QCoro::Task<void> runPreparation(Run preparation, WhisperModelVariant build, core::CancelToken token);
    void endPreparation(const Run& preparation, const std::optional<OperationFailure>& failure);
    // Asks the engine once, off the main thread, whether it can decode on a GPU.
    void askWhisperGPU(std::function<std::optional<QString>()> ask);

    // --- session ---
    void stopWindowCapture();

    platform::SettingsStore& defaults_;
    DictationEngine& engine_;
    TextPolisher& polisher_;
    LocalTranslator& translator_;
    WindowContextReader& windowReader_;
    MicrophonePermission microphonePermission_;
    MachineProfile machine_;
    std::function<std::optional<quint64>()> measureFreeDisk_;

    core::TaskHandle<void> gpuCheck_; // the engine being asked about its GPU
    core::TaskHandle<void> firstPreparation_; // the preparation queued when monitoring starts
    core::TaskHandle<void> engineSetting_; // a build or GPU choice handed to the engine outside a preparation
    core::TaskHandle<void> supportPage_; // the support page being opened
    bool permissionNeedsHotkeyRefresh_ = false; // Accessibility trust changed, shell not told yet

    // The owner of the current asynchronous work, shared by the features, and the one
    // writer of phase and status: the model and its controllers write them through its
    // guards and change it only through its operations.
    RunIdentity run_{phase, status, [this] { emit visualStateChanged(); }};
    // Built after every published field, gone before them; each after the ones it is handed.
    std::unique_ptr<SettingsPersistence> settings_;
    std::unique_ptr<VocabularyController> vocabulary_;
    std::unique_ptr<MicrophoneController> microphones_;
    std::unique_ptr<ComparisonController> comparison_;
    std::unique_ptr<TranslationController> translation_; // translation, its history and export
    std::unique_ptr<MailController> mail_; // reply dictation and new mail
    std::unique_ptr<DictationSession> session_;
    core::TaskHandle<void> replyStart_; // a reply dictation choosing its message
};

} // namespace parlo
