/*
 * Makes the named text styles' fonts from the application's base font, with a pixel size and a
 * weight.
 */
#include "ui/DesignMetrics.h"

#include <QApplication>

namespace parlo::ui {

QFont systemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Fractional sizes round to whole pixels; for example, 12.5 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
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
