/*
 * Lays out the voice input settings column and mirrors the AppModel in it. The constructor builds
 * each control, wires pickers and buttons to model setters or requests, and connects the model's
 * session, settings and capabilities signals to refresh. refresh reads every value again and sets
 * choices, visibility and enabled states, and most controls can be used only while the phase is
 * idle. The custom key recorder and the help foldout's content appear on demand and are refreshed
 * through the same path. makeMachineSummary builds a separate caption that follows capability
 * changes.
 */
#include "ui/settings/VoiceInputSettings.h"

#include "session/AppModel.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/ParloRow.h"
#include "ui/design/PhaseIndicator.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/SettingsPresentation.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsPageRules.h"
#include "ui/settings/ShortcutRecorderRow.h"
#include "ui/settings/WhisperBuildPicker.h"
#include "ui/shared/ViewTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

// Sets the checked value and the enabled flag together, because refresh writes both from the model
// each time.
void showToggle(QCheckBox& toggle, bool on, bool enabled)
{
    toggle.setChecked(on);
    toggle.setEnabled(enabled);
}

// A switch this computer cannot use: off, disabled and the reason under it.
void showGatedToggle(QCheckBox& toggle, StyledLabel& note, const GatedToggle& shown)
{
    // The tooltip and the note show the same reason. The note is hidden when the reason is empty,
    // so a usable switch leaves no blank caption line.
    showToggle(toggle, shown.shown, shown.enabled);
    toggle.setToolTip(plainToolTip(shown.unavailableReason));
    note.setText(shown.unavailableReason);
    note.setVisible(!shown.unavailableReason.isEmpty());
}

} // namespace

VoiceInputSettings::VoiceInputSettings(AppModel& model, ShortcutCaptures& captures, const QString& functionKeyUnavailable,
                                       platform::DesktopSessionKind session, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , captures_(captures)
{
    auto* column = settingsColumn(this, 12);

    boost_ = modelToggle(u"小さい声の音量を補正する"_s, u"boostQuietInputToggle"_s, model.boostsQuietInput, this);
    column->addWidget(boost_);
    column->addWidget(captionText(u"マイクの音量設定は変えず、最大 +20 dB 補正します。"_s, this));

    // Each choice stores its enum value as item data. A choice with a non-empty reason stays in
    // the list but is offered unavailable, with that reason.
    recogniser_ = settingsPicker(u"音声認識モデル"_s, 245, this);
    recogniser_->setObjectName(u"recognitionModelPicker"_s);
    for (const RecogniserChoice& choice : recogniserChoices(model.machine())) {
        recogniser_->addItem(recognitionModelChoiceLabel(choice.model), int(choice.model));
        if (!choice.unavailableReason.isEmpty())
            offerUnavailable(*recogniser_, int(choice.model), choice.unavailableReason);
    }
    // activated is emitted only for the user's choices, so showChoice in refresh does not loop
    // back into selectRecognitionModel. refresh runs even when nothing was selected, which puts
    // the picker back on the model's current recogniser.
    connect(recogniser_, &QComboBox::activated, this, [this](int index) {
        // The model may refuse (memory, disk space); the picker then shows what it keeps.
        if (isOfferedAsAvailable(*recogniser_, index))
            model_.selectRecognitionModel(SpeechRecognitionModel(recogniser_->itemData(index).toInt()));
        refresh();
    });
    column->addWidget(new ParloRow(u"音声認識モデル"_s, {}, recogniser_, this));
    description_ = captionText({}, this);
    description_->setObjectName(u"recognitionModelDescription"_s);
    column->addWidget(description_);

    // The first lambda is read at each of the picker's refreshes, and refresh here calls
    // buildPicker_->refresh, so the picker follows the same model signals. The second lambda only
    // asks the model to select a build; the model may keep a different one.
    buildPicker_ = new WhisperBuildPicker(
        [this] {
            return WhisperBuildPickerInputs{.build = model_.whisperBuild.get(),
                                            .recognitionModel = model_.recognitionModel.get(),
                                            .idle = model_.phase.get() == VoicePhase::idle,
                                            .machine = model_.machine()};
        },
        [this](WhisperModelVariant build) { model_.selectWhisperBuild(build); }, this);
    buildPicker_->setObjectName(u"whisperBuildPicker"_s);
    column->addWidget(buildPicker_);
    // makePreparation and makeShortcutBlock set the member pointers that refresh uses, so both
    // must run before the refresh at the end of the constructor.
    column->addWidget(makePreparation());
    column->addWidget(new HairlineDivider(Qt::Horizontal, this));
    column->addWidget(makeShortcutBlock(functionKeyUnavailable, session));
    column->addWidget(captionText(u"自動で貼り付けても、Enterによる送信は行いません。"_s, this));
    reloadCaption_ = captionText({}, this);
    reloadCaption_->setObjectName(u"reloadCaption"_s);
    column->addWidget(reloadCaption_);

    // The factory stores the new content in helpContent_, a QPointer that reads null again if the
    // content is destroyed. It calls refresh so the help lines are filled before the content is
    // returned.
    help_ = new ParloFoldout(u"マイク・モデル・キーの使い方"_s, systemFont(13, QFont::Medium), [this]() -> QWidget* {
        auto* content = new QWidget;
        settingsColumn(content, 8)->setContentsMargins(0, 8, 0, 0);
        helpContent_ = content;
        refresh();
        return content;
    }, this);
    help_->setObjectName(settingsHelpAnchor);
    column->addWidget(help_);

    connect(&model, &AppModel::sessionChanged, this, &VoiceInputSettings::refresh);
    connect(&model, &AppModel::settingsChanged, this, &VoiceInputSettings::refresh);
    connect(&model, &AppModel::capabilitiesChanged, this, &VoiceInputSettings::refresh);
    refresh();
}

QWidget* VoiceInputSettings::makePreparation()
{
    // The holder stacks the preparing row (spinner, status and cancel) above the prepare button.
    // refresh shows at most one of the two, chosen by the single value that preparationRow
    // returns.
    auto* holder = new QWidget(this);
    auto* column = settingsColumn(holder, 0);

    preparing_ = new QWidget(holder);
    preparing_->setObjectName(u"preparingRow"_s);
    auto* row = new QHBoxLayout(preparing_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    spinner_ = new PhaseIndicator(preparing_);
    // The spinner is fixed to the preparing phase because it is seen only inside the preparing
    // row.
    spinner_->setPhase(VoicePhase::preparing);
    preparationStatus_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::text, preparing_);
    preparationStatus_->setObjectName(u"preparationStatus"_s);
    cancelPreparation_ = new QPushButton(u"準備を中止"_s, preparing_);
    cancelPreparation_->setObjectName(u"cancelPreparationButton"_s);
    // refresh disables this button while the model reports isCancelling, so a second cancel is not
    // offered.
    connect(cancelPreparation_, &QPushButton::clicked, this, [this] { model_.cancelOperation(); });
    row->addWidget(spinner_);
    row->addWidget(preparationStatus_, 1);
    row->addWidget(cancelPreparation_);
    column->addWidget(preparing_);

    prepare_ = new QPushButton(u"モデルを準備"_s, holder);
    prepare_->setObjectName(u"prepareButton"_s);
    connect(prepare_, &QPushButton::clicked, this, [this] { model_.prepareRecognizer(); });
    column->addWidget(prepare_, 0, Qt::AlignLeft);
    return holder;
}

QWidget* VoiceInputSettings::makeShortcutBlock(const QString& functionKeyUnavailable, platform::DesktopSessionKind session)
{
    shortcutBlock_ = new QWidget(this);
    shortcutBlock_->setObjectName(u"shortcutBlock"_s);
    shortcutColumn_ = settingsColumn(shortcutBlock_, 12);

    // The shortcut controls share one parent widget, so refresh can disable all of them at once
    // with shortcutBlock_->setEnabled(idle).
    shortcut_ = settingsPicker(u"ショートカット"_s, 230, shortcutBlock_);
    shortcut_->setObjectName(u"shortcutPicker"_s);
    addChoices(*shortcut_, allHotKeyShortcuts, shortcutChoiceLabel);
    // An empty reason means the Fn key works here, so its choice stays an ordinary item.
    if (!functionKeyUnavailable.isEmpty())
        offerUnavailable(*shortcut_, int(HotKeyShortcut::function), functionKeyUnavailable);
    // A disabled choice does not change the model, so no settingsChanged follows. The picker is
    // therefore reset to the stored shortcut here, at once.
    connect(shortcut_, &QComboBox::activated, this, [this](int index) {
        // A choice offered disabled is never stored in place of a working key.
        if (isOfferedAsAvailable(*shortcut_, index))
            model_.shortcut.set(HotKeyShortcut(shortcut_->itemData(index).toInt()));
        else
            showChoice(*shortcut_, model_.shortcut.get());
    });
    shortcutColumn_->addWidget(new ParloRow(u"ショートカット"_s, {}, shortcut_, shortcutBlock_));
    // The note is created only for a Wayland session; waylandNote_ stays null in any other
    // session.
    if (session == platform::DesktopSessionKind::wayland) {
        waylandNote_ = wrappingLabel(ViewTexts::waylandSessionNote, TextStyles::caption(), PaletteColor::warning, shortcutBlock_);
        waylandNote_->setObjectName(u"waylandNote"_s);
        shortcutColumn_->addWidget(waylandNote_);
    }

    mode_ = settingsPicker(u"録音操作"_s, 230, shortcutBlock_);
    mode_->setObjectName(u"recordingModePicker"_s);
    addChoices(*mode_, allRecordingModes, recordingModeChoiceLabel);
    connect(mode_, &QComboBox::activated, this,
            [this](int index) { model_.recordingMode.set(RecordingMode(mode_->itemData(index).toInt())); });
    shortcutColumn_->addWidget(new ParloRow(u"録音操作"_s, {}, mode_, shortcutBlock_));

    autoPaste_ = modelToggle(u"元の入力欄へ自動で貼り付ける"_s, u"autoPasteToggle"_s, model_.autoPaste, shortcutBlock_);
    hudText_ = modelToggle(u"画面下の録音表示に文章を出す"_s, u"hudShowsTextToggle"_s, model_.hudShowsText, shortcutBlock_);
    livePreview_ = modelToggle(u"話している途中の文字を表示する"_s, u"livePreviewToggle"_s, model_.livePreview,
                               shortcutBlock_);
    gpu_ = modelToggle(u"Whisperの計算にGPUを使う"_s, u"whisperGPUToggle"_s, model_.whisperUsesGPU, shortcutBlock_);
    // The order of the addWidget calls is the order on screen. The GPU toggle is added after the
    // live preview note so that each gated note sits directly under its own switch.
    for (QCheckBox* toggle : {autoPaste_, hudText_, livePreview_})
        shortcutColumn_->addWidget(toggle);
    livePreviewNote_ = captionText({}, shortcutBlock_);
    livePreviewNote_->setObjectName(u"livePreviewUnavailable"_s);
    shortcutColumn_->addWidget(livePreviewNote_);
    shortcutColumn_->addWidget(gpu_);
    gpuNote_ = captionText({}, shortcutBlock_);
    gpuNote_->setObjectName(u"whisperGPUUnavailable"_s);
    shortcutColumn_->addWidget(gpuNote_);
    return shortcutBlock_;
}

void VoiceInputSettings::refresh()
{
    // idle is read once and gates most controls; while a session runs, the settings stay visible
    // but cannot be changed.
    const bool idle = model_.phase.get() == VoicePhase::idle;
    const SpeechRecognitionModel recogniser = model_.recognitionModel.get();
    const MachineProfile& machine = model_.machine();

    showToggle(*boost_, model_.boostsQuietInput.get(), idle);
    showChoice(*recogniser_, recogniser);
    recogniser_->setEnabled(idle);
    description_->setText(shortDescription(recogniser, model_.whisperBuild.get()));
    buildPicker_->refresh();

    const PreparationRow preparation = preparationRow(model_.phase.get(), model_.ready.get());
    preparing_->setVisible(preparation == PreparationRow::preparing);
    preparationStatus_->setText(model_.status.get());
    // The cancel button stays visible while cancelling but is disabled.
    cancelPreparation_->setEnabled(!model_.isCancelling.get());
    prepare_->setVisible(preparation == PreparationRow::prepareButton);
    prepare_->setEnabled(idle);

    // Disabling the block disables every shortcut control inside it. The gated toggles also
    // receive idle from their own presenters.
    shortcutBlock_->setEnabled(idle);
    showChoice(*shortcut_, model_.shortcut.get());
    // Called on every refresh, so choosing or leaving the custom shortcut shows or removes the
    // recorder as soon as the model reports it.
    refreshRecorder(model_.shortcut.get() == HotKeyShortcut::custom, idle);
    showChoice(*mode_, model_.recordingMode.get());
    autoPaste_->setChecked(model_.autoPaste.get());
    hudText_->setChecked(model_.hudShowsText.get());
    showGatedToggle(*livePreview_, *livePreviewNote_,
                    presentLivePreviewToggle(model_.livePreview.get(), recogniser, machine, idle));
    showGatedToggle(
        *gpu_, *gpuNote_,
        presentGPUToggle(model_.whisperUsesGPU.get(), recogniser, machine, model_.whisperGPUUnavailable.get(), idle));

    // The offers are computed once and used by both the reload caption and the help texts.
    const VoiceInputOffers offers = voiceInputOffers(machine, model_.whisperGPUUnavailable.get());
    reloadCaption_->setText(reloadCaption(offers));
    // Help lines are rebuilt only while the content exists. The cast holds because the foldout
    // factory gave the content its layout through settingsColumn, which returns a QVBoxLayout.
    if (helpContent_) {
        showCaptionLines(*static_cast<QVBoxLayout*>(helpContent_->layout()),
                         voiceInputHelpTexts(recogniser, model_.whisperBuild.get(), model_.recordingModeHint(),
                                             model_.shortcut.get(), offers));
    }
}

void VoiceInputSettings::refreshRecorder(bool custom, bool idle)
{
    // Position 1 in the shortcut column is directly under the shortcut picker row, which
    // makeShortcutBlock adds first. The lambda builds a row bound to the model's shortcutCombo and
    // parented to the shortcut block.
    showRecorderRow(recorder_, custom, idle, *shortcutColumn_, 1, [this] {
        auto* row = new ShortcutRecorderRow(u"録音キー"_s, bindingTo(model_.shortcutCombo), captures_, shortcutBlock_);
        row->setObjectName(u"recordingKeyRecorder"_s);
        return row;
    });
}

QStringList VoiceInputSettings::helpTexts() const
{
    // Reads the text back from the direct-child labels of the help content, so it returns what is
    // displayed. The list is empty if the content has not been built or has been destroyed.
    QStringList texts;
    if (!helpContent_)
        return texts;
    for (auto* label : helpContent_->findChildren<StyledLabel*>(QString(), Qt::FindDirectChildrenOnly))
        texts << label->text();
    return texts;
}

QWidget* makeMachineSummary(AppModel& model, QWidget* parent)
{
    auto* summary = new QWidget(parent);
    settingsColumn(summary, 12)->setContentsMargins(0, 12, 0, 0);
    auto* text = captionText({}, summary);
    text->setObjectName(u"machineSummary"_s);
    summary->layout()->addWidget(text);
    // Whether Whisper has a GPU is known a moment after the start.
    const auto show = [&model, text] {
        text->setText(
            machineSummaryText(model.machine(), voiceInputOffers(model.machine(), model.whisperGPUUnavailable.get())));
    };
    // text is the context object, so the connection ends when the label is destroyed. show holds
    // the model by reference, so the model must outlive the label.
    QObject::connect(&model, &AppModel::capabilitiesChanged, text, show);
    // Fills the caption at once, without waiting for a capability change.
    show();
    return summary;
}

} // namespace parlo::ui
