#pragma once

#include "platform/desktop/ColorSchemeProbe.h"

#include <QVariant>

#include <optional>

class QDBusVariant;

namespace parlo::platform {

// The desktop's preference from the XDG settings portal ("org.freedesktop.appearance"
// "color-scheme", followed live), and where the portal is absent or has no preference,
// from the look the desktop gave the application at start-up (its palette's window
// colour, or a GTK theme named "…:dark"). Create it before Parlo sets its own palette.
//
// The session bus is only contacted when one is configured, so a machine without a
// desktop session never starts one.
class DesktopColorSchemeProbe final : public ColorSchemeProbe {
    Q_OBJECT

public:
    explicit DesktopColorSchemeProbe(QObject* parent = nullptr);

    ColorScheme current() const override;

    // The portal's value: 1 prefers dark, 2 prefers light, anything else no preference.
    static std::optional<ColorScheme> fromPortalValue(const QVariant& value);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void adoptPortalValue(const QVariant& value);

    ColorScheme startupScheme_;
    std::optional<ColorScheme> portalScheme_;
};

} // namespace parlo::platform
