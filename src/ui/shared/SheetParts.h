#pragma once

#include "ui/shared/SheetStateNotice.h"

#include <QString>

#include <optional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The common frame of the confirming sheets: a window-modal dialog of fixed width with
// a 24-point inset column, its title in the title style, and a button row with
// "キャンセル" (Escape) and the tinted confirming button (Return) at its end.
namespace parlo::ui {
class StyledLabel;
}

namespace parlo::ui::SheetParts {

// Sets the sheet up and returns its column, which already holds the title (a label
// named "titleLabel", plain text).
QVBoxLayout* column(QDialog& sheet, const QString& objectName, const QString& title, int width, int spacing);

struct Buttons {
    QHBoxLayout* row; // leading items go in front of its stretch (index 0)
    QPushButton* cancel; // "cancelButton"
    QPushButton* confirm; // "confirmName"; the default button
};
Buttons addButtons(QDialog& sheet, QVBoxLayout& column, const QString& confirmTitle, const QString& confirmName);

// The sheet's state notice line ("stateNotice", caption font), added to `column`, and
// showing a notice (hidden when there is none).
StyledLabel* addStateNotice(QDialog& sheet, QVBoxLayout& column);
void showStateNotice(StyledLabel& line, const std::optional<SheetStateNotice>& notice);

// Closes a sheet or panel that may be the sender of the signal being handled: out of
// sight now, deleted once control is back in the event loop.
void dismiss(QWidget* widget);

} // namespace parlo::ui::SheetParts
