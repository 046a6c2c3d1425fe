/*
 * Chooses the Qt platform plugin before the application object exists and sets it through
 * QT_QPA_PLATFORM, then removes it again once that object has read it.
 */
#include "app/QtPlatformChoice.h"

#include "app/Logging.h"

namespace parlo::app {

QByteArray qtPlatformFor(platform::DesktopSessionKind session, bool userChosePlatform,
                         const std::function<bool()>& xServerReachable)
{
    // An X11 session, or a user-set QT_QPA_PLATFORM, leaves Qt's choice; the X server is never
    // asked then.
    if (session != platform::DesktopSessionKind::wayland || userChosePlatform)
        return {};
    return xServerReachable() ? QByteArrayLiteral("xcb") : QByteArray();
}

QtPlatformChoice::QtPlatformChoice()
    : requested_(qtPlatformFor(platform::desktopSessionKind(), !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"),
                               [] { return platform::xServerReachable(); }))
{
    // Nothing to ask for: the environment stays untouched.
    if (requested_.isEmpty())
        return;
    qCDebug(appLog) << "Wayland session with an X server: starting on Qt's platform" << requested_;
    qputenv("QT_QPA_PLATFORM", requested_);
    environmentSet_ = true;
}

QtPlatformChoice::~QtPlatformChoice()
{
    restoreEnvironment();
}

void QtPlatformChoice::restoreEnvironment()
{
    // Set only where the user had not set it.
    if (environmentSet_)
        qunsetenv("QT_QPA_PLATFORM");
    // Cleared, so a second call unsets nothing.
    environmentSet_ = false;
}

} // namespace parlo::app
