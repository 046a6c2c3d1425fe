/*
 * Builds the removal confirmation card from presentPackRemoval's texts: a question, an optional
 * word list, notes, then Cancel and Remove buttons aligned right. The buttons only emit signals;
 * the owner decides what happens. Remove's label takes the warning colour, and that colour is
 * reapplied after each palette change. `setCanEdit` affects only Remove, so Cancel stays usable
 * while busy.
 */
#include "ui/vocabulary/PackRemovalPanel.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/vocabulary/PackRemovalPanelLogic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

PackRemovalPanel::PackRemovalPanel(const PackRemovalDraft& draft, QWidget* parent)
    : ParloCard(parent)
{
    const PackRemovalPresentation texts = presentPackRemoval(draft);
    setCornerRadius(8);
    contentLayout()->setContentsMargins(12, 12, 12, 12);
    contentLayout()->setSpacing(8);

    question_ = new StyledLabel(texts.question, systemFont(13, QFont::Medium), PaletteColor::text, this);
    question_->setWordWrap(true);
    addWidget(question_);
    // words_ stays nullptr when the presentation has no word list.
    if (texts.wordList) {
        words_ = new StyledLabel(*texts.wordList, TextStyles::caption(), PaletteColor::text, this);
        words_->setWordWrap(true);
        addWidget(words_);
    }
    notes_ = new StyledLabel(texts.notes, TextStyles::caption(), PaletteColor::secondaryText, this);
    notes_->setWordWrap(true);
    addWidget(notes_);

    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    remove_ = new QPushButton(texts.removeTitle, this);
    // With autoDefault off, neither button becomes a dialog's default, so Return does not press
    // Remove.
    cancel_->setAutoDefault(false);
    remove_->setAutoDefault(false);
    applyDestructiveColour();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(remove_);
    contentLayout()->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &PackRemovalPanel::cancelRequested);
    connect(remove_, &QPushButton::clicked, this, &PackRemovalPanel::removeRequested);
}

void PackRemovalPanel::changeEvent(QEvent* event)
{
    // Recolours Remove after each palette change so the warning colour follows the new scheme.
    if (event->type() == QEvent::PaletteChange)
        applyDestructiveColour();
    ParloCard::changeEvent(event);
}

// The destructive role: the remove button's label in the warning colour.
void PackRemovalPanel::applyDestructiveColour()
{
    setPaletteRole(*remove_, QPalette::ButtonText, PaletteColor::warning, *this);
}

void PackRemovalPanel::setCanEdit(bool canEdit)
{
    remove_->setEnabled(canEdit);
}

} // namespace parlo::ui
