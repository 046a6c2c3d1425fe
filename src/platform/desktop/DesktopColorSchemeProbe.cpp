/*
 * Tracks the desktop's light or dark preference. A guess from the environment and the palette is
 * taken once at construction. The XDG settings portal is then read asynchronously and watched for
 * changes over the session bus. current prefers a portal value that names a preference and
 * otherwise falls back to the start-up guess. adoptPortalValue emits changed only when that
 * combined answer moves.
 */
#include "platform/desktop/DesktopColorSchemeProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace parlo::platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Bounds the initial Read; a timed-out reply is an error, so the start-up look stays.
constexpr int portalTimeoutMs = 2000;

ColorScheme startupDesktopScheme()
{
    // A theme named like "Name:dark" decides at once; otherwise the palette's window colour does,
    // e.g. a lightness of 48 out of 255 counts as dark.
    if (qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark")))
        return ColorScheme::dark;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

// Only a bus that is configured: asking for the session bus without one may launch a
// bus daemon as a side effect.
bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    // The loop unwraps any depth of nesting, not just one or two levels.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopColorSchemeProbe::DesktopColorSchemeProbe(QObject* parent)
    : ColorSchemeProbe(parent)
    , startupScheme_(startupDesktopScheme())
{
    if (!sessionBusConfigured())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the Read is sent means a change made while the reply is pending still
    // arrives.
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // The watcher is a child of the probe and the lambda's context is the probe, so neither
    // outlives it; on completion the watcher deletes itself.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, portalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // A desktop without the portal answers with an error: the start-up look stays.
        if (!reply.isError())
            adoptPortalValue(reply.value());
    });
}

ColorScheme DesktopColorSchemeProbe::current() const
{
    return portalScheme_.value_or(startupScheme_);
}

std::optional<ColorScheme> DesktopColorSchemeProbe::fromPortalValue(const QVariant& value)
{
    bool ok = false;
    const uint preference = unwrapped(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (preference == 1)
        return ColorScheme::dark;
    if (preference == 2)
        return ColorScheme::light;
    // 0 and any other number give no preference, so current falls back to the start-up look.
    return std::nullopt;
}

void DesktopColorSchemeProbe::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        adoptPortalValue(value.variant());
}

void DesktopColorSchemeProbe::adoptPortalValue(const QVariant& value)
{
    // Comparing the resolved answers, not the raw values, keeps changed quiet when, say, the
    // portal drops from light (2) to no preference while the start-up look is also light.
    const ColorScheme before = current();
    portalScheme_ = fromPortalValue(value);
    if (current() != before)
        emit changed();
}

} // namespace parlo::platform
