/*
 * Answers questions about processes from /proc and POSIX calls. processes keeps only the numeric
 * /proc entries whose exe link executablePath can read, so it has the same limits as that method.
 */
#include "platform/desktop/LinuxRunningApplications.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <csignal>
#include <unistd.h>

namespace parlo::platform {

qint64 LinuxRunningApplications::currentProcessId() const
{
    return ::getpid();
}

std::optional<QString> LinuxRunningApplications::executablePath(qint64 processId) const
{
    // Only ids from 1 to INT_MAX pass, so they fit pid_t and form a valid path.
    if (processId <= 0 || processId > INT_MAX)
        return std::nullopt;
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(processId));
    char target[PATH_MAX];
    // Fails for processes of other users and for ended ones (zombies have no program).
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink does not terminate the buffer with a null byte, and a result that fills the whole
    // buffer may be cut off, so it is refused; otherwise exactly `length` bytes are copied.
    if (length <= 0 || length >= ssize_t(sizeof target))
        return std::nullopt;
    return QFile::decodeName(QByteArray(target, length));
}

std::vector<RunningProcess> LinuxRunningApplications::processes() const
{
    std::vector<RunningProcess> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        // Entries such as "self" or "sys" fail to convert and are skipped.
        const qint64 processId = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        if (auto path = executablePath(processId))
            result.push_back({processId, *path});
    }
    return result;
}

bool LinuxRunningApplications::requestTermination(qint64 processId)
{
    // This refuses 0 and negative ids, which kill would take as process groups, and keeps the
    // value within pid_t.
    if (processId <= 0 || processId > INT_MAX)
        return false;
    return ::kill(pid_t(processId), SIGTERM) == 0;
}

} // namespace parlo::platform
