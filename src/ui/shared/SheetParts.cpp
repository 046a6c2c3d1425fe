/*
 * Builds the shared frame of confirming sheets: a fixed-width window-modal column with a title
 * label, a row with a cancel and a default confirm button, a state notice line, and a deferred
 * close.
 */
#include "ui/shared/SheetParts.h"

#include "ui/design/ParloToolbarButton.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlo::ui::SheetParts {

QVBoxLayout* column(QDialog& sheet, const QString& objectName, const QString& title, int width, int spacing)
{
    sheet.setObjectName(objectName);
    sheet.setWindowTitle(title);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setFixedWidth(width);
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(spacing);
    // The layout sizes the sheet (its height follows the content) and so overrides the
    // fixed width; the strut keeps the sheet at its width.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // The strut is the width less the 24-point left and right margins: a 400-wide sheet gets a 352
    // strut.
    layout->addStrut(width - 48);
    auto* heading = wrappingLabel(title, TextStyles::title3(), PaletteColor::text, &sheet);
    heading->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(heading);
    return layout;
}

Buttons addButtons(QDialog& sheet, QVBoxLayout& column, const QString& confirmTitle, const QString& confirmName)
{
    // Both buttons are children of the sheet; the row layout belongs to the column once it is
    // added below.
    Buttons buttons{new QHBoxLayout, new ParloToolbarButton(QStringLiteral("キャンセル"), false, &sheet),
                    new ParloToolbarButton(confirmTitle, true, &sheet)};
    buttons.cancel->setObjectName(QStringLiteral("cancelButton"));
    // Cancel must not become the default when focused, so Return keeps confirming.
    buttons.cancel->setAutoDefault(false);
    buttons.confirm->setObjectName(confirmName);
    buttons.confirm->setDefault(true);
    // The stretch goes in first to push both buttons to the row's end; items inserted at index 0
    // land before it.
    buttons.row->addStretch(1);
    buttons.row->addWidget(buttons.cancel);
    buttons.row->addWidget(buttons.confirm);
    column.addLayout(buttons.row);
    return buttons;
}

StyledLabel* addStateNotice(QDialog& sheet, QVBoxLayout& column)
{
    auto* line = wrappingLabel({}, TextStyles::caption(), PaletteColor::text, &sheet);
    line->setObjectName(QStringLiteral("stateNotice"));
    column.addWidget(line);
    return line;
}

void showStateNotice(StyledLabel& line, const std::optional<SheetStateNotice>& notice)
{
    // With no notice the line is hidden; its old text and colour stay but are not seen.
    line.setVisible(notice.has_value());
    if (notice) {
        line.setText(notice->text);
        line.setColor(notice->color);
    }
}

void dismiss(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace parlo::ui::SheetParts
