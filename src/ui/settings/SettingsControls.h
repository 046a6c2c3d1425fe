#pragma once

#include "core/Observable.h"
#include "ui/design/Palette.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace parlo::ui {

class StyledLabel;

// The building blocks the settings groups share.

// A pop-up picker whose label is only read by assistive technology.
QComboBox* settingsPicker(const QString& accessibleName, int maximumWidth, QWidget* parent = nullptr);

// Fills `picker` with the choices (their integer value as item data) under their labels.
template<typename Choices, typename Label>
void addChoices(QComboBox& picker, const Choices& choices, Label label)
{
    for (const auto& choice : choices)
        picker.addItem(label(choice), int(choice));
}

// Shows the choice with this data disabled, its label followed by "（使えません）" and
// `reason` as its tool tip: the platform reports it cannot work here.
void offerUnavailable(QComboBox& picker, int choice, const QString& reason);
// The item at `index` exists and is not offered disabled.
bool isOfferedAsAvailable(const QComboBox& picker, int index);

// Shows `choice` in `picker` (nothing selected when it is not offered).
template<typename Choice>
void showChoice(QComboBox& picker, Choice choice)
{
    picker.setCurrentIndex(picker.findData(int(choice)));
}

// A switch-style toggle.
QCheckBox* settingsToggle(const QString& title, QWidget* parent = nullptr);
// A toggle named `name` that writes `property` when the user flips it; showing the
// property's value is the page's refresh.
QCheckBox* modelToggle(const QString& title, const QString& name, core::Published<bool>& property,
                       QWidget* parent = nullptr);

// A help or explanation line: caption font, secondary colour, wrapping.
StyledLabel* captionText(const QString& text, QWidget* parent = nullptr);

// A column without margins, spacing `spacing` between its items.
QVBoxLayout* settingsColumn(QWidget* widget, int spacing);

// Makes `column` show exactly `texts` as caption lines, reusing the lines it has.
void showCaptionLines(QVBoxLayout& column, const QStringList& texts);

} // namespace parlo::ui
