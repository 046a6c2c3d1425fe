/*
 * Turns the current desktop and a settings pane into a fixed program and argument, and starts it
 * detached. settingsCommand depends only on the desktop string and the injected test for installed
 * programs. The default constructor binds these to the environment and a PATH lookup, while the
 * other constructor takes any values. canOpen and open both compute the command anew on every
 * call, so a program installed or removed later is noticed.
 */
#include "platform/desktop/LinuxDesktopSettings.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace parlo::platform {

namespace {

bool names(const QString& currentDesktop, QLatin1String desktop)
{
    // "ubuntu:GNOME" splits into "ubuntu" and "GNOME" and matches GNOME; the empty parts from "::"
    // are dropped.
    const QStringList parts = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::ranges::any_of(parts, [&](const QString& part) { return part.compare(desktop, Qt::CaseInsensitive) == 0; });
}

// Candidates are tried in list order, so the first installed one wins when several are.
std::optional<QString> firstInstalled(const QStringList& programs, const std::function<bool(const QString&)>& exists)
{
    for (const QString& program : programs) {
        if (exists(program))
            return program;
    }
    return std::nullopt;
}

} // namespace

std::optional<SettingsCommand> settingsCommand(const QString& currentDesktop, SettingsPane pane,
                                               const std::function<bool(const QString&)>& programExists)
{
    // GNOME is checked before KDE, so a value naming both gets GNOME's settings.
    if (names(currentDesktop, QLatin1String("GNOME"))) {
        if (!programExists(QStringLiteral("gnome-control-center")))
            return std::nullopt;
        // Any pane other than the microphone gets the accessibility panel.
        const QString panel = pane == SettingsPane::microphone ? QStringLiteral("sound") : QStringLiteral("universal-access");
        return SettingsCommand{QStringLiteral("gnome-control-center"), {panel}};
    }
    if (names(currentDesktop, QLatin1String("KDE"))) {
        // Plasma 6 names the program "systemsettings", Plasma 5 "systemsettings5".
        const auto program
            = firstInstalled({QStringLiteral("systemsettings"), QStringLiteral("systemsettings5")}, programExists);
        if (!program)
            return std::nullopt;
        const QString module = pane == SettingsPane::microphone ? QStringLiteral("kcm_pulseaudio") : QStringLiteral("kcm_access");
        return SettingsCommand{*program, {module}};
    }
    // Any other desktop, an empty XDG_CURRENT_DESKTOP among them, gets no command.
    return std::nullopt;
}

LinuxDesktopSettings::LinuxDesktopSettings()
    : LinuxDesktopSettings(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                           [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); })
{
}

LinuxDesktopSettings::LinuxDesktopSettings(QString currentDesktop, std::function<bool(const QString&)> programExists)
    : currentDesktop_(std::move(currentDesktop))
    , programExists_(std::move(programExists))
{
}

bool LinuxDesktopSettings::canOpen(SettingsPane pane) const
{
    return settingsCommand(currentDesktop_, pane, programExists_).has_value();
}

bool LinuxDesktopSettings::open(SettingsPane pane)
{
    const auto command = settingsCommand(currentDesktop_, pane, programExists_);
    // A program that cannot be started makes open return false as well.
    return command && QProcess::startDetached(command->program, command->arguments);
}

} // namespace parlo::platform
