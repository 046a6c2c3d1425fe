/*
 * Small factories and helpers shared by the settings groups: pickers, toggles, caption lines and
 * margin-free columns. Pickers store each choice's integer value as item data, which
 * offerUnavailable looks up by value and showChoice selects by. modelToggle only writes user flips
 * into a published property; showing that property's value is left to the page's refresh.
 */
#include "ui/settings/SettingsControls.h"

#include "ui/design/Labels.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"

#include <QCheckBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

QComboBox* settingsPicker(const QString& accessibleName, int maximumWidth, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setAccessibleName(accessibleName);
    combo->setMaximumWidth(maximumWidth);
    return combo;
}

void offerUnavailable(QComboBox& picker, int choice, const QString& reason)
{
    // Disabling a single item needs a QStandardItemModel, the default model of QComboBox. With
    // another model, or when no item carries that data (findData gives -1 and item gives null),
    // nothing changes.
    auto* items = qobject_cast<QStandardItemModel*>(picker.model());
    QStandardItem* item = items ? items->item(picker.findData(choice)) : nullptr;
    if (!item)
        return;
    item->setText(item->text() + u"（使えません）"_s);
    item->setToolTip(plainToolTip(reason));
    item->setEnabled(false);
}

bool isOfferedAsAvailable(const QComboBox& picker, int index)
{
    // The item is looked up through the picker's own model column and root. An index out of range
    // gives an invalid model index and so false.
    const QModelIndex item = picker.model()->index(index, picker.modelColumn(), picker.rootModelIndex());
    return item.isValid() && item.flags().testFlag(Qt::ItemIsEnabled);
}

QCheckBox* settingsToggle(const QString& title, QWidget* parent)
{
    return new QCheckBox(title, parent);
}

QCheckBox* modelToggle(const QString& title, const QString& name, core::Published<bool>& property, QWidget* parent)
{
    auto* toggle = settingsToggle(title, parent);
    toggle->setObjectName(name);
    // Connects to clicked rather than toggled, so setChecked calls from the page's refresh do not
    // write the property back; only the user's flips do. The property is captured by reference and
    // must outlive the toggle.
    QObject::connect(toggle, &QCheckBox::clicked, toggle, [&property](bool on) { property.set(on); });
    return toggle;
}

StyledLabel* captionText(const QString& text, QWidget* parent)
{
    return wrappingLabel(text, TextStyles::caption(), PaletteColor::secondaryText, parent);
}

QVBoxLayout* settingsColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

void showCaptionLines(QVBoxLayout& column, const QStringList& texts)
{
    while (column.count() > texts.size()) {
        QLayoutItem* item = column.takeAt(column.count() - 1);
        delete item->widget();
        delete item;
    }
    for (qsizetype index = 0; index < texts.size(); ++index) {
        if (index < column.count()) {
            // Every item in the column is taken to be a StyledLabel, as the lines this function
            // adds are.
            static_cast<StyledLabel*>(column.itemAt(int(index))->widget())->setText(texts.at(index));
            continue;
        }
        column.addWidget(captionText(texts.at(index), column.parentWidget()));
    }
}

} // namespace parlo::ui
