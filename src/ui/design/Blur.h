#pragma once

#include <QImage>

namespace parlo::ui {

// A Gaussian blur with standard deviation `radius` (in pixels of `image`), applied to
// every channel of a premultiplied image in place. A radius of 0 or less changes nothing.
void gaussianBlur(QImage& image, qreal radius);

} // namespace parlo::ui
