/*
 * Reacts to writes of AppModel's published settings. Each handler stores the new value through
 * SettingsPersistence and announces it. It then applies the side effects the setting needs, such
 * as reselecting or reloading the recogniser, re-registering hotkeys or refreshing a hint. Changes
 * that would disturb a running session are stored at once but applied only while the phase is
 * idle, or left to the next preparation. The second half builds display texts from the current
 * settings.
 */
#include "session/AppModel.h"

#include "platform/settings/SettingsStore.h"
#include "recognition/DictationEngine.h"
#include "session/DictationSession.h"
#include "session/MicrophoneDevices.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"
#include "vocabulary/DictionaryPackRecovery.h"
#include "vocabulary/DictionaryPacks.h"


using namespace Qt::StringLiterals;

namespace parlo {

// ----- Writes ----------------------------------------------------------------------------

void AppModel::showPendingSettingsNote()
{
    settings_->showPendingNote();
}

void AppModel::dismissVocabularyResetNotice()
{
    settings_->dismissVocabularyResetNotice();
}

// Each overload emits settingsChanged after storing, so observers hear of every value written
// through these.
void AppModel::storeSetting(const QString& key, bool value)
{
    settings_->store(key, value);
    emit settingsChanged();
}

void AppModel::storeSetting(const QString& key, const QString& value)
{
    settings_->store(key, value);
    emit settingsChanged();
}

void AppModel::storeSetting(const QString& key, const std::optional<KeyCombo>& combo)
{
    settings_->store(key, combo);
    emit settingsChanged();
}

void AppModel::emailFormatWritten()
{
    settings_->store(emailFormat.get());
    emit settingsChanged();
}

void AppModel::livePreviewWritten()
{
    storeSetting(SettingsKeys::livePreview, livePreview.get());
    // A session under way picks the flag up at its next start.
    if (phase.get() != VoicePhase::idle)
        return;
    // Between sessions the engine's comparison flag is recomputed. With live preview on Whisper
    // and a system recogniser present, the recogniser is prepared again and ready stays false
    // until it is. Otherwise the chosen model is simply selected.
    engine_.comparisonEnabled = comparisonEnabled();
    if (livePreview.get() && recognitionModel.get() == SpeechRecognitionModel::whisper
        && machine_.hasSystemRecogniser) {
        ready.set(false);
        prepareRecognizer();
    } else {
        (void)engine_.select(recognitionModel.get());
    }
}

void AppModel::styleWritten()
{
    storeSetting(SettingsKeys::polishStyle, style.get());
}

void AppModel::contextModeWritten()
{
    storeSetting(SettingsKeys::contextMode, contextMode.get());
    stopWindowCapture();
    contextNote.set({});
    warmUpWindowReading();
}

void AppModel::warmUpWindowReading()
{
    if (contextMode.get() == VoiceContextMode::window)
        desktop.warmUpTextRecognition();
}

void AppModel::whisperUsesGPUWritten(bool old)
{
    // The old value is passed in, so a write that changes nothing neither stores nor reloads.
    if (whisperUsesGPU.get() == old)
        return;
    storeSetting(SettingsKeys::whisperUsesGPU, whisperUsesGPU.get());
    // Kept for a build that has a GPU; without one nothing changes.
    if (!whisperGPUUnavailable.get())
        reloadWhisperForGPU();
}

void AppModel::reloadWhisperForGPU()
{
    // During a session the user is told on the current run's status why nothing switches yet.
    if (phase.get() != VoicePhase::idle) {
        // Stored already; the next preparation uses it.
        run_.current().setStatus(u"録音や文字起こしが終わってから切り替えます。"_s);
        return;
    }
    const bool useGPU = usesGPUForWhisper();
    // When Whisper is in use, directly or as the comparison partner, the whole recogniser is
    // prepared again. The reloading status is shown only if that preparation actually moved the
    // phase to preparing.
    if (recognitionModel.get() == SpeechRecognitionModel::whisper || comparisonMode.get()) {
        ready.set(false);
        prepareRecognizer();
        if (phase.get() == VoicePhase::preparing)
            run_.current().setStatus(SessionTexts::reloadingWhisper(useGPU));
        return;
    }
    // Otherwise only the engine's GPU flag changes, in a task kept in engineSetting_; the lifetime
    // check skips the call if the run's owner is gone by the time it runs.
    engineSetting_ = core::spawn([lifetime = run_.lifetime(), engine = &engine_, useGPU]() -> QCoro::Task<void> {
        if (lifetime.alive())
            co_await engine->setUsesGPU(useGPU);
    });
}

void AppModel::recordingShortcutWritten(const QString& key)
{
    // The custom combo only matters while the custom shortcut is chosen, so writing it
    // re-registers hotkeys only then. Writing the shortcut choice or the recording mode always
    // does.
    if (key == SettingsKeys::shortcutCombo) {
        storeSetting(key, shortcutCombo.get());
        if (shortcut.get() == HotKeyShortcut::custom)
            notifyHotkeyChange();
        return;
    }
    // Any key other than the shortcut choice is treated as the recording mode.
    if (key == SettingsKeys::shortcut)
        storeSetting(key, shortcut.get());
    else
        storeSetting(key, recordingMode.get());
    notifyHotkeyChange();
}

void AppModel::keepsTranslationHistoryWritten()
{
    storeSetting(SettingsKeys::keepsTranslationHistory, keepsTranslationHistory.get());
    // Switching it off keeps the shown list and the file.
    if (keepsTranslationHistory.get())
        loadTranslationHistory();
}

void AppModel::translateShortcutWritten(const QString& key)
{
    // A changed custom translate combo is announced only while the custom option is chosen. The
    // hint is rewritten only between sessions, so a session's status is not overwritten.
    if (key == SettingsKeys::translateCombo) {
        storeSetting(key, translateCombo.get());
        if (translateShortcut.get() != TranslateShortcut::custom)
            return;
    } else {
        storeSetting(key, translateShortcut.get());
    }
    if (phase.get() == VoicePhase::idle)
        translationStatus.set(translationHint());
    emit translateHotkeyChanged();
}

void AppModel::appearanceWritten()
{
    storeSetting(SettingsKeys::appearance, appearance.get());
    emit appearanceChanged();
}

void AppModel::replyShortcutWritten(const QString& key)
{
    // Same rule as the translate shortcut: the reply combo is stored always but announced only
    // while the custom reply shortcut is selected.
    if (key == SettingsKeys::replyCombo) {
        storeSetting(key, replyCombo.get());
        if (replyShortcut.get() != ReplyShortcut::custom)
            return;
    } else {
        storeSetting(key, replyShortcut.get());
    }
    emit replyHotkeyChanged();
}

// ----- Derived texts ------------------------------------------------------------------

QString AppModel::effectiveCustomInstructions() const
{
    // The email style wraps the user's instructions in the email format's own; every other style
    // passes them unchanged.
    if (style.get() == PolishStyle::email)
        return emailFormat.get().styleInstructions(customInstructions.get());
    return customInstructions.get();
}

QString AppModel::shortcutLabel() const
{
    return parlo::shortcutLabel(shortcut.get(), shortcutCombo.get());
}

QString AppModel::translateShortcutLabel() const
{
    return parlo::shortcutLabel(translateShortcut.get(), translateCombo.get());
}

QString AppModel::replyShortcutLabel() const
{
    return parlo::shortcutLabel(replyShortcut.get(), replyCombo.get());
}

QString AppModel::recordingModeHint() const
{
    return parlo::recordingModeHint(recordingMode.get());
}

QString AppModel::stopHint() const
{
    // Checked in order: a session using hold ends on key release; a Fn shortcut in hold mode
    // without such a session ends with the on-screen button; otherwise the shortcut label is
    // shown.
    if (session_->usesHold())
        return u"キーを離すと終了"_s;
    if (shortcut.get() == HotKeyShortcut::function && recordingMode.get() == RecordingMode::hold)
        return u"画面の録音ボタンで終了"_s;
    return shortcutLabel() + u" で終了"_s;
}

QString AppModel::translationHint() const
{
    // With the translate shortcut off the hint is built without a label.
    if (translateShortcut.get() == TranslateShortcut::off)
        return TranslationStatusTexts::hint(std::nullopt);
    return TranslationStatusTexts::hint(translateShortcutLabel());
}

} // namespace parlo
