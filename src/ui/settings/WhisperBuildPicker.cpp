/*
 * Presents the Whisper build choice as exclusive, checkable segments and takes everything they
 * show from one read of the model. presentWhisperBuildPicker maps the inputs to what is shown
 * without side effects, and refresh applies that mapping to the widgets. A click passes the build
 * to select and then refreshes, so the checked segment ends on whatever build the model reports.
 */
#include "ui/settings/WhisperBuildPicker.h"

#include "recognition/whisper/WhisperBuildHints.h"
#include "ui/design/ParloRow.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

WhisperBuildPickerPresentation presentWhisperBuildPicker(const WhisperBuildPickerInputs& inputs)
{
    WhisperBuildPickerPresentation shown;
    shown.enabled = inputs.idle;
    shown.showsAppleNote = inputs.recognitionModel == SpeechRecognitionModel::apple;
    shown.hint = whisperBuildHint(inputs.machine, inputs.build);
    // The hint turns to the warning colour only when whisperSpeedHint reports something for this
    // machine and build; otherwise it keeps the default secondary colour.
    if (whisperSpeedHint(inputs.machine, inputs.build))
        shown.hintColor = PaletteColor::warning;
    return shown;
}

WhisperBuildPicker::WhisperBuildPicker(std::function<WhisperBuildPickerInputs()> read,
                                       std::function<void(WhisperModelVariant)> select, QWidget* parent)
    : QWidget(parent)
    , read_(std::move(read))
    , select_(std::move(select))
    , segments_(new QWidget(this))
    , group_(new QButtonGroup(this))
    , appleNote_(new StyledLabel(whisperBuildAppleNote, TextStyles::caption(), PaletteColor::secondaryText, this))
    , hint_(new StyledLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this))
{
    const QString title = QStringLiteral("Whisperの種類");
    segments_->setAccessibleName(title);
    auto* segmentRow = new QHBoxLayout(segments_);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    for (WhisperModelVariant build : allWhisperModelVariants) {
        auto* button = new QPushButton(sizeLabel(build), segments_);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // The enum value is the button id, so idClicked and checkedId map straight back to a
        // WhisperModelVariant.
        group_->addButton(button, int(build));
        segmentRow->addWidget(button);
    }
    group_->setExclusive(true);
    segments_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    appleNote_->setWordWrap(true);
    hint_->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new ParloRow(title, {}, segments_, this));
    column->addWidget(appleNote_);
    column->addWidget(hint_);

    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        select_(WhisperModelVariant(id));
        refresh();
    });
    refresh();
}

void WhisperBuildPicker::refresh()
{
    const WhisperBuildPickerInputs inputs = read_();
    const WhisperBuildPickerPresentation shown = presentWhisperBuildPicker(inputs);
    // Checking a button in the exclusive group unchecks the other segment, so shownBuild then
    // reports this build.
    group_->button(int(inputs.build))->setChecked(true);
    segments_->setEnabled(shown.enabled);
    appleNote_->setVisible(shown.showsAppleNote);
    hint_->setVisible(shown.hint.has_value());
    // The text is cleared when there is no hint, so the hidden label keeps no old hint.
    hint_->setText(shown.hint.value_or(QString()));
    hint_->setColor(shown.hintColor);
}

QAbstractButton* WhisperBuildPicker::segment(WhisperModelVariant build) const
{
    return group_->button(int(build));
}

WhisperModelVariant WhisperBuildPicker::shownBuild() const
{
    return WhisperModelVariant(group_->checkedId());
}

} // namespace parlo::ui
