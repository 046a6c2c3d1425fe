/*
 * Helpers that show text literally in labels, tool tips and mnemonic-bearing texts, and set a
 * label's colour.
 */
#include "ui/design/Labels.h"

#include <QLabel>
#include <QTextDocument>

namespace parlo::ui {

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QString mnemonicFree(const QString& text)
{
    // Each '&' is doubled: "A&B" becomes "A&&B", which displays as "A&B".
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QString typedText(const QTextDocument& document)
{
    QString text = document.toRawText();
    // Only paragraph separators are converted, so no-break spaces survive.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString plainToolTip(const QString& text)
{
    // An empty text stays empty, so it still means no tool tip.
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void setTextColour(QWidget& widget, PaletteColor color, const QWidget& reference)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, paletteColor(color, reference));
    widget.setPalette(palette);
}

} // namespace parlo::ui
