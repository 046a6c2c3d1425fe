#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace parlo::core {
namespace {

// A file being written is "<name>.parlo-tmp-" plus eight letters and digits (the name
// shortened if need be), held under an exclusive lock from creation until it is renamed
// over <name> or removed. One that nobody holds was left by a writer that died between.
const QString temporaryMarker = QStringLiteral(".parlo-tmp-");
constexpr int randomLength = 8;

Unexpected<FileError> failure(const QString& path, const QString& what, int error)
{
    const QString message = what.arg(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    return unexpected(FileError{error == EACCES || error == EPERM ? FileError::Kind::AccessDenied : FileError::Kind::Failed,
                                message});
}

bool isTemporaryName(const QString& name)
{
    const qsizetype marker = name.lastIndexOf(temporaryMarker);
    if (marker <= 0 || name.size() - marker - temporaryMarker.size() != randomLength)
        return false;
    for (const QChar c : QStringView(name).last(randomLength)) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// Next to `path`, under its name, shortened when the name is so long that the
// temporary one would pass the system's limit of 255 bytes.
QString temporaryPathFor(const QString& path)
{
    static constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(path);
    QString name = info.fileName();
    while (name.size() > 1 && QFile::encodeName(name).size() + temporaryMarker.size() + randomLength > NAME_MAX)
        name.chop(name.size() > 2 && name.back().isLowSurrogate() ? 2 : 1);
    name += temporaryMarker;
    for (int i = 0; i < randomLength; ++i)
        name += QChar(alphabet[QRandomGenerator::global()->bounded(int(std::size(alphabet)) - 1)]);
    return info.dir().filePath(name);
}

// Removes the temporary files of this naming in `folder` that no live writer holds.
// Only regular files of this user are touched; every failure just leaves the file.
void removeStaleTemporaryFiles(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({u"*"_s + temporaryMarker + u"*"_s},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat named {};
        // Nothing but a regular file is ever opened here.
        if (::lstat(native.constData(), &named) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const auto closeFile = qScopeGuard([fd] { ::close(fd); });
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid())
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue; // being written right now
        // The name must still be the file that was locked.
        if (::lstat(native.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(native.constData());
    }
}

// The file a write to `path` replaces: links are followed, so that replacing a linked
// file keeps the link.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    for (int level = 0; level < 40 && info.isSymLink(); ++level)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

bool writeAll(int fd, QByteArrayView data)
{
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

// Makes the rename itself survive a crash of the machine.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL; // a file system that cannot sync folders
    ::close(fd);
    return synced;
}

// Creates and locks a new temporary file next to `target`; -1 with errno set on failure.
int createTemporaryFile(const QString& target, mode_t mode, QString& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryPathFor(target);
        const QByteArray native = QFile::encodeName(temporary);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat info {};
        // Another writer's clean-up may have taken it between the creation and the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

Expected<void, FileError> writeFileAtomically(const QString& path, QByteArrayView data, FilePermissions permissions)
{
    const QString target = finalPath(path);
    const QString folder = QFileInfo(target).absolutePath();
    removeStaleTemporaryFiles(folder);

    const QByteArray nativeTarget = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(nativeTarget.constData(), &existing) == 0;
    // A new file gets 0666 minus the umask (applied by open); an existing one keeps its mode.
    std::optional<mode_t> mode;
    if (permissions == FilePermissions::OwnerOnly)
        mode = 0600;
    else if (exists)
        mode = existing.st_mode & 07777;

    QString temporary;
    const int fd = createTemporaryFile(target, permissions == FilePermissions::OwnerOnly ? 0600 : 0666, temporary);
    if (fd < 0)
        return failure(path, QStringLiteral("cannot write %1"), errno);
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    bool renamed = false;
    // Closing releases the lock, after the rename or the removal.
    const auto cleanUp = qScopeGuard([&] {
        if (!renamed)
            ::unlink(nativeTemporary.constData());
        ::close(fd);
    });

    if (mode && ::fchmod(fd, *mode) != 0)
        return failure(path, QStringLiteral("cannot set the permissions of %1"), errno);
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        return failure(path, QStringLiteral("cannot write %1"), errno);
    if (::rename(nativeTemporary.constData(), nativeTarget.constData()) != 0)
        return failure(path, QStringLiteral("cannot write %1"), errno);
    renamed = true;
    if (!syncFolder(folder))
        return failure(folder, QStringLiteral("cannot save the folder %1 to disk"), errno);
    return {};
}

} // namespace parlo::core
