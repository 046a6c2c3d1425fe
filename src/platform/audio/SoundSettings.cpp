#include "platform/audio/SoundSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace parlo::platform {

bool openSoundInputSettings()
{
    // Fixed programs and arguments only; nothing from outside reaches the command line.
    const std::pair<QString, QStringList> candidates[] = {
        {QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}}, // input devices
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
    };
    for (const auto& [program, arguments] : candidates) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return QProcess::startDetached(path, arguments);
    }
    return false;
}

} // namespace parlo::platform
