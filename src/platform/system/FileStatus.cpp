/*
 * Thin POSIX wrappers behind the file helpers: the stat-based status of regular files, symlink
 * checks, owner-only folder creation, and a move-only descriptor for writing. Failures come back
 * as the strerror text of errno, read straight after the failing call.
 */
#include "platform/system/FileStatus.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace parlo::platform {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

core::Unexpected<QString> lastError()
{
    return core::unexpected(systemError(errno));
}

} // namespace

std::optional<FileStatus> regularFileStatus(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileStatus status;
    status.size = qint64(info.st_size);
    status.device = qint64(info.st_dev);
    status.inode = quint64(info.st_ino);
    // Keeps the nanosecond parts, so that changes within the same second can still compare
    // unequal.
    status.modified = {qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
    status.changed = {qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec)};
    return status;
}

bool isSymbolicLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

core::Expected<void, QString> createPrivateFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString partial;
    // Builds the path one component at a time. For "/a/b" the components are "", "a" and "b": the
    // empty root is skipped, then mkdir runs on /a and then on /a/b.
    for (const QString& component : absolute.split(u'/')) {
        partial += (partial.endsWith(u'/') ? QString() : u"/"_s) + component;
        if (component.isEmpty())
            continue;
        // EEXIST is accepted even when the existing entry is not a folder; the stat below then
        // reports ENOTDIR. An existing folder keeps its permissions.
        if (::mkdir(QFile::encodeName(partial).constData(), 0700) != 0 && errno != EEXIST)
            return lastError();
    }
    struct stat info {};
    if (::stat(QFile::encodeName(absolute).constData(), &info) != 0)
        return lastError();
    if (!S_ISDIR(info.st_mode))
        return core::unexpected(systemError(ENOTDIR));
    return {};
}

core::Expected<WritableFile, QString> WritableFile::open(const QString& path)
{
    // O_NOFOLLOW makes the open fail when the path is a symlink. Without O_TRUNC, existing
    // contents stay until truncate is called.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return lastError();
    return WritableFile(descriptor);
}

WritableFile::WritableFile(WritableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept
{
    // Without this guard, a self-move would close the very descriptor it is about to keep.
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

WritableFile::~WritableFile()
{
    close();
}

core::Expected<void, QString> WritableFile::truncate(qint64 size)
{
    if (::ftruncate(descriptor_, off_t(size)) != 0)
        return lastError();
    // Moves the position to the new end, so that a following write continues there rather than at
    // the old offset.
    return seek(size);
}

core::Expected<void, QString> WritableFile::seek(qint64 offset)
{
    if (::lseek(descriptor_, off_t(offset), SEEK_SET) < 0)
        return lastError();
    return {};
}

core::Expected<void, QString> WritableFile::write(QByteArrayView data)
{
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances by what was written and
        // retries on EINTR.
        const ssize_t written = ::write(descriptor_, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        next += written;
        left -= written;
    }
    return {};
}

void WritableFile::close()
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

} // namespace parlo::platform
