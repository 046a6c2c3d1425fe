/*
 * Builds fonts from the application font at a rounded pixel size, and the named text styles from
 * them.
 */
#include "ui/design/DesignMetrics.h"

#include <QApplication>

namespace parlo::ui {

QFont systemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Pixel sizes are whole numbers: 12.5 rounds to 13.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont monospaced(QFont font)
{
    font.setStyleHint(QFont::Monospace);
    // The generic monospace alias plus the style hint let the font system pick an installed
    // fixed-width face.
    font.setFamilies({QStringLiteral("monospace")});
    return font;
}

QFont TextStyle::caption()
{
    return systemFont(10);
}

QFont TextStyle::headline()
{
    return systemFont(13, QFont::DemiBold);
}

} // namespace parlo::ui
