/*
 * Blurs an image in place with a separable Gaussian. One normalized 1-D kernel is built from the
 * radius and applied first along every row, then along every column. Together the two passes give
 * the 2-D blur at much lower cost.
 */
#include "ui/design/Blur.h"

#include <cmath>
#include <vector>

namespace parlo::ui {

namespace {

std::vector<float> kernelFor(qreal sigma)
{
    // The kernel reaches three standard deviations each way, and at least one pixel. Example:
    // sigma 1.5 gives half = ceil(4.5) = 5, so 11 weights; sigma 0.2 gives half 1, so 3 weights.
    const int half = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(std::size_t(2 * half + 1));
    float sum = 0;
    for (int i = -half; i <= half; ++i) {
        // i * i is an int, but sigma is a qreal, so the division is done in floating point.
        const float weight = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[std::size_t(i + half)] = weight;
        sum += weight;
    }
    // Normalizing makes the weights sum to 1, so a uniform area away from the edges keeps its
    // value.
    for (float& weight : kernel)
        weight /= sum;
    return kernel;
}

// One pass along rows (`horizontal`) or columns; pixels beyond the edge count as clear.
void blurPass(QImage& image, const std::vector<float>& kernel, bool horizontal)
{
    const int half = int(kernel.size() / 2);
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // Each line is copied before it is written back. Otherwise later pixels would read neighbours
    // that have already been blurred.
    std::vector<QRgb> source(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            source[std::size_t(i)] = pixel(i);
        for (int i = 0; i < length; ++i) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = -half; k <= half; ++k) {
                const int j = i + k;
                // Taps beyond the edge are skipped without renormalizing. Their weight is lost, so
                // edges fade toward transparent as if clear pixels lay beyond them.
                if (j < 0 || j >= length)
                    continue;
                const QRgb value = source[std::size_t(j)];
                const float weight = kernel[std::size_t(k + half)];
                a += weight * float(qAlpha(value));
                r += weight * float(qRed(value));
                g += weight * float(qGreen(value));
                b += weight * float(qBlue(value));
            }
            // The weights sum to at most 1 and the inputs are at most 255, so each rounded channel
            // stays within 0 to 255.
            pixel(i) = qRgba(qRound(r), qRound(g), qRound(b), qRound(a));
        }
    }
}

} // namespace

void gaussianBlur(QImage& image, qreal radius)
{
    // A null image or a non-positive radius is returned untouched, with no format conversion.
    if (radius <= 0 || image.isNull())
        return;
    // The passes read pixels as 32-bit QRgb. Premultiplied values blur transparent edges without
    // colour fringes.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> kernel = kernelFor(radius);
    blurPass(image, kernel, true);
    blurPass(image, kernel, false);
}

} // namespace parlo::ui
