#pragma once

#include "platform/accessibility/Accessibility.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/TextRecognizer.h"
#include "platform/desktop/WindowCapture.h"
#include "platform/desktop/Workspace.h"
#include "platform/input/SyntheticKeyboard.h"
#include "platform/mail/MailScriptRunner.h"

#include <memory>

namespace parlo::platform {

class X11Connection;

// Everything the integration with other applications needs from the desktop. The
// application's composition code makes one and keeps it for the whole run; the
// members refer to one another, so they live and die together.
struct DesktopServices {
    std::shared_ptr<X11Connection> x11;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<SyntheticKeyboard> keyboard;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Accessibility> accessibility;
    std::unique_ptr<WindowCapture> windowCapture;
    std::shared_ptr<TextRecognizer> textRecognizer;
    std::shared_ptr<MailScriptRunner> mailScripts;

    DesktopServices();
    ~DesktopServices();
    DesktopServices(DesktopServices&&) noexcept;
    DesktopServices& operator=(DesktopServices&&) noexcept;
};

// The services of this desktop (on Linux: the Qt clipboard, X11 with XTest and EWMH,
// AT-SPI, Tesseract, and no scriptable mail application). Needs the Qt application
// object.
DesktopServices makeDesktopServices();

} // namespace parlo::platform
