#pragma once

#include "platform/input/SyntheticKeyboard.h"

namespace parlo::platform {

class X11Connection;

// Synthetic key events through the XTest extension and the modifier state from XKB.
// Without an X server or XTest, no chord can be prepared and no modifier reads as held.
class X11Keyboard final : public SyntheticKeyboard {
public:
    explicit X11Keyboard(X11Connection& connection);

    bool modifiersHeld() const override;
    std::optional<PasteChord> preparePasteChord() override;
    bool post(const KeyStroke& stroke) override;

private:
    bool hasXTest();

    X11Connection& connection_;
    std::optional<bool> xtest_;
};

} // namespace parlo::platform
