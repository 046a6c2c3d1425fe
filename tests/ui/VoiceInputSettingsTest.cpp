/*
 * Tests VoiceInputSettings over the session model that test::SessionFixture builds from its
 * defaults, machine description and recogniser hooks. Tests adjust defaults, machine or the hooks
 * first, and then page() builds the model if needed and a fresh settings page over it. Clicks and
 * picker choices are checked against both the model and the stored keys in defaults. Session
 * phases are entered to check which controls stay usable. Machine limits, a missing system
 * recogniser, a missing GPU and an undeliverable Fn key are each checked for two things: the
 * choice shown disabled with its reason, and the stored preference left in place.
 */
#include "SettingsFixture.h"
#include "SettingsTestSupport.h"

#include "support/QtPrinters.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/ShortcutRecorderRow.h"
#include "ui/settings/VoiceInputSettings.h"
#include "ui/settings/WhisperBuildPicker.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using test::choose;
using test::shown;

namespace {

struct VoiceInput : test::SessionFixture, ::testing::Test {
    // Every test starts with whisper stored as the recognition model, before any model is built.
    VoiceInput() { defaults.set("recognitionModel", "whisper"); }

    // Builds the model only when none exists yet. Each call makes a new page, which destroys the
    // page made before it.
    VoiceInputSettings& page()
    {
        if (!model)
            build();
        view = std::make_unique<VoiceInputSettings>(*model, captures);
        return *view;
    }

    ShortcutCaptures captures;
    std::unique_ptr<VoiceInputSettings> view;
};

TEST_F(VoiceInput, EachSettingWritesItsKey)
{
    VoiceInputSettings& settings = page();
    struct Toggle {
        QCheckBox* toggle;
        const char* key;
    };
    for (const Toggle& t : {Toggle{settings.boostToggle(), "boostsQuietInput"}, Toggle{settings.autoPasteToggle(), "autoPaste"},
                            Toggle{settings.hudTextToggle(), "hudShowsText"}, Toggle{settings.livePreviewToggle(), "livePreview"},
                            Toggle{settings.gpuToggle(), "whisperUsesGPU"}}) {
        // Each toggle is compared with its own state read before the click, so the checks hold
        // whatever the stored default was.
        const bool before = t.toggle->isChecked();
        t.toggle->click();
        EXPECT_EQ(defaults.object(t.key), platform::SettingValue(!before)) << t.key;
        EXPECT_EQ(t.toggle->isChecked(), !before) << t.key;
    }

    // choose selects an item by its visible text. The stored value is a separate key name, such as
    // commandShiftSpace.
    choose(*settings.shortcutPicker(), u"Super+Shift+Space"_s);
    EXPECT_EQ(defaults.object("shortcut"), platform::SettingValue("commandShiftSpace"));
    choose(*settings.recordingModePicker(), u"押している間だけ録音"_s);
    EXPECT_EQ(defaults.object("recordingMode"), platform::SettingValue("hold"));

    ASSERT_TRUE(reaches(VoicePhase::idle)); // the GPU switch reloads the recogniser
    // Choosing 速さ重視 stores apple and changes the description below the picker.
    choose(*settings.recognitionModelPicker(), u"速さ重視"_s);
    EXPECT_EQ(defaults.object("recognitionModel"), platform::SettingValue("apple"));
    EXPECT_EQ(settings.recognitionDescription()->text(), u"システムの音声認識・話している途中から表示"_s);
}

TEST_F(VoiceInput, WhileRecordingOnlyTheHelpStaysUsable)
{
    VoiceInputSettings& settings = page();
    ASSERT_TRUE(enter(VoicePhase::recording));
    for (QWidget* control : std::initializer_list<QWidget*>{settings.boostToggle(), settings.recognitionModelPicker(),
                                                            settings.shortcutPicker(), settings.recordingModePicker(),
                                                            settings.autoPasteToggle(), settings.livePreviewToggle()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The model variant segments of the Whisper build picker are locked too, shown here by
    // largeV3.
    EXPECT_FALSE(settings.whisperBuildPicker()->segment(WhisperModelVariant::largeV3)->isEnabled());
    EXPECT_FALSE(shown(settings.preparingRow()));
    // Whether the prepare button is visible is not fixed here. It only must not be usable while
    // recording.
    EXPECT_FALSE(shown(settings.prepareButton()) && settings.prepareButton()->isEnabled());
    EXPECT_TRUE(settings.helpFoldout()->isEnabled());
    EXPECT_TRUE(settings.helpFoldout()->header()->isEnabled());
}

TEST_F(VoiceInput, PreparationRowFollowsThePhase)
{
    VoiceInputSettings& settings = page();
    ASSERT_FALSE(model->ready.get());
    EXPECT_TRUE(shown(settings.prepareButton()));
    // holding keeps the preparation unfinished, so the phase stays at preparing until release() is
    // called.
    whisper->holding = true;
    settings.prepareButton()->click();
    ASSERT_EQ(model->phase.get(), VoicePhase::preparing);
    EXPECT_TRUE(shown(settings.preparingRow()));
    EXPECT_FALSE(shown(settings.prepareButton()));
    EXPECT_EQ(settings.findChild<StyledLabel*>(u"preparationStatus"_s)->text(), model->status.get());

    settings.cancelPreparationButton()->click();
    EXPECT_TRUE(model->isCancelling.get());
    // Once cancelling has been requested, the cancel button cannot be pressed a second time.
    EXPECT_FALSE(settings.cancelPreparationButton()->isEnabled());
    whisper->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_FALSE(shown(settings.preparingRow()));
    // However the preparation ended, the prepare button is shown exactly when the model is not
    // ready.
    EXPECT_EQ(shown(settings.prepareButton()), !model->ready.get());
}

TEST_F(VoiceInput, CustomShortcutShowsAFreshRecorderBelowThePicker)
{
    VoiceInputSettings& settings = page();
    EXPECT_EQ(settings.recorderRow(), nullptr);
    choose(*settings.shortcutPicker(), u"自分で決めたキー"_s);
    ShortcutRecorderRow* row = settings.recorderRow();
    ASSERT_NE(row, nullptr);
    auto* column = static_cast<QVBoxLayout*>(settings.shortcutBlock()->layout());
    // Index 1 in the shortcut block's column puts the recorder row directly after the first item
    // in that column.
    EXPECT_EQ(column->indexOf(row), 1);
    row->beginCapture();
    EXPECT_EQ(captures.capturingRow(), row);

    choose(*settings.shortcutPicker(), u"Fn / 地球儀"_s);
    EXPECT_EQ(settings.recorderRow(), nullptr);
    // Leaving the custom shortcut destroys the row and also clears the capture that the row had
    // started.
    EXPECT_EQ(captures.capturingRow(), nullptr);
    choose(*settings.shortcutPicker(), u"自分で決めたキー"_s);
    // Returning to custom makes a new row, which neither continues the old capture nor carries an
    // old note.
    EXPECT_FALSE(settings.recorderRow()->isCapturing());
    EXPECT_TRUE(settings.recorderRow()->note().isEmpty());
}

// Where the desktop cannot deliver the Fn key, its choice is shown disabled with the
// reason, and never replaces the working key, however the picker is driven.
TEST_F(VoiceInput, TheFnKeyIsOfferedDisabledWhereTheDesktopCannotDeliverIt)
{
    const QString reason = u"Fn キーはこのデスクトップではアプリに届きません。"_s;
    build();
    model->shortcut.set(HotKeyShortcut::commandShiftSpace);
    // The third constructor argument gives the reason why Fn cannot be used. Its presence makes
    // the Fn item unusable.
    view = std::make_unique<VoiceInputSettings>(*model, captures, reason);
    QComboBox& picker = *view->shortcutPicker();
    const int fn = picker.findData(int(HotKeyShortcut::function));
    ASSERT_GE(fn, 0);
    EXPECT_EQ(picker.itemText(fn), u"Fn / 地球儀（使えません）"_s);
    EXPECT_FALSE(isOfferedAsAvailable(picker, fn));
    EXPECT_TRUE(picker.itemData(fn, Qt::ToolTipRole).toString().contains(reason));

    picker.setCurrentIndex(fn);
    // Setting the index and emitting activated copies what a user's choice would do while
    // bypassing the disabled item. The model keeps commandShiftSpace, and the picker returns to
    // it.
    emit picker.activated(fn);
    EXPECT_EQ(model->shortcut.get(), HotKeyShortcut::commandShiftSpace);
    EXPECT_EQ(picker.currentIndex(), picker.findData(int(HotKeyShortcut::commandShiftSpace)));
    EXPECT_EQ(defaults.object("shortcut"), platform::SettingValue("commandShiftSpace"));
    // The keyboard steps over it.
    QTest::keyClick(&picker, Qt::Key_Down);
    // From commandShiftSpace, Key_Down lands on custom, so the key press passes over the disabled
    // Fn item.
    EXPECT_EQ(model->shortcut.get(), HotKeyShortcut::custom);
}

TEST_F(VoiceInput, ARefusedRecogniserKeepsThePickerOnTheModelsChoice)
{
    defaults.set("recognitionModel", "apple");
    // Reporting 1 GiB of free disk makes switching to Whisper fail for lack of space.
    measureFreeDisk = [] { return std::optional<quint64>(1 * test::GiB); };
    VoiceInputSettings& settings = page();
    choose(*settings.recognitionModelPicker(), u"精度重視（推奨）"_s);
    EXPECT_EQ(model->recognitionModel.get(), SpeechRecognitionModel::apple);
    // After the refusal the picker shows the model's current choice, not the one the user picked.
    EXPECT_EQ(settings.recognitionModelPicker()->currentText(), u"速さ重視"_s);
    EXPECT_TRUE(model->status.get().startsWith(u"空き容量が足りません。"_s));
}

TEST_F(VoiceInput, SmallMachinesOfferOnlyTheFastRecogniserAndNoGatedToggles)
{
    defaults.set("livePreview", true);
    defaults.set("whisperUsesGPU", true);
    // With 10 GiB both recognisers are offered. Live preview and GPU are forced off and disabled
    // even though both are stored as true.
    machine.physicalMemoryBytes = 10 * test::GiB;
    VoiceInputSettings& settings = page();
    EXPECT_EQ(test::itemTexts(*settings.recognitionModelPicker()), (QStringList{u"速さ重視"_s, u"精度重視（推奨）"_s}));
    for (QCheckBox* toggle : {settings.livePreviewToggle(), settings.gpuToggle()}) {
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_FALSE(toggle->isEnabled());
    }
    // The page is dropped before build() makes a new model, so no page made over the earlier model
    // remains.
    view.reset();
    // With 7 GiB only the fast recogniser is offered, and apple is stored so that the stored
    // choice is one the picker offers.
    machine.physicalMemoryBytes = 7 * test::GiB;
    defaults.set("recognitionModel", "apple");
    build();
    EXPECT_EQ(test::itemTexts(*page().recognitionModelPicker()), QStringList{u"速さ重視"_s});
}

// Live preview records with the system recogniser: without one it is off and disabled,
// says why, and the stored choice stays for a system that has one.
TEST_F(VoiceInput, LivePreviewIsUnavailableWithoutTheSystemRecogniser)
{
    defaults.set("livePreview", true);
    VoiceInputSettings& withRecogniser = page();
    EXPECT_TRUE(withRecogniser.livePreviewToggle()->isChecked());
    EXPECT_FALSE(shown(withRecogniser.livePreviewNote()));

    view.reset();
    machine.hasSystemRecogniser = false;
    build();
    VoiceInputSettings& settings = page();
    EXPECT_FALSE(settings.livePreviewToggle()->isChecked());
    EXPECT_FALSE(settings.livePreviewToggle()->isEnabled());
    EXPECT_TRUE(shown(settings.livePreviewNote()));
    EXPECT_EQ(
        settings.livePreviewNote()->text(),
        u"このコンピューターにはシステムの音声認識がないため使えません。Whisperの文字は認識している間に表示します。"_s);
    // The UI shows live preview off, but both defaults and the model keep the stored true.
    EXPECT_EQ(defaults.object("livePreview"), platform::SettingValue(true));
    EXPECT_TRUE(model->livePreview.get());
}

// Without a system recogniser the fast one is listed as unusable, with the reason, and
// can never be chosen.
TEST_F(VoiceInput, TheMissingSystemRecogniserIsOfferedDisabled)
{
    machine.hasSystemRecogniser = false;
    VoiceInputSettings& settings = page();
    QComboBox& picker = *settings.recognitionModelPicker();
    EXPECT_EQ(test::itemTexts(picker), (QStringList{u"速さ重視（使えません）"_s, u"精度重視（推奨）"_s}));
    const int fast = picker.findData(int(SpeechRecognitionModel::apple));
    EXPECT_FALSE(isOfferedAsAvailable(picker, fast));
    EXPECT_TRUE(picker.itemData(fast, Qt::ToolTipRole).toString().contains(u"システムの音声認識がありません"_s));
    EXPECT_EQ(picker.currentText(), u"精度重視（推奨）"_s);

    picker.setCurrentIndex(fast);
    // A forced activation of the unusable item leaves the model on whisper, and the picker returns
    // to it.
    emit picker.activated(fast);
    EXPECT_EQ(model->recognitionModel.get(), SpeechRecognitionModel::whisper);
    EXPECT_EQ(picker.currentText(), u"精度重視（推奨）"_s);
}

// Where Whisper has no GPU the switch is off and disabled with the reason (first that
// the engine is being asked), and the stored choice stays for a build that has one.
TEST_F(VoiceInput, TheGPUSwitchIsUnavailableWithoutAGPU)
{
    // The GPU check runs on a thread of its own, so virtual time is turned off and runUntil waits
    // in real time.
    virtualTime.reset(); // the engine is asked on a thread of its own
    const QString reason = u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s;
    whisperGPUUnavailable = [&] { return std::optional<QString>(reason); };
    defaults.set("whisperUsesGPU", true);
    VoiceInputSettings& settings = page();
    EXPECT_FALSE(settings.gpuToggle()->isChecked());
    EXPECT_FALSE(settings.gpuToggle()->isEnabled());
    // Until the answer comes, the note says the check is in progress and the switch stays off and
    // disabled.
    EXPECT_EQ(settings.gpuNote()->text(), u"GPUを使えるか確認しています…"_s);
    // runUntil keeps checking until the note shows the reason reported by whisperGPUUnavailable,
    // and fails if that never happens.
    ASSERT_TRUE(test::runUntil([&] { return settings.gpuNote()->text() == reason; }));
    EXPECT_TRUE(shown(settings.gpuNote()));
    EXPECT_FALSE(settings.gpuToggle()->isEnabled());
    EXPECT_EQ(defaults.object("whisperUsesGPU"), platform::SettingValue(true));
    // Nothing else speaks of a GPU here.
    EXPECT_EQ(settings.findChild<StyledLabel*>(u"reloadCaption"_s)->text(),
              u"Whisperの種類を切り替えると、モデルを読み込み直します。"_s);
    settings.helpFoldout()->header()->click();
    for (const QString& text : settings.helpTexts())
        EXPECT_FALSE(text.contains(u"GPU"_s)) << text.toStdString();
    // makeMachineSummary returns a raw widget. unique_ptr deletes it at the end of the test.
    auto summary = std::unique_ptr<QWidget>(makeMachineSummary(*model));
    EXPECT_FALSE(summary->findChild<StyledLabel*>(u"machineSummary"_s)->text().contains(u"GPU"_s));

    view.reset();
    // Clearing the hook before rebuilding gives the next model a Whisper build with a GPU.
    whisperGPUUnavailable = {};
    build();
    VoiceInputSettings& withGPU = page();
    EXPECT_TRUE(withGPU.gpuToggle()->isChecked());
    EXPECT_TRUE(withGPU.gpuToggle()->isEnabled());
    EXPECT_FALSE(shown(withGPU.gpuNote()));
}

TEST_F(VoiceInput, HelpFollowsTheModelWhileOpen)
{
    VoiceInputSettings& settings = page();
    // Help texts are empty until the foldout is opened.
    EXPECT_TRUE(settings.helpTexts().isEmpty());
    settings.helpFoldout()->header()->click();
    // With the default shortcut there are 8 help texts, and the last is the model's recording mode
    // hint.
    ASSERT_EQ(settings.helpTexts().size(), 8);
    EXPECT_EQ(settings.helpTexts().last(), model->recordingModeHint());
    choose(*settings.shortcutPicker(), u"Fn / 地球儀"_s);
    // Choosing Fn adds two help texts. Going back to a key combination returns the count to 8.
    EXPECT_EQ(settings.helpTexts().size(), 10);
    choose(*settings.shortcutPicker(), u"Ctrl+Alt+Space"_s);
    EXPECT_EQ(settings.helpTexts().size(), 8);
}

} // namespace
