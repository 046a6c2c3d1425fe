/*
 * Checks that the accessibility bus exists before AT-SPI is touched. An explicit bus address
 * answers at once. Otherwise a session bus must be findable, and its org.a11y.Bus service must
 * return a non-empty address within 3 s.
 */
#include "platform/accessibility/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>

namespace parlo::platform {

bool accessibilityBusAnswers()
{
    if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With no session bus address and no $XDG_RUNTIME_DIR/bus socket, there is no session bus to
    // ask, so the blocking call is never made.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return false;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                             QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(call, QDBus::Block, 3000);
    // An error reply, a time-out, or an empty address all count as no bus.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && !reply.arguments().first().toString().isEmpty();
}

} // namespace parlo::platform
