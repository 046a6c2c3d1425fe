#pragma once

#include "platform/desktop/WindowCapture.h"

#include <QList>

#include <functional>
#include <utility>

namespace parlo::platform {

// Window pictures of tests: a fixed picture (or error), every request recorded.
class FakeWindowCapture final : public WindowCapture {
public:
    double scale = 1.0;
    std::optional<QString> failure; // set: every capture fails with this message
    QList<std::pair<quint32, QSize>> requests;
    std::function<void()> onCapture;

    double pointPixelScale(quint32) const override { return scale; }
    core::Expected<QImage> capture(quint32 windowID, QSize pixelSize) override
    {
        requests.append({windowID, pixelSize});
        if (onCapture)
            onCapture();
        if (failure)
            return core::fail(*failure);
        QImage image(pixelSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
};

} // namespace parlo::platform
