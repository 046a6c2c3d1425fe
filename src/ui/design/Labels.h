#pragma once

#include "ui/design/Palette.h"

#include <QFont>
#include <QString>

class QLabel;
class QTextDocument;
class QWidget;

namespace parlo::ui {

// A label that shows `text` as it is (never as markup) in `font`.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

// A tool tip that shows `text` as it is: markup in it is never interpreted, line
// breaks stay line breaks. (Tool tips read text that looks like markup as rich text.)
QString plainToolTip(const QString& text);

// A button, menu or action text shown as it is: an "&" would otherwise mark a mnemonic.
QString mnemonicFree(const QString& text);

// A text document's text exactly as typed, paragraph separators as line breaks
// (`toPlainText` would also turn no-break spaces into spaces).
QString typedText(const QTextDocument& document);

// Gives `widget` the named text colour in the look `reference` is drawn with; call it
// again when the reference's palette changes.
void setTextColour(QWidget& widget, PaletteColor color, const QWidget& reference);

} // namespace parlo::ui
