/*
 * Lets the user edit one vocabulary line's readings and term in a dialog and writes the result
 * back through the model. The constructor fills both fields from the draft's entry. It then wires
 * the term field and the model's `changed` signal to `refresh`, which disables the fields while
 * the model is busy and disables save while busy or without a term. `saveEntryEdit` asks
 * `validatedEditText` for new dictionary text built from the draft's row id, both fields, the
 * current dictionary and the draft's document. A failure shows its message and keeps the sheet
 * open; success replaces the dictionary and emits `saved`, then `done`.
 */
#include "ui/vocabulary/VocabularyEntryEditSheet.h"

#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/shared/SheetParts.h"
#include "ui/shared/ViewTexts.h"
#include "ui/vocabulary/VocabularyModel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr int sheetWidth = 400;

} // namespace

VocabularyEntryEditSheet::VocabularyEntryEditSheet(VocabularyModel& model, VocabularyEditDraft draft,
                                                   QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , draft_(std::move(draft))
{
    // Reads `draft_`, not the parameter: the parameter has already been moved into the member, so
    // it is empty here.
    const EntryEditFields initial = entryEditFields(draft_.row.entry);
    QVBoxLayout* column =
        SheetParts::column(*this, QStringLiteral("vocabularyEntryEditSheet"), QStringLiteral("単語を編集"), sheetWidth, 16);

    // The headings, both fields and the hint share one container so that `refresh` can enable or
    // disable them together.
    fields_ = new QWidget(this);
    auto* fields = new QVBoxLayout(fields_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    fields->addWidget(
        new StyledLabel(ViewTexts::readingsHeading, TextStyles::caption(), PaletteColor::secondaryText, fields_));
    readings_ = new QLineEdit(initial.readings, fields_);
    readings_->setObjectName(QStringLiteral("readingsField"));
    readings_->setPlaceholderText(QStringLiteral("例：コーデックス|こーでっくす"));
    readings_->setAccessibleName(ViewTexts::readingsHeading);
    fields->addWidget(readings_);
    fields->addWidget(wrappingLabel(QStringLiteral("複数の読みは「|」で区切ります。省略すると固有名詞のヒントになります。"),
                                    TextStyles::caption(), PaletteColor::secondaryText, fields_));
    fields->addSpacing(6);
    fields->addWidget(
        new StyledLabel(ViewTexts::spellingHeading, TextStyles::caption(), PaletteColor::secondaryText, fields_));
    term_ = new QLineEdit(initial.term, fields_);
    term_->setObjectName(QStringLiteral("termField"));
    term_->setPlaceholderText(QStringLiteral("例：Codex"));
    term_->setAccessibleName(ViewTexts::spellingHeading);
    fields->addWidget(term_);
    column->addWidget(fields_);

    busyNote_ = new StyledLabel(QStringLiteral("録音・処理が終わると保存できます。"), TextStyles::caption(),
                                PaletteColor::secondaryText, this);
    busyNote_->setObjectName(QStringLiteral("busyNote"));
    column->addWidget(busyNote_);
    // Starts hidden and empty; only a failed save gives it text and shows it.
    problemLabel_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::warning, this);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->hide();
    column->addWidget(problemLabel_);

    const SheetParts::Buttons buttons =
        SheetParts::addButtons(*this, *column, QStringLiteral("保存"), QStringLiteral("saveButton"));
    save_ = buttons.confirm;

    connect(buttons.cancel, &QPushButton::clicked, this, &VocabularyEntryEditSheet::reject);
    connect(save_, &QPushButton::clicked, this, &VocabularyEntryEditSheet::saveEntryEdit);
    connect(term_, &QLineEdit::textChanged, this, &VocabularyEntryEditSheet::refresh);
    // When a session starts or ends in the model, `refresh` runs again, so the controls follow the
    // busy state while the sheet stays open.
    connect(&model_, &VocabularyModel::changed, this, &VocabularyEntryEditSheet::refresh);
    // Sets the enabled state before the sheet is first shown.
    refresh();
}

void VocabularyEntryEditSheet::saveEntryEdit()
{
    // Repeats the save button's conditions because this method is public and can be called while
    // the button is disabled.
    if (model_.isBusy() || !entryEditHasTerm(term_->text()))
        return;
    const auto text = validatedEditText(draft_.row.id, readings_->text(), term_->text(), model_.dictionary(),
                                        draft_.document);
    // On failure the message is kept in `problem_`, which `problem()` returns, as well as shown in
    // the label; the sheet stays open.
    if (!text) {
        problem_ = text.error().message;
        problemLabel_->setText(problem_);
        problemLabel_->show();
        return;
    }
    model_.setDictionary(*text);
    // The notice compares the term the entry had when the draft was made with the term just typed.
    emit saved(entryEditedNotice(draft_.row.entry.term, term_->text()));
    emit done();
}

void VocabularyEntryEditSheet::reject()
{
    emit done();
}

void VocabularyEntryEditSheet::refresh()
{
    const bool idle = !model_.isBusy();
    fields_->setEnabled(idle);
    busyNote_->setVisible(!idle);
    save_->setEnabled(idle && entryEditHasTerm(term_->text()));
}

} // namespace parlo::ui
