#include "session/AppModel.h"

#include "platform/settings/SettingsStore.h"
#include "recognition/DictationEngine.h"
#include "session/MicrophoneDevices.h"
#include "session/SessionTexts.h"
#include "vocabulary/DictionaryPackRecovery.h"
#include "vocabulary/DictionaryPacks.h"

#include <QPointer>

#include <cmath>
#include <utility>

namespace parlo {

// ----- Loading ---------------------------------------------------------------------------

void AppModel::loadSettings()
{
    const platform::SettingsStore& store = defaults_;
    const auto boolean = [&store](const QString& key, bool fallback) { return store.value<bool>(key).value_or(fallback); };
    const auto text = [&store](const QString& key) { return store.stringValue(key); };
    // An enumeration: the stored raw value, else the fallback (absent or unknown alike).
    const auto choice = [&text](const QString& key, auto parse, auto fallback) {
        return parse(text(key)).value_or(fallback);
    };
    const bool large = machine_.hasTwelveGigabytes();

    recognitionModel.setSilently(choice(SettingsKeys::recognitionModel, &speechRecognitionModel,
                                        large ? SpeechRecognitionModel::whisper : SpeechRecognitionModel::apple));
    whisperBuild.setSilently(choice(SettingsKeys::whisperBuild, &whisperModelVariant,
                                    large ? WhisperModelVariant::largeV3 : WhisperModelVariant::largeV3Compact947));
    whisperUsesGPU.setSilently(store.boolValue(SettingsKeys::whisperUsesGPU));
    const QString uid = text(SettingsKeys::inputDeviceUID);
    if (!MicrophoneDevices::isSystemAggregateUID(uid)) {
        inputDeviceUID.setSilently(uid);
        inputDeviceName.setSilently(text(SettingsKeys::inputDeviceName));
    }
    comparisonTally.setSilently(ComparisonTally::load(store));
    selectionTranslationEnabled.setSilently(boolean(SettingsKeys::selectionTranslationEnabled, true));
    loadVocabulary();
    autoPaste.setSilently(boolean(SettingsKeys::autoPaste, true));
    hudShowsText.setSilently(boolean(SettingsKeys::hudShowsText, true));
    livePreview.setSilently(boolean(SettingsKeys::livePreview, true));
    // The e-mail style is chosen per dictation and never survives a restart.
    const PolishStyle storedStyle = choice(SettingsKeys::polishStyle, &polishStyleFromRawValue, PolishStyle::clean);
    style.setSilently(storedStyle == PolishStyle::email ? PolishStyle::clean : storedStyle);
    if (store.contains(SettingsKeys::contextMode)) {
        contextMode.setSilently(choice(SettingsKeys::contextMode, &voiceContextModeFromRawValue, VoiceContextMode::off));
    } else {
        // Migrated from the older switch; stored the first time the mode is written.
        contextMode.setSilently(store.boolValue(SettingsKeys::useFieldContext) ? VoiceContextMode::inputField
                                                                                : VoiceContextMode::off);
    }
    customInstructions.setSilently(text(SettingsKeys::customInstructions));
    cleanStyleUsesAI.setSilently(boolean(SettingsKeys::cleanStyleUsesAI, large));
    boostsQuietInput.setSilently(boolean(SettingsKeys::boostsQuietInput, true));
    emailFormat.setSilently(EmailFormat::load(store));
    recordingMode.setSilently(text(SettingsKeys::recordingMode) == rawValue(RecordingMode::hold) ? RecordingMode::hold
                                                                                                 : RecordingMode::toggle);
    shortcut.setSilently(choice(SettingsKeys::shortcut, &hotKeyShortcutFromRawValue, HotKeyShortcut::controlOptionSpace));
    shortcutCombo.setSilently(loadKeyCombo(SettingsKeys::shortcutCombo, store));
    keepsTranslationHistory.setSilently(boolean(SettingsKeys::keepsTranslationHistory, true));
    translateShortcut.setSilently(
        choice(SettingsKeys::translateShortcut, &translateShortcutFromRawValue, TranslateShortcut::controlOptionT));
    translateCombo.setSilently(loadKeyCombo(SettingsKeys::translateCombo, store));
    translationGlossary.setSilently(text(SettingsKeys::translationGlossary));
    screenGlow.setSilently(choice(SettingsKeys::screenGlow, &screenGlowModeFromRawValue, ScreenGlowMode::both));
    appearance.setSilently(choice(SettingsKeys::appearance, &appAppearanceFromRawValue, AppAppearance::system));
    replyShortcut.setSilently(choice(SettingsKeys::replyShortcut, &replyShortcutFromRawValue, ReplyShortcut::controlOptionR));
    replyCombo.setSilently(loadKeyCombo(SettingsKeys::replyCombo, store));

    // Comparison mode never survives a restart.
    comparisonMode.setSilently(false);
    if (store.boolValue(SettingsKeys::comparisonMode))
        defaults_.set(SettingsKeys::comparisonMode, false);
    engine_.comparisonEnabled = comparisonEnabled();

    if (machine_.physicalMemoryBytes < MachineProfile::whisperMemoryFloor
        && recognitionModel.get() == SpeechRecognitionModel::whisper) {
        recognitionModel.setSilently(SpeechRecognitionModel::apple);
        defaults_.set(SettingsKeys::recognitionModel, rawValue(SpeechRecognitionModel::apple));
        const auto gigabytes = std::llround(double(machine_.physicalMemoryBytes) / double(1ull << 30));
        status.setSilently(SessionTexts::switchedToFastRecogniser(gigabytes));
    }

    if (const QString& note = settingsNotes_.startNote(); !note.isEmpty()) {
        status.setSilently(note);
        pendingSettingsNote_ = note;
    }
    settingsNotice.setSilently(settingsNotes_.text());

    // No recogniser is cached yet, so this only records the build.
    engine_.setWhisperBuild(whisperBuild.get());
    (void)engine_.select(recognitionModel.get()); // a refusal keeps the engine's selection
}

void AppModel::loadVocabulary()
{
    const QString text = defaults_.stringValue(SettingsKeys::dictionary);
    dictionary.setSilently(text);
    const std::optional<platform::SettingValue> stored = defaults_.object(SettingsKeys::dictionaryPacks);
    if (!stored) {
        const DictionaryPackLedger recovered = DictionaryPacks::recoverLedger(text);
        dictionaryPacks.setSilently(recovered);
        if (const auto encoded = recovered.encoded())
            defaults_.set(SettingsKeys::dictionaryPacks, *encoded);
        return;
    }
    if (const QByteArray* data = stored->as<QByteArray>()) {
        if (const auto decoded = DictionaryPackLedger::decode(*data)) {
            const DictionaryPackLedger pruned = DictionaryPacks::prunedLedger(*decoded, text);
            dictionaryPacks.setSilently(pruned);
            if (pruned != *decoded) {
                if (const auto encoded = pruned.encoded())
                    defaults_.set(SettingsKeys::dictionaryPacks, *encoded);
            }
            return;
        }
    }
    // Kept aside as it was, never read again; the ledger is rebuilt from the text and
    // stored with its next write.
    defaults_.set(SettingsKeys::dictionaryPacksUnreadable, *stored);
    dictionaryPacks.setSilently(DictionaryPacks::recoverLedger(text));
}

// ----- Writes ----------------------------------------------------------------------------

void AppModel::settingsSaved(const std::optional<platform::SettingsSaveFailure>& failure)
{
    // The value stays in memory either way; only what the user is told changes.
    const std::optional<QString> note = settingsNotes_.saved(failure);
    if (const QString text = settingsNotes_.text(); text != settingsNotice.get())
        settingsNotice.set(text);
    if (note)
        status.set(*note);
}

void AppModel::showPendingSettingsNote()
{
    if (!pendingSettingsNote_.isEmpty())
        status.set(std::exchange(pendingSettingsNote_, {}) + u" "_qs + status.get());
}

void AppModel::storeSetting(const QString& key, bool value)
{
    defaults_.set(key, value);
    emit settingsChanged();
}

void AppModel::storeSetting(const QString& key, const QString& value)
{
    defaults_.set(key, value);
    emit settingsChanged();
}

void AppModel::emailFormatWritten()
{
    emailFormat.get().save(defaults_);
    emit settingsChanged();
}

void AppModel::livePreviewWritten()
{
    storeSetting(SettingsKeys::livePreview, livePreview.get());
    // A session under way picks the flag up at its next start.
    if (phase.get() != VoicePhase::idle)
        return;
    engine_.comparisonEnabled = comparisonEnabled();
    if (livePreview.get() && recognitionModel.get() == SpeechRecognitionModel::whisper) {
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
    if (whisperUsesGPU.get() == old)
        return;
    storeSetting(SettingsKeys::whisperUsesGPU, whisperUsesGPU.get());
    reloadWhisperForGPU();
}

void AppModel::reloadWhisperForGPU()
{
    if (phase.get() != VoicePhase::idle) {
        // Stored already; the next preparation uses it.
        status.set(u"録音や文字起こしが終わってから切り替えます。"_qs);
        return;
    }
    const bool useGPU = usesGPUForWhisper();
    if (recognitionModel.get() == SpeechRecognitionModel::whisper || comparisonMode.get()) {
        ready.set(false);
        prepareRecognizer();
        if (phase.get() == VoicePhase::preparing)
            status.set(u"Whisperを"_qs + (useGPU ? u"GPU"_qs : u"Neural Engine"_qs)
                       + u"で読み込み直しています…（30秒ほどかかります）"_qs);
        return;
    }
    const QPointer<AppModel> self(this);
    core::spawn([self, useGPU]() -> QCoro::Task<void> {
        if (self)
            co_await self->engine_.setUsesGPU(useGPU);
    });
}

void AppModel::recordingShortcutWritten(const QString& key)
{
    if (key == SettingsKeys::shortcutCombo) {
        storeKeyCombo(key, defaults_, shortcutCombo.get());
        emit settingsChanged();
        if (shortcut.get() == HotKeyShortcut::custom)
            notifyHotkeyChange();
        return;
    }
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
    if (key == SettingsKeys::translateCombo) {
        storeKeyCombo(key, defaults_, translateCombo.get());
        emit settingsChanged();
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
    if (key == SettingsKeys::replyCombo) {
        storeKeyCombo(key, defaults_, replyCombo.get());
        emit settingsChanged();
        if (replyShortcut.get() != ReplyShortcut::custom)
            return;
    } else {
        storeSetting(key, replyShortcut.get());
    }
    emit replyHotkeyChanged();
}

// ----- Vocabulary ----------------------------------------------------------------------

void AppModel::dictionaryWritten(const QString& oldText)
{
    defaults_.set(SettingsKeys::dictionary, dictionary.get());
    emit vocabularyChanged();
    if (!applyingDictionaryChange) {
        const DictionaryPackLedger updated = DictionaryPacks::updatedLedger(dictionaryPacks.get(), oldText, dictionary.get());
        if (updated != dictionaryPacks.get())
            dictionaryPacks.set(updated);
    }
    dropStaleDictionaryUndo();
    retireDictionaryStatus(); // a registration reported earlier is no longer the latest change
}

void AppModel::dictionaryPacksWritten()
{
    storeDictionaryPacks();
    emit vocabularyChanged();
    dropStaleDictionaryUndo();
    retireDictionaryStatus();
}

void AppModel::storeDictionaryPacks()
{
    // A ledger that cannot be encoded leaves the stored one until the next write.
    if (const auto encoded = dictionaryPacks.get().encoded())
        defaults_.set(SettingsKeys::dictionaryPacks, *encoded);
}

void AppModel::dropStaleDictionaryUndo()
{
    const auto& undo = dictionaryUndo.get();
    if (undo && DictionaryUndo::State{dictionary.get(), dictionaryPacks.get()} != undo->after)
        dictionaryUndo.set(std::nullopt);
}

QString AppModel::activeDictionaryText()
{
    if (activeDictionaryCache && activeDictionaryCache->source == dictionary.get()
        && activeDictionaryCache->packs == dictionaryPacks.get())
        return activeDictionaryCache->active;
    const QString active = DictionaryPacks::activeText(dictionary.get(), dictionaryPacks.get());
    activeDictionaryCache = ActiveDictionary{dictionary.get(), dictionaryPacks.get(), active};
    return active;
}

void AppModel::applyDictionaryChange(const QString& text, const DictionaryPackLedger& packs, const QString& label)
{
    const DictionaryUndo::State before{dictionary.get(), dictionaryPacks.get()};
    applyingDictionaryChange = true;
    dictionaryUndo.set(std::nullopt);
    dictionaryPacks.set(packs);
    dictionary.set(text);
    applyingDictionaryChange = false;
    dictionaryUndo.set(DictionaryUndo{label, before, {text, packs}});
}

bool AppModel::undoDictionaryChange()
{
    const auto undo = dictionaryUndo.get();
    if (!undo || DictionaryUndo::State{dictionary.get(), dictionaryPacks.get()} != undo->after)
        return false;
    applyingDictionaryChange = true;
    dictionaryUndo.set(std::nullopt);
    dictionaryPacks.set(undo->before.packs);
    dictionary.set(undo->before.text);
    applyingDictionaryChange = false;
    return true;
}

void AppModel::setPackEntryEnabled(const QString& packID, bool enabled)
{
    DictionaryPackLedger ledger = dictionaryPacks.get();
    const auto pack = ledger.packs.find(packID);
    if (pack == ledger.packs.end() || pack->enabled == enabled)
        return;
    pack->enabled = enabled;
    dictionaryPacks.set(ledger);
}

// ----- Derived texts ------------------------------------------------------------------

QString AppModel::effectiveCustomInstructions() const
{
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
    if (sessionUsesHold)
        return u"キーを離すと終了"_qs;
    if (shortcut.get() == HotKeyShortcut::function && recordingMode.get() == RecordingMode::hold)
        return u"画面の録音ボタンで終了"_qs;
    return shortcutLabel() + u" で終了"_qs;
}

QString AppModel::translationHint() const
{
    if (translateShortcut.get() == TranslateShortcut::off)
        return u"英文を選択して「日本語に翻訳して」と話してください。"_qs;
    return u"英文を選択して "_qs + translateShortcutLabel() + u" を押すか、「日本語に翻訳して」と話してください。"_qs;
}

} // namespace parlo
