#pragma once

#include "platform/desktop/ColorSchemeProbe.h"

namespace parlo::platform {

// The desktop preference of tests: set it, and `changed` follows when it differs.
class FakeColorSchemeProbe final : public ColorSchemeProbe {
    Q_OBJECT

public:
    explicit FakeColorSchemeProbe(ColorScheme scheme = ColorScheme::light, QObject* parent = nullptr)
        : ColorSchemeProbe(parent)
        , scheme_(scheme)
    {
    }

    ColorScheme current() const override { return scheme_; }

    void setScheme(ColorScheme scheme)
    {
        if (scheme == scheme_)
            return;
        scheme_ = scheme;
        emit changed();
    }

private:
    ColorScheme scheme_;
};

} // namespace parlo::platform
