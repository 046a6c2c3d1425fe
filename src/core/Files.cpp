#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlo::core {
namespace {

Unexpected<FileError> failure(const QString& message, FileError::Kind kind = FileError::Kind::Failed)
{
    return unexpected(FileError{kind, message});
}

} // namespace

Expected<QByteArray, FileError> readWholeFile(const QString& path, qint64 maximumBytes)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return failure(QStringLiteral("%1 does not exist").arg(path), FileError::Kind::NotFound);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const auto tooLarge = [&] {
        return failure(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maximumBytes), FileError::Kind::TooLarge);
    };
    const qint64 size = file.size();
    if (size > maximumBytes)
        return tooLarge();
    // Memory for what the file holds, not for the limit; the end is found by reading up
    // to one byte past the limit, since the size of special or growing files is not trusted.
    QByteArray data;
    data.reserve(qsizetype(std::min(size, maximumBytes)) + 1);
    char chunk[64 * 1024];
    while (data.size() <= maximumBytes) {
        const qint64 count = file.read(chunk, std::min<qint64>(sizeof chunk, maximumBytes + 1 - data.size()));
        if (count < 0)
            return failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        if (count == 0)
            break;
        data.append(chunk, qsizetype(count));
    }
    if (data.size() > maximumBytes)
        return tooLarge();
    return data;
}

namespace {

Unexpected<FileError> systemFailure(const QString& path, int error)
{
    const QString message = QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return failure(message, FileError::Kind::NotFound);
    case EACCES:
    case EPERM:
        return failure(message, FileError::Kind::AccessDenied);
    default:
        return failure(message);
    }
}

Unexpected<FileError> notRegular(const QString& path)
{
    return failure(QStringLiteral("%1 is not a regular file").arg(path), FileError::Kind::NotRegularFile);
}

} // namespace

Expected<QByteArray, FileError> readFileHead(const QString& path, qint64 maximumBytes)
{
    const QByteArray native = QFile::encodeName(path);
    // Checked before opening, so that no device is ever opened, and again on the open
    // descriptor, in case the path was replaced in between.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return systemFailure(path, errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(path);
    // Without O_NONBLOCK, opening a pipe that has no writer waits for one.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(path, errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &info) != 0)
        return systemFailure(path, errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(path);

    QByteArray data;
    char buffer[64 * 1024];
    while (data.size() < maximumBytes) {
        const size_t wanted = size_t(std::min<qint64>(sizeof buffer, maximumBytes - data.size()));
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return systemFailure(path, errno);
        if (count == 0)
            break;
        data.append(buffer, count);
    }
    return data;
}

Expected<void, FileError> createFolder(const QString& path)
{
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return {};
    return failure(QStringLiteral("cannot create the folder %1").arg(path));
}

QString firstFreePath(const QString& folder, const std::function<QString(int n)>& nameFor)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        QString candidate = dir.filePath(nameFor(n));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

Expected<QString, FileError> moveAside(const QString& path, const std::function<QString(int n)>& nameFor)
{
    const QString folder = QFileInfo(path).absolutePath();
    // QFile::rename never replaces an existing entry; a name taken between the check
    // and the rename just moves on to the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = firstFreePath(folder, nameFor);
        QFile file(path);
        if (file.rename(candidate))
            return candidate;
        if (!QFileInfo::exists(candidate))
            return failure(QStringLiteral("cannot move %1 aside: %2").arg(path, file.errorString()));
    }
    return failure(QStringLiteral("cannot move %1 aside: no free name").arg(path));
}

namespace {

const QString brokenMarker = QStringLiteral(".broken-");

// The stem and ".extension" of a file name, as the broken names use them.
std::pair<QString, QString> stemAndSuffix(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.suffix().isEmpty())
        return {info.fileName(), QString()};
    return {info.completeBaseName(), QLatin1Char('.') + info.suffix()};
}

} // namespace

QString brokenFileName(const QString& fileName, const QDateTime& when, int n)
{
    const auto [stem, suffix] = stemAndSuffix(fileName);
    QString name = stem + brokenMarker + QLocale::c().toString(when.toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    if (n >= 2)
        name += QLatin1Char('-') + QString::number(n);
    return name + suffix;
}

bool isBrokenFileName(const QString& candidate, const QString& fileName)
{
    const auto [stem, suffix] = stemAndSuffix(fileName);
    return candidate.startsWith(stem + brokenMarker) && candidate.endsWith(suffix);
}

} // namespace parlo::core
