#pragma once

#include "platform/desktop/WindowCapture.h"

namespace parlo::platform {

class X11Connection;

// Window pictures read from the X server (the window's own drawable, so neither the
// frame nor windows above it; with a compositing manager also covered parts). The
// window list counts pixels, so the scale is 1.
class X11WindowCapture final : public WindowCapture {
public:
    explicit X11WindowCapture(X11Connection& connection);

    double pointPixelScale(quint32) const override { return 1.0; }
    core::Expected<QImage> capture(quint32 windowID, QSize pixelSize) override;

private:
    X11Connection& connection_;
};

} // namespace parlo::platform
