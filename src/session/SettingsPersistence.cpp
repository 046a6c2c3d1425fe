#include "session/SettingsPersistence.h"

#include "recognition/DictationEngine.h"
#include "session/AppModel.h"
#include "session/MicrophoneDevices.h"
#include "session/SessionTexts.h"
#include "vocabulary/DictionaryPackRecovery.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// Reads settings from one store, each with its fallback.
struct Reader {
    const platform::SettingsStore& store;

    bool boolean(const QString& key, bool fallback) const { return store.value<bool>(key).value_or(fallback); }
    QString text(const QString& key) const { return store.stringValue(key); }
    // An enumeration: the stored raw value, else the fallback (absent or unknown alike).
    template<typename Parse, typename E>
    E choice(const QString& key, Parse parse, E fallback) const
    {
        return parse(text(key)).value_or(fallback);
    }
};

} // namespace

SettingsPersistence::SettingsPersistence(AppModel& model, RunIdentity& run, platform::SettingsStore& store,
                                         DictationEngine& engine)
    : model_(model)
    , run_(run)
    , store_(store)
    , engine_(engine)
{
}

// The vocabulary lives in the settings file, so setting the file aside took the user's
// words and packs with it. That is said until the user has seen it on the vocabulary
// screen, also after a restart (accepting the move into the applications folder
// restarts at once).
std::optional<platform::SettingsRecovery> SettingsPersistence::pendingReset(platform::SettingsStore& store)
{
    if (std::optional<platform::SettingsRecovery> recovery = store.recovery()) {
        // A file that could not be moved is found again at the next start.
        if (!recovery->movedTo.isEmpty())
            store.set(SettingsKeys::settingsFileSetAside, recovery->movedTo);
        return recovery;
    }
    if (const std::optional<QString> movedTo = store.value<QString>(SettingsKeys::settingsFileSetAside))
        return platform::SettingsRecovery{{}, *movedTo};
    return std::nullopt;
}

// ----- Loading ---------------------------------------------------------------------------

void SettingsPersistence::start()
{
    AppModel& m = model_;
    store_.observeSaves([this](const std::optional<platform::SettingsSaveFailure>& failure) { saved(failure); });
    const std::optional<platform::SettingsRecovery> reset = pendingReset(store_);
    notes_ = SettingsFileNotes(reset);
    loadRecognition();
    m.comparisonTally.setSilently(ComparisonTally::load(store_));
    m.selectionTranslationEnabled.setSilently(Reader{store_}.boolean(SettingsKeys::selectionTranslationEnabled, true));
    loadVocabulary();
    loadPreferences();
    loadShortcuts();
    settleStartValues();

    if (const QString& note = notes_.startNote(); !note.isEmpty()) {
        run_.current().setStatusSilently(note);
        pendingNote_ = note;
    }
    m.settingsNotice.setSilently(notes_.text());
    if (reset)
        m.vocabularyResetNotice.setSilently(SettingsFileNotes::vocabularyResetMessage(*reset));

    // No recogniser is cached yet, so this only records the build.
    engine_.setWhisperBuild(m.whisperBuild.get());
    (void)engine_.select(m.recognitionModel.get()); // a refusal keeps the engine's selection
}

void SettingsPersistence::loadRecognition()
{
    AppModel& m = model_;
    const Reader read{store_};
    m.recognitionModel.setSilently(
        read.choice(SettingsKeys::recognitionModel, &speechRecognitionModel, m.machine().defaultRecogniser()));
    m.whisperBuild.setSilently(
        read.choice(SettingsKeys::whisperBuild, &whisperModelVariant, m.machine().defaultWhisperBuild()));
    m.whisperUsesGPU.setSilently(store_.boolValue(SettingsKeys::whisperUsesGPU));
    const QString uid = read.text(SettingsKeys::inputDeviceUID);
    if (!MicrophoneDevices::isSystemAggregateUID(uid)) {
        m.inputDeviceUID.setSilently(uid);
        m.inputDeviceName.setSilently(read.text(SettingsKeys::inputDeviceName));
    }
}

// The vocabulary text and its pack ledger; a ledger that no longer fits the text is
// mended, one that cannot be read is kept aside and rebuilt from the text.
void SettingsPersistence::loadVocabulary()
{
    AppModel& m = model_;
    const QString text = store_.stringValue(SettingsKeys::dictionary);
    m.dictionary.setSilently(text);
    const std::optional<platform::SettingValue> stored = store_.object(SettingsKeys::dictionaryPacks);
    if (!stored) {
        const DictionaryPackLedger recovered = DictionaryPacks::recoverLedger(text);
        m.dictionaryPacks.setSilently(recovered);
        if (const auto encoded = recovered.encoded())
            store_.set(SettingsKeys::dictionaryPacks, *encoded);
        return;
    }
    if (const QByteArray* data = stored->as<QByteArray>()) {
        if (const auto decoded = DictionaryPackLedger::decode(*data)) {
            const DictionaryPackLedger pruned = DictionaryPacks::prunedLedger(*decoded, text);
            m.dictionaryPacks.setSilently(pruned);
            if (pruned != *decoded) {
                if (const auto encoded = pruned.encoded())
                    store_.set(SettingsKeys::dictionaryPacks, *encoded);
            }
            return;
        }
    }
    // Kept aside as it was, never read again; the ledger is rebuilt from the text and
    // stored with its next write.
    store_.set(SettingsKeys::dictionaryPacksUnreadable, *stored);
    m.dictionaryPacks.setSilently(DictionaryPacks::recoverLedger(text));
}

void SettingsPersistence::loadPreferences()
{
    AppModel& m = model_;
    const Reader read{store_};
    m.autoPaste.setSilently(read.boolean(SettingsKeys::autoPaste, true));
    m.hudShowsText.setSilently(read.boolean(SettingsKeys::hudShowsText, true));
    m.livePreview.setSilently(read.boolean(SettingsKeys::livePreview, true));
    // The e-mail style is chosen per dictation and never survives a restart.
    const PolishStyle storedStyle =
        read.choice(SettingsKeys::polishStyle, &polishStyleFromRawValue, PolishStyle::clean);
    m.style.setSilently(storedStyle == PolishStyle::email ? PolishStyle::clean : storedStyle);
    if (store_.contains(SettingsKeys::contextMode)) {
        m.contextMode.setSilently(
            read.choice(SettingsKeys::contextMode, &voiceContextModeFromRawValue, VoiceContextMode::off));
    } else {
        // Migrated from the older switch; stored the first time the mode is written.
        m.contextMode.setSilently(store_.boolValue(SettingsKeys::useFieldContext) ? VoiceContextMode::inputField
                                                                                  : VoiceContextMode::off);
    }
    m.customInstructions.setSilently(read.text(SettingsKeys::customInstructions));
    m.cleanStyleUsesAI.setSilently(read.boolean(SettingsKeys::cleanStyleUsesAI, m.machine().hasTwelveGigabytes()));
    m.boostsQuietInput.setSilently(read.boolean(SettingsKeys::boostsQuietInput, true));
    m.emailFormat.setSilently(EmailFormat::load(store_));
}

void SettingsPersistence::loadShortcuts()
{
    AppModel& m = model_;
    const Reader read{store_};
    m.recordingMode.setSilently(read.text(SettingsKeys::recordingMode) == rawValue(RecordingMode::hold)
                                    ? RecordingMode::hold
                                    : RecordingMode::toggle);
    m.shortcut.setSilently(
        read.choice(SettingsKeys::shortcut, &hotKeyShortcutFromRawValue, HotKeyShortcut::controlOptionSpace));
    m.shortcutCombo.setSilently(loadKeyCombo(SettingsKeys::shortcutCombo, store_));
    m.keepsTranslationHistory.setSilently(read.boolean(SettingsKeys::keepsTranslationHistory, true));
    m.translateShortcut.setSilently(read.choice(SettingsKeys::translateShortcut, &translateShortcutFromRawValue,
                                                TranslateShortcut::controlOptionT));
    m.translateCombo.setSilently(loadKeyCombo(SettingsKeys::translateCombo, store_));
    m.translationGlossary.setSilently(read.text(SettingsKeys::translationGlossary));
    m.screenGlow.setSilently(read.choice(SettingsKeys::screenGlow, &screenGlowModeFromRawValue, ScreenGlowMode::both));
    m.appearance.setSilently(read.choice(SettingsKeys::appearance, &appAppearanceFromRawValue, AppAppearance::system));
    m.replyShortcut.setSilently(
        read.choice(SettingsKeys::replyShortcut, &replyShortcutFromRawValue, ReplyShortcut::controlOptionR));
    m.replyCombo.setSilently(loadKeyCombo(SettingsKeys::replyCombo, store_));
}

void SettingsPersistence::settleStartValues()
{
    AppModel& m = model_;
    m.comparisonMode.setSilently(false);
    if (store_.boolValue(SettingsKeys::comparisonMode))
        store_.set(SettingsKeys::comparisonMode, false);
    settleRecogniser();
    engine_.comparisonEnabled = m.comparisonEnabled();
}

// A stored recogniser or build that cannot run here is replaced by one that can, and
// the user is told; where none can, the status says why.
void SettingsPersistence::settleRecogniser()
{
    AppModel& m = model_;
    const MachineProfile& machine = m.machine();
    const auto gigabytes = std::llround(double(machine.physicalMemoryBytes) / double(1ull << 30));
    const auto choose = [this, &m](SpeechRecognitionModel model, const QString& why) {
        m.recognitionModel.setSilently(model);
        store_.set(SettingsKeys::recognitionModel, rawValue(model));
        run_.current().setStatusSilently(why);
    };
    using Model = SpeechRecognitionModel;
    if (m.recognitionModel.get() == Model::apple && !machine.hasSystemRecogniser)
        choose(Model::whisper, SessionTexts::switchedToWhisper());
    if (m.recognitionModel.get() == Model::whisper && machine.physicalMemoryBytes < machine.whisperFloor()) {
        if (machine.hasSystemRecogniser)
            choose(Model::apple, SessionTexts::switchedToFastRecogniser(gigabytes));
        else
            run_.current().setStatusSilently(*machine.whisperProblem(Model::whisper, 0));
        return;
    }
    if (machine.buildMemoryProblem(m.whisperBuild.get())) {
        m.whisperBuild.setSilently(WhisperModelVariant::largeV3Compact947);
        store_.set(SettingsKeys::whisperBuild, rawValue(WhisperModelVariant::largeV3Compact947));
        if (m.recognitionModel.get() == Model::whisper)
            run_.current().setStatusSilently(SessionTexts::switchedToCompactBuild(gigabytes));
    }
}

// ----- Writes ----------------------------------------------------------------------------

void SettingsPersistence::store(const QString& key, platform::SettingValue value)
{
    store_.set(key, std::move(value));
}

void SettingsPersistence::store(const QString& key, const std::optional<KeyCombo>& combo)
{
    storeKeyCombo(key, store_, combo);
}

void SettingsPersistence::store(const EmailFormat& format)
{
    format.save(store_);
}

void SettingsPersistence::store(const ComparisonTally& tally)
{
    tally.save(store_);
}

double SettingsPersistence::inputBoost(const QString& microphoneKey) const
{
    return store_.doubleValue(SettingsKeys::inputBoostPrefix + microphoneKey);
}

void SettingsPersistence::storeInputBoost(const QString& microphoneKey, double gain)
{
    store_.set(SettingsKeys::inputBoostPrefix + microphoneKey, gain);
}

void SettingsPersistence::saved(const std::optional<platform::SettingsSaveFailure>& failure)
{
    // The value stays in memory either way; only what the user is told changes.
    const std::optional<QString> note = notes_.saved(failure);
    if (const QString text = notes_.text(); text != model_.settingsNotice.get())
        model_.settingsNotice.set(text);
    if (note)
        run_.current().setStatus(*note);
}

void SettingsPersistence::dismissVocabularyResetNotice()
{
    if (model_.vocabularyResetNotice.get().isEmpty())
        return;
    model_.vocabularyResetNotice.set({});
    store_.remove(SettingsKeys::settingsFileSetAside);
}

void SettingsPersistence::showPendingNote()
{
    if (!pendingNote_.isEmpty())
        run_.current().setStatus(std::exchange(pendingNote_, {}) + u" "_s + model_.status.get());
}

} // namespace parlo
