#pragma once

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

namespace parlo::test {

// Chooses the item labelled `label` as a user would (the picker's `activated`).
inline void choose(QComboBox& picker, const QString& label)
{
    const int index = picker.findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    picker.setCurrentIndex(index);
    emit picker.activated(index);
}

inline QStringList itemTexts(const QComboBox& picker)
{
    QStringList texts;
    for (int index = 0; index < picker.count(); ++index)
        texts << picker.itemText(index);
    return texts;
}

// Visible within its window (the window itself need not be shown).
inline bool shown(const QWidget* widget)
{
    return widget && widget->isVisibleTo(widget->window());
}

} // namespace parlo::test
