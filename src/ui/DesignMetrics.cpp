#include "ui/DesignMetrics.h"

#include <QApplication>

namespace parlo::ui {

QFont systemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

} // namespace parlo::ui
