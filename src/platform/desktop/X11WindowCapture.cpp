/*
 * Takes a picture of one X window over the shared Xlib connection and turns it into an opaque
 * RGB32 QImage. capture checks that the window is viewable and has a true- or direct-colour
 * visual. It then fetches the whole drawable with XGetImage, converts it with toImage, frees the
 * XImage and, when asked, scales the result to the requested pixel size.
 */
#include "platform/desktop/X11WindowCapture.h"

#include "platform/desktop/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace parlo::platform {

namespace {

// One channel of a pixel, scaled to 8 bits.
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // The mask's shift and width give the channel's place and depth. For the 565 green mask 0x7E0,
    // shift is 5 and bits is 6, so a raw 63 becomes 63*255/63 = 255; a 10-bit channel instead
    // drops its two low bits.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    return bits >= 8 ? int(value >> (bits - 8)) : int(value * 255 / ((1ul << bits) - 1));
}

QImage toImage(XImage* image)
{
    QImage result(image->width, image->height, QImage::Format_RGB32);
    // With this layout each 32-bit word already holds red, green and blue where QRgb keeps them,
    // so lines are copied word by word and only the top byte is forced opaque; any other layout
    // goes through XGetPixel for each pixel.
    const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00
        && image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        if (fast) {
            const auto* source = reinterpret_cast<const quint32*>(image->data + qsizetype(y) * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x)
                line[x] = 0xFF000000u | source[x];
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                           channel(pixel, image->blue_mask));
        }
    }
    return result;
}

} // namespace

X11WindowCapture::X11WindowCapture(X11Connection& connection)
    : connection_(connection)
{
}

core::Expected<QImage> X11WindowCapture::capture(quint32 windowID, QSize pixelSize)
{
    Display* display = connection_.display();
    if (!display)
        return core::fail(connection_.problem());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, Window(windowID), &attributes) || attributes.map_state != IsViewable)
        return core::fail(QStringLiteral("the window is gone or not shown"));
    // Only these visual classes carry the per-channel masks that channel() decodes.
    if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)
        return core::fail(QStringLiteral("the window's colours cannot be read"));
    XImage* image = XGetImage(display, Window(windowID), 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return core::fail(QStringLiteral("the X server gave no picture of the window"));
    QImage picture = toImage(image);
    XDestroyImage(image);
    if (pixelSize.isValid() && picture.size() != pixelSize)
        picture = picture.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace parlo::platform
