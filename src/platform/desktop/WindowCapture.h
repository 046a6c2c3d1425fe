#pragma once

#include "core/Expected.h"

#include <QImage>
#include <QSize>

namespace parlo::platform {

// Pictures of single windows.
//
// Contract: main thread only; returns once the picture is taken.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;

    // Screen pixels per window-list unit for that window (1 where the window list
    // already counts pixels).
    virtual double pointPixelScale(quint32 windowID) const = 0;
    // The window's content (no frame, shadow, cursor or child windows), scaled to
    // `pixelSize`; the error says why no picture could be taken.
    virtual core::Expected<QImage> capture(quint32 windowID, QSize pixelSize) = 0;
};

} // namespace parlo::platform
