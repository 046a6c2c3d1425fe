/*
 * Tests how AppModel loads, stores and reports its settings. Fresh defaults follow the machine's
 * memory, stored values are read with fallbacks and migrations, and every write reaches the store
 * and signals the shell. The GPU and live-preview switches, the dictionary pack ledger and its
 * recovery, notices about an unreadable settings file or failed saves, dictionary undo, and labels
 * are covered too. The model reads the settings while it is built, so tests change `defaults`
 * first and build afterwards.
 */
#include "SessionFixture.h"

#include "support/QtPrinters.h"
#include "vocabulary/DictionaryPackRecovery.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::platform::InMemorySettingsStore;
using parlo::platform::SettingValue;

namespace {

struct Settings : test::SessionFixture, ::testing::Test {
    // Yields the stored value for the key, or nothing when the key is absent.
    std::optional<SettingValue> stored(const QString& key) const { return defaults.object(key); }

    // The vocabulary terms a take hands the recogniser: a take is started and cancelled.
    QStringList recognitionHints()
    {
        // Starts a take, reads the vocabulary that the recording recogniser was given, and returns
        // to idle. If no take starts, the test fails and the list is empty.
        if (!enter(VoicePhase::recording)) {
            ADD_FAILURE() << "no take started";
            return {};
        }
        // The vocabulary is read from whichever fake the engine records with, so the check does
        // not depend on the chosen model.
        const QStringList terms =
            (engine.recordingModel() == SpeechRecognitionModel::apple ? apple : whisper)->vocabulary();
        EXPECT_TRUE(enter(VoicePhase::idle));
        return terms;
    }
};

TEST_F(Settings, FreshDefaultsFollowTheMemoryClass)
{
    // The fixture's default machine counts as large: Whisper with the full build, AI in the clean
    // style, and every listed flag on.
    AppModel& large = build();
    EXPECT_EQ(large.recognitionModel.get(), SpeechRecognitionModel::whisper);
    EXPECT_EQ(large.whisperBuild.get(), WhisperModelVariant::largeV3);
    EXPECT_TRUE(large.cleanStyleUsesAI.get());
    for (const auto* flag : {&large.livePreview, &large.autoPaste, &large.hudShowsText, &large.boostsQuietInput,
                             &large.selectionTranslationEnabled, &large.keepsTranslationHistory})
        EXPECT_TRUE(flag->get());
    EXPECT_EQ(large.shortcutLabel(), u"Ctrl+Alt+Space"_s);
    EXPECT_EQ(large.recordingMode.get(), RecordingMode::toggle);
    EXPECT_EQ(large.translateShortcutLabel(), u"Ctrl+Alt+T"_s);
    EXPECT_EQ(large.replyShortcutLabel(), u"Ctrl+Alt+R"_s);
    EXPECT_EQ(large.screenGlow.get(), ScreenGlowMode::both);
    EXPECT_EQ(large.appearance.get(), AppAppearance::system);
    EXPECT_EQ(large.contextMode.get(), VoiceContextMode::off);
    EXPECT_EQ(large.status.get(), u"話した言葉を、使える文章へ。"_s);
    EXPECT_EQ(large.translationStatus.get(), u"英文を選択して Ctrl+Alt+T を押すか、「日本語に翻訳して」と話してください。"_s);

    // At 8 GiB, the defaults switch to apple, the compact build and no AI for the clean style.
    machine.physicalMemoryBytes = 8 * test::GiB;
    AppModel& eight = build();
    EXPECT_EQ(eight.recognitionModel.get(), SpeechRecognitionModel::apple);
    EXPECT_EQ(eight.whisperBuild.get(), WhisperModelVariant::largeV3Compact947);
    EXPECT_FALSE(eight.cleanStyleUsesAI.get());
    EXPECT_EQ(eight.status.get(), u"話した言葉を、使える文章へ。"_s);
}

TEST_F(Settings, StoredValuesLoadWithTheirFallbacksAndMigrations)
{
    // Valid, unknown and wrongly typed values are mixed, so that each kind of fallback is
    // exercised in one load.
    defaults = InMemorySettingsStore{
        {"recognitionModel", "whisper"},
        {"whisperBuild", "largeV9"}, // unknown: the memory's default
        {"whisperUsesGPU", "YES"}, // read as the defaults read it
        {"inputDeviceUID", "VPAUAggregateAudioDevice-1"},
        {"inputDeviceName", "集約"},
        {"comparisonMode", true},
        {"autoPaste", "no"}, // not a Boolean: the default
        {"hudShowsText", false},
        {"polishStyle", "email"}, // never survives a restart
        {"useFieldContext", true}, // migrated while "contextMode" is absent
        {"cleanStyleUsesAI", true},
        {"recordingMode", "HOLD"},
        {"shortcut", "function"},
        {"translateShortcut", "off"},
        {"screenGlow", 3},
        {"appearance", "dark"},
        {"replyShortcut", "custom"},
        {"replyCombo", QByteArray(R"({"keyCode":15,"modifiers":1310720,"keyLabel":"R"})")},
        {"customInstructions", "です・ます調"},
    };
    // At 6.6 GiB, the message quotes "7GB". The stored Whisper choice is replaced by apple and
    // written back.
    machine.physicalMemoryBytes = 6.6 * test::GiB; // below the Whisper floor
    defaults.clearWrites();
    AppModel& model = build();

    EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::apple);
    EXPECT_EQ(stored("recognitionModel"), SettingValue("apple"));
    EXPECT_EQ(model.status.get(),
              u"このコンピューターのメモリ（7GB）では「精度重視（Whisper）」を使えないため、「速さ重視（システム）」に切り替えました。"_s);
    // The unknown build name falls back to the default for this memory, the compact build.
    EXPECT_EQ(model.whisperBuild.get(), WhisperModelVariant::largeV3Compact947);
    // "YES" is read as true.
    EXPECT_TRUE(model.whisperUsesGPU.get());
    // The stored aggregate device is not kept: both its id and its name come back empty.
    EXPECT_EQ(model.inputDeviceUID.get(), QString());
    EXPECT_EQ(model.inputDeviceName.get(), QString());
    EXPECT_FALSE(model.comparisonMode.get());
    EXPECT_EQ(stored("comparisonMode"), SettingValue(false));
    EXPECT_TRUE(model.autoPaste.get());
    EXPECT_FALSE(model.hudShowsText.get());
    // A stored email style does not survive; the model starts with the clean style.
    EXPECT_EQ(model.style.get(), PolishStyle::clean);
    // The old field-context flag maps to inputField, but the new key is not written during
    // loading.
    EXPECT_EQ(model.contextMode.get(), VoiceContextMode::inputField);
    EXPECT_FALSE(defaults.contains("contextMode"));
    EXPECT_TRUE(model.cleanStyleUsesAI.get());
    // Only the exact lowercase "hold" selects holding, so "HOLD" falls back to toggle.
    EXPECT_EQ(model.recordingMode.get(), RecordingMode::toggle); // only "hold" holds
    EXPECT_EQ(model.shortcutLabel(), u"Fn / 地球儀"_s);
    EXPECT_EQ(model.translateShortcutLabel(), u"使わない"_s);
    EXPECT_EQ(model.translationStatus.get(), u"英文を選択して「日本語に翻訳して」と話してください。"_s);
    // A number where a name is expected falls back to showing both.
    EXPECT_EQ(model.screenGlow.get(), ScreenGlowMode::both);
    EXPECT_EQ(model.appearance.get(), AppAppearance::dark);
    // The custom reply shortcut takes its label from the stored JSON combo.
    EXPECT_EQ(model.replyShortcutLabel(), u"Ctrl+Super+R"_s);
    EXPECT_EQ(model.customInstructions.get(), u"です・ます調"_s);
    EXPECT_FALSE(engine.comparisonEnabled);

    // The first write of the migrated mode stores it.
    model.contextMode.set(VoiceContextMode::window);
    EXPECT_EQ(stored("contextMode"), SettingValue("window"));
}

TEST_F(Settings, ChoosingWindowReadingWarmsTheTextRecognition)
{
    int warmUps = 0;
    desktop.warmUpTextRecognition = [&] { ++warmUps; };
    defaults.set("contextMode", "window");
    AppModel& model = build();
    // Warming up is asked for once per call while window reading is chosen; with another mode it
    // does nothing.
    EXPECT_EQ(warmUps, 0); // loading the settings starts nothing; the launch asks
    model.warmUpWindowReading();
    EXPECT_EQ(warmUps, 1);

    model.contextMode.set(VoiceContextMode::inputField);
    model.warmUpWindowReading();
    EXPECT_EQ(warmUps, 1);
    // Switching to window reading warms it up at once, without a separate call.
    model.contextMode.set(VoiceContextMode::window); // switched on
    EXPECT_EQ(warmUps, 2);
}

TEST_F(Settings, EveryWriteStoresItsKeyAndTellsTheShell)
{
    AppModel& model = build();
    QStringList hooks;
    QObject scope;
    QObject::connect(&model, &AppModel::hotkeyChanged, &scope, [&] { hooks << u"hotkey"_s; });
    QObject::connect(&model, &AppModel::translateHotkeyChanged, &scope, [&] { hooks << u"translate"_s; });
    QObject::connect(&model, &AppModel::replyHotkeyChanged, &scope, [&] { hooks << u"reply"_s; });
    QObject::connect(&model, &AppModel::appearanceChanged, &scope, [&] { hooks << u"appearance"_s; });
    const KeyCombo combo{15, 0x140000, u"R"_s};

    // Each entry holds an action, the key it must write, the value written (nothing means the key
    // is removed), and the shell signals it must raise.
    struct Write {
        std::function<void()> write;
        QString key;
        std::optional<SettingValue> value; // nothing: removed
        QStringList hooks;
    };
    // The order matters. A combo set before its shortcut is custom raises no signal, and after the
    // switch to custom, clearing it removes the key and signals. The reply combo is silent because
    // the reply shortcut is not custom.
    const std::vector<Write> writes{
        {[&] { model.autoPaste.set(false); }, "autoPaste", SettingValue(false), {}},
        {[&] { model.hudShowsText.set(true); }, "hudShowsText", SettingValue(true), {}},
        {[&] { model.selectionTranslationEnabled.set(false); }, "selectionTranslationEnabled", SettingValue(false), {}},
        {[&] { model.boostsQuietInput.set(false); }, "boostsQuietInput", SettingValue(false), {}},
        {[&] { model.style.set(PolishStyle::bullets); }, "polishStyle", SettingValue("bullets"), {}},
        {[&] { model.customInstructions.set(u"短く"_s); }, "customInstructions", SettingValue(u"短く"_s), {}},
        {[&] { model.keepsTranslationHistory.set(false); }, "translationHistory", SettingValue(false), {}},
        {[&] { model.translationGlossary.set(u"Parlo=パルロ"_s); }, "translationGlossary", SettingValue(u"Parlo=パルロ"_s), {}},
        {[&] { model.screenGlow.set(ScreenGlowMode::window); }, "screenGlow", SettingValue("window"), {}},
        {[&] { model.recordingMode.set(RecordingMode::hold); }, "recordingMode", SettingValue("hold"), {"hotkey"}},
        {[&] { model.shortcutCombo.set(combo); }, "shortcutCombo", SettingValue(combo.toJson()), {}}, // not custom yet
        {[&] { model.shortcut.set(HotKeyShortcut::custom); }, "shortcut", SettingValue("custom"), {"hotkey"}},
        {[&] { model.shortcutCombo.set(std::nullopt); }, "shortcutCombo", std::nullopt, {"hotkey"}},
        {[&] { model.translateShortcut.set(TranslateShortcut::custom); }, "translateShortcut", SettingValue("custom"),
         {"translate"}},
        {[&] { model.translateCombo.set(combo); }, "translateCombo", SettingValue(combo.toJson()), {"translate"}},
        {[&] { model.replyCombo.set(combo); }, "replyCombo", SettingValue(combo.toJson()), {}}, // not custom
        {[&] { model.replyShortcut.set(ReplyShortcut::off); }, "replyShortcut", SettingValue("off"), {"reply"}},
        {[&] { model.appearance.set(AppAppearance::light); }, "appearance", SettingValue("light"), {"appearance"}},
    };
    for (const Write& write : writes) {
        hooks.clear();
        defaults.clearWrites();
        write.write();
        ASSERT_FALSE(defaults.writes().empty()) << write.key.toStdString();
        // Only the last write of each action is compared, so an action may also write other keys
        // before it.
        EXPECT_EQ(defaults.writes().back(), (InMemorySettingsStore::Write{write.key, write.value})) << write.key.toStdString();
        EXPECT_EQ(hooks, write.hooks) << write.key.toStdString();
    }
    // The translation hint now names the custom translate combo's label.
    EXPECT_EQ(model.translationStatus.get(), u"英文を選択して Ctrl+Super+R を押すか、「日本語に翻訳して」と話してください。"_s);

    // Writing the value it already holds stores again, except for the GPU switch.
    defaults.clearWrites();
    // Setting autoPaste to the value it already holds writes it again, while the GPU switch's
    // repeat writes nothing.
    model.autoPaste.set(false);
    model.whisperUsesGPU.set(false);
    EXPECT_EQ(defaults.writes(), (std::vector<InMemorySettingsStore::Write>{{"autoPaste", SettingValue(false)}}));
}

TEST_F(Settings, SwitchingTheGPUReloadsWhisperOnlyBetweenSessions)
{
    AppModel& model = build();
    ASSERT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::whisper);

    // During a recording, the GPU choice is stored at once, but the reload is postponed and the
    // status says so.
    ASSERT_TRUE(enter(VoicePhase::recording));
    model.whisperUsesGPU.set(true);
    EXPECT_EQ(defaults.object("whisperUsesGPU"), SettingValue(true));
    EXPECT_EQ(model.status.get(), u"録音や文字起こしが終わってから切り替えます。"_s);

    ASSERT_TRUE(enter(VoicePhase::idle));
    // Holding whisper keeps the reload suspended, so the preparing phase and its status can be
    // observed.
    whisper->holding = true;
    model.whisperUsesGPU.set(false);
    EXPECT_EQ(model.phase.get(), VoicePhase::preparing);
    EXPECT_EQ(model.status.get(), u"WhisperをCPUで読み込み直しています…（30秒ほどかかります）"_s);
    // The wait ends when the fake whisper receives its GPU choice, and that choice must be CPU.
    ASSERT_TRUE(test::runUntil([&] { return whisper->gpu.has_value(); }));
    EXPECT_EQ(whisper->gpu, false);
    whisper->release();
    EXPECT_TRUE(reaches(VoicePhase::idle));
}

// Where Whisper has no GPU (asked once, off the main thread, before the first
// preparation takes the choice) the switch changes nothing: stored, never applied, no
// reload.
TEST_F(Settings, WithoutAGPUTheSwitchIsKeptButNeverApplied)
{
    virtualTime.reset(); // the engine is asked on a thread of its own
    const QString reason = u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s;
    // The counter is atomic because the GPU question runs on another thread.
    std::atomic<int> questions = 0;
    whisperGPUUnavailable = [&] {
        ++questions;
        return std::optional<QString>(reason);
    };
    defaults.set("whisperUsesGPU", true);
    AppModel& model = build();
    // This placeholder is shown while the GPU question is still pending.
    EXPECT_EQ(model.whisperGPUUnavailable.get(), u"GPUを使えるか確認しています…"_s);
    model.prepareRecognizer();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.whisperGPUUnavailable.get(), reason);
    EXPECT_EQ(whisper->gpu, false);
    EXPECT_TRUE(model.whisperUsesGPU.get());

    whisper->calls.clear();
    // Switching off and back on only stores the choice. No preparation starts, whisper gets no
    // calls, and the question is asked only once.
    model.whisperUsesGPU.set(false);
    EXPECT_EQ(defaults.object("whisperUsesGPU"), SettingValue(false));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_TRUE(model.ready.get());
    model.whisperUsesGPU.set(true);
    // The predicate is never true, so this only lets pending work run for a bounded time before
    // the checks.
    test::runUntil([] { return false; }, 50);
    EXPECT_TRUE(whisper->calls.empty());
    EXPECT_EQ(questions, 1);

    // Where the engine has one, the stored choice applies from the first preparation.
    whisperGPUUnavailable = [] { return std::optional<QString>(); };
    AppModel& withGPU = build();
    withGPU.prepareRecognizer();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(withGPU.whisperGPUUnavailable.get(), std::nullopt);
    EXPECT_EQ(whisper->gpu, true);
}

TEST_F(Settings, LivePreviewPreparesWhisperOrReselects)
{
    defaults.set("livePreview", false);
    AppModel& model = build();
    EXPECT_FALSE(engine.comparisonEnabled);

    model.livePreview.set(true); // whisper on 16 GiB: both recognisers
    EXPECT_TRUE(engine.comparisonEnabled);
    EXPECT_EQ(model.phase.get(), VoicePhase::preparing);
    EXPECT_FALSE(model.ready.get());
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(apple->prepared);
    EXPECT_TRUE(whisper->prepared);

    // Turning preview off needs no preparation, and recording stays with whisper.
    model.livePreview.set(false);
    EXPECT_FALSE(engine.comparisonEnabled);
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(engine.recordingModel(), SpeechRecognitionModel::whisper);
}

TEST_F(Settings, PackLedgerLoadsPrunedRecoveredOrSetAside)
{
    // The text holds a reading line and a plain "GitHub" line. The disabled pack lists GitHub and
    // Kubernetes, and Kubernetes is missing from the text.
    const QString text = u"ぱるろ=Parlo\nGitHub"_s;
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"tech"_s, {2, false, {{{}, u"GitHub"_s}, {{}, u"Kubernetes"_s}}});

    // Data: kept, without the entries gone from the text.
    defaults = InMemorySettingsStore{{"dictionary", text}, {"dictionaryPacks", *ledger.encoded()}};
    AppModel& pruned = build();
    ASSERT_EQ(pruned.dictionaryPacks.get().packs.value(u"tech"_s).items.size(), 1);
    EXPECT_FALSE(pruned.dictionaryPacks.get().packs.value(u"tech"_s).enabled);
    EXPECT_EQ(defaults.object("dictionaryPacks"), SettingValue(*pruned.dictionaryPacks.get().encoded()));
    EXPECT_EQ(recognitionHints(), QStringList{u"Parlo"_s}); // the switched-off pack's line is left out

    // Not data: set aside as it was, rebuilt from the text, stored at the next write.
    defaults = InMemorySettingsStore{{"dictionary", text}, {"dictionaryPacks", "{broken"}};
    AppModel& unreadable = build();
    EXPECT_EQ(defaults.object("dictionaryPacksUnreadable"), SettingValue("{broken"));
    EXPECT_EQ(defaults.object("dictionaryPacks"), SettingValue("{broken"));
    EXPECT_EQ(unreadable.dictionaryPacks.get(), DictionaryPacks::recoverLedger(text));

    // Absent: rebuilt and stored.
    defaults = InMemorySettingsStore{{"dictionary", text}};
    build();
    EXPECT_EQ(defaults.object("dictionaryPacks"), SettingValue(*DictionaryPacks::recoverLedger(text).encoded()));
}

TEST_F(Settings, AFileMovedAsideAndFailedSavesAreToldOnce)
{
    using Failure = platform::SettingsSaveFailure;
    const QString moved = u"/home/user/.config/Parlo/settings.broken-20240131-235958.json"_s;
    const QString movedNote =
        u"設定ファイルを読み込めなかったため、設定と単語辞書（登録した単語とパック）を初期状態に戻しました。元のファイルは「"_s
        + moved + u"」に残しています。"_s;
    // Simulates a settings file that could not be read and was moved to the given path.
    defaults.setRecovery(platform::SettingsRecovery{u"invalid JSON at byte 0"_s, moved});
    AppModel& model = build(true);
    EXPECT_EQ(model.settingsNotice.get(), movedNote);
    EXPECT_EQ(model.status.get(), movedNote);
    // The first preparation writes its status: the note stays in front of it, once.
    ASSERT_TRUE(test::runUntil([&] { return model.status.get().size() > movedNote.size() + 1; }));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_TRUE(model.status.get().startsWith(movedNote + u" "_s)) << model.status.get().toStdString();
    // The note stays in front of the status exactly once, with no duplicate.
    EXPECT_EQ(model.status.get().count(movedNote), 1);

    // A failed save: the value holds for this run; the status says so once per kind.
    const QString notWritten = u"設定を保存できませんでした（disk full）。変更はParloを終了するまで有効です。"_s;
    // From here, saves report a failure, yet the new value still holds in the model.
    defaults.reportSaves(Failure{Failure::Kind::notWritten, u"disk full"_s});
    model.autoPaste.set(false);
    EXPECT_FALSE(model.autoPaste.get());
    EXPECT_EQ(model.status.get(), notWritten);
    EXPECT_EQ(model.settingsNotice.get(), movedNote + u"\n"_s + notWritten);
    // Another notice takes the status line, and later failures of the same kind do not replace it.
    model.showShellNotice(u"ほかの知らせ"_s);
    model.customInstructions.set(u"丁寧に"_s);
    model.customInstructions.set(u"丁寧に。"_s);
    EXPECT_EQ(model.status.get(), u"ほかの知らせ"_s);
    // A different kind of failure is reported again, with its own wording.
    defaults.reportSaves(Failure{Failure::Kind::tooLarge, {}});
    model.autoPaste.set(true);
    EXPECT_EQ(model.status.get(), u"設定の内容が 16 MiB を超えるため保存できませんでした。変更はParloを終了するまで有効です。"_s);

    // Once saves work again, only the start note is left; a new failure is told again.
    defaults.reportSaves(std::nullopt);
    model.autoPaste.set(false);
    EXPECT_EQ(model.settingsNotice.get(), movedNote);
    defaults.reportSaves(Failure{Failure::Kind::notWritten, u"disk full"_s});
    model.autoPaste.set(true);
    EXPECT_EQ(model.status.get(), notWritten);

    // A file that could not even be moved stays untouched, and nothing is saved over it.
    InMemorySettingsStore kept;
    kept.setRecovery(platform::SettingsRecovery{u"invalid JSON at byte 0"_s, {}});
    defaults = kept;
    EXPECT_EQ(build().settingsNotice.get(),
              u"設定ファイルを読み込めなかったため、設定と単語辞書（登録した単語とパック）を初期状態に戻しました。"
              u"元のファイルは移動できなかったため、上書きせずにそのまま残しています。"_s);
    EXPECT_EQ(this->model->vocabularyResetNotice.get(),
              u"設定ファイルを読み込めなかったため、単語辞書も初期状態に戻りました。それまでの単語とパックは、"
              u"元の設定ファイルに残っています。"_s);
    EXPECT_FALSE(defaults.contains(u"settingsFileSetAside"_s)); // found again at the next start
}

// The vocabulary lives in the settings file: the vocabulary screen says it went with
// the file until the user has seen it there, also in later runs.
TEST_F(Settings, AVocabularyLostWithTheFileIsToldUntilSeen)
{
    const QString moved = u"/home/user/.config/Parlo/settings.broken-20240131-235958.json"_s;
    const QString vocabularyNote = u"設定ファイルを読み込めなかったため、単語辞書も初期状態に戻りました。"
                                   u"それまでの単語とパックは、元のファイル「"_s
        + moved + u"」に残っています。"_s;
    defaults.setRecovery(platform::SettingsRecovery{u"invalid JSON at byte 0"_s, moved});
    EXPECT_EQ(build().vocabularyResetNotice.get(), vocabularyNote);

    // A restart before it was seen (the move into the applications folder restarts at
    // once): the file now reads, but nothing has been seen yet.
    defaults.setRecovery(std::nullopt);
    AppModel& restarted = build();
    EXPECT_EQ(restarted.vocabularyResetNotice.get(), vocabularyNote);
    EXPECT_TRUE(restarted.status.get().contains(moved)) << restarted.status.get().toStdString();
    EXPECT_TRUE(restarted.settingsNotice.get().contains(u"単語辞書"_s));

    // Dismissing the notice clears it, raises vocabularyChanged once, and stays cleared in the
    // next build along with the settings notice.
    QSignalSpy vocabularyChanges(&restarted, &AppModel::vocabularyChanged);
    restarted.dismissVocabularyResetNotice();
    EXPECT_EQ(restarted.vocabularyResetNotice.get(), QString());
    EXPECT_EQ(vocabularyChanges.count(), 1);
    AppModel& later = build();
    EXPECT_EQ(later.vocabularyResetNotice.get(), QString());
    EXPECT_EQ(later.settingsNotice.get(), QString());
}

TEST_F(Settings, DictionaryChangesUndoOnceAndHandEditsDropTheUndo)
{
    AppModel& model = build();
    model.dictionary.set(u"ぱるろ=Parlo"_s);
    DictionaryPackLedger imported;
    imported.imported = {{{u"ぎっとはぶ"_s}, u"GitHub"_s}};

    // The change stores an undo entry labelled with its name, and the given ledger is kept as it
    // is.
    model.applyDictionaryChange(u"ぱるろ=Parlo\nぎっとはぶ=GitHub"_s, imported, u"読み込み"_s);
    ASSERT_TRUE(model.dictionaryUndo.get());
    EXPECT_EQ(model.dictionaryUndo.get()->label, u"読み込み"_s);
    EXPECT_EQ(model.dictionaryPacks.get(), imported); // not recomputed from the edit
    // The undo restores and stores the previous text, empties the ledger and clears the undo
    // entry, so a second undo fails.
    EXPECT_TRUE(model.undoDictionaryChange());
    EXPECT_EQ(model.dictionary.get(), u"ぱるろ=Parlo"_s);
    EXPECT_EQ(model.dictionaryPacks.get(), DictionaryPackLedger{});
    EXPECT_FALSE(model.dictionaryUndo.get());
    EXPECT_EQ(defaults.object("dictionary"), SettingValue(u"ぱるろ=Parlo"_s));
    EXPECT_FALSE(model.undoDictionaryChange());

    model.applyDictionaryChange(u"ぎっとはぶ=GitHub"_s, imported, u"読み込み"_s);
    // A direct edit of the dictionary discards the pending undo.
    model.dictionary.set(u"ぎっとはぶ=GitHub\nParlo"_s); // a hand edit
    EXPECT_FALSE(model.dictionaryUndo.get());
    EXPECT_FALSE(model.undoDictionaryChange());
    EXPECT_EQ(model.dictionary.get(), u"ぎっとはぶ=GitHub\nParlo"_s);
}

TEST_F(Settings, SwitchingAPackWritesOnlyARealChange)
{
    const QString text = u"GitHub"_s;
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"tech"_s, {1, true, {{{}, u"GitHub"_s}}});
    defaults = InMemorySettingsStore{{"dictionary", text}, {"dictionaryPacks", *ledger.encoded()}};
    AppModel& model = build();
    EXPECT_EQ(recognitionHints(), QStringList{text});
    defaults.clearWrites();

    // An unknown pack, or a pack already in the requested state, writes nothing.
    model.setPackEntryEnabled(u"missing"_s, false);
    model.setPackEntryEnabled(u"tech"_s, true);
    EXPECT_TRUE(defaults.writes().empty());

    // A real change writes once and leaves the text untouched, yet the disabled pack's term drops
    // out of the hints.
    model.setPackEntryEnabled(u"tech"_s, false);
    ASSERT_EQ(defaults.writes().size(), 1u);
    EXPECT_FALSE(model.dictionaryPacks.get().packs.value(u"tech"_s).enabled);
    EXPECT_EQ(model.dictionary.get(), text);
    EXPECT_TRUE(recognitionHints().isEmpty());
}

TEST_F(Settings, LabelsAndHints)
{
    AppModel& model = build();
    EXPECT_EQ(model.stopHint(), u"Ctrl+Alt+Space で終了"_s);
    model.shortcut.set(HotKeyShortcut::function);
    model.recordingMode.set(RecordingMode::hold);
    EXPECT_EQ(model.stopHint(), u"画面の録音ボタンで終了"_s);
    EXPECT_EQ(model.recordingModeHint(), u"押している間だけ録音、離すと整文して入力"_s);
    // The press starts a session of the held key, so the stop hint becomes one about releasing the
    // key.
    model.handleHotkeyPress(); // a session of the held key
    EXPECT_EQ(model.stopHint(), u"キーを離すと終了"_s);
    // A custom shortcut with no combo set is labelled as having no key.
    model.shortcut.set(HotKeyShortcut::custom);
    EXPECT_EQ(model.shortcutLabel(), u"キー未設定"_s);

    model.customInstructions.set(u"丁寧に"_s);
    EXPECT_EQ(model.effectiveCustomInstructions(), u"丁寧に"_s);
    // In the email style, the custom instructions are wrapped by the email format.
    model.style.set(PolishStyle::email);
    EXPECT_EQ(model.effectiveCustomInstructions(), model.emailFormat.get().styleInstructions(u"丁寧に"_s));
}

} // namespace
