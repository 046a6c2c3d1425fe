#pragma once

#include "ui/design/Palette.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace parlo::test {

// Switches the application's look the way the appearance setting does and lets the
// change reach every widget; the look before is put back when it goes.
class LookChange {
public:
    LookChange() = default;
    LookChange(const LookChange&) = delete;
    LookChange& operator=(const LookChange&) = delete;
    ~LookChange() { QApplication::setPalette(original_); }

    static void to(platform::ColorScheme scheme)
    {
        QApplication::setPalette(ui::qtPalette(scheme));
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

private:
    QPalette original_ = QApplication::palette();
};

// A widget as a test failure names it: its class and name, and those of the nearest
// named ancestor.
inline QString describe(const QWidget& widget)
{
    QString text = QString::fromLatin1(widget.metaObject()->className()) + u' ' + widget.objectName();
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QStringLiteral("qt_"))) {
            text += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    return text;
}

// The widgets in `root` (itself included) whose palette still holds a named colour of
// the other look in a role views colour themselves: what a change of look left behind.
inline QStringList leftInOtherLook(QWidget& root, platform::ColorScheme now)
{
    const platform::ColorScheme other =
        now == platform::ColorScheme::dark ? platform::ColorScheme::light : platform::ColorScheme::dark;
    const ui::PaletteColor named[] = {ui::PaletteColor::canvas, ui::PaletteColor::panel, ui::PaletteColor::field,
                                      ui::PaletteColor::text, ui::PaletteColor::secondaryText, ui::PaletteColor::accent,
                                      ui::PaletteColor::prominent, ui::PaletteColor::hairline, ui::PaletteColor::warning,
                                      ui::PaletteColor::onAccent};
    const auto isOther = [&](const QColor& color) {
        for (ui::PaletteColor name : named) {
            if (color == ui::paletteColor(name, now))
                return false;
        }
        for (ui::PaletteColor name : named) {
            if (color == ui::paletteColor(name, other))
                return true;
        }
        return false;
    };
    QStringList stale;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                         QPalette::Button, QPalette::ButtonText}) {
            if (isOther(widget->palette().color(QPalette::Active, role))) {
                stale << describe(*widget) + QStringLiteral(" role ") + QString::number(int(role));
                break;
            }
        }
    }
    return stale;
}

} // namespace parlo::test
