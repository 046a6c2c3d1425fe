/*
 * Builds the Linux desktop services around one shared X11 connection. The connection is made first
 * and handed by reference to the keyboard, workspace and window capture, while the clipboard,
 * accessibility, text recognizer and mail script runner stand on their own.
 */
#include "platform/desktop/DesktopServices.h"

#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/desktop/LinuxWorkspace.h"
#include "platform/desktop/QtClipboard.h"
#include "platform/desktop/TesseractTextRecognizer.h"
#include "platform/desktop/X11Connection.h"
#include "platform/desktop/X11WindowCapture.h"
#include "platform/input/X11Keyboard.h"
#include "platform/mail/UnavailableMailScriptRunner.h"

namespace parlo::platform {

DesktopServices::DesktopServices() = default;
DesktopServices::~DesktopServices() = default;
DesktopServices::DesktopServices(DesktopServices&&) noexcept = default;
DesktopServices& DesktopServices::operator=(DesktopServices&&) noexcept = default;

DesktopServices makeDesktopServices()
{
    DesktopServices services;
    // Made first because the keyboard, workspace and window capture take it by reference; as the
    // first member of the struct it is also destroyed after them.
    services.x11 = std::make_shared<X11Connection>();
    services.clipboard = std::make_unique<QtClipboard>();
    services.keyboard = std::make_unique<X11Keyboard>(*services.x11);
    services.workspace = std::make_unique<LinuxWorkspace>(*services.x11);
    services.accessibility = std::make_unique<AtspiAccessibility>();
    services.windowCapture = std::make_unique<X11WindowCapture>(*services.x11);
    services.textRecognizer = std::make_shared<TesseractTextRecognizer>();
    services.mailScripts = std::make_shared<UnavailableMailScriptRunner>();
    return services;
}

} // namespace parlo::platform
