/*
 * Carries out the file operations of a move with POSIX calls and std::filesystem, turning each
 * failure into the system's description of the error. Paths pass through Qt's file-name encoding
 * before reaching the system. A move first tries a rename that cannot replace anything, and falls
 * back to a check and then a plain rename. Restoring from the trash reuses move and only then
 * removes the freedesktop record.
 */
#include "updates/BundleFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace parlo {

namespace fs = std::filesystem;

namespace {

// Uses Qt's file-name encoding rather than a plain UTF-8 conversion, so a path that Qt decoded
// from the system maps back to the same bytes.
fs::path native(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString describe(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

// Turns a raw errno into the same kind of text that std::filesystem errors give, through the
// generic category.
QString describeErrno(int error)
{
    return describe(std::error_code(error, std::generic_category()));
}

} // namespace

bool BundleFileManager::exists(const QString& path) const
{
    struct stat status {};
    // lstat, not stat, so a dangling symbolic link still counts as something there; an empty path
    // never does.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool BundleFileManager::isWritableFolder(const QString& path) const
{
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable();
}

core::Expected<void, QString> BundleFileManager::createFolder(const QString& path, bool withParents)
{
    std::error_code error;
    if (withParents) {
        fs::create_directories(native(path), error);
    } else if (!fs::create_directory(native(path), error) && !error) {
        error = std::make_error_code(std::errc::file_exists);
    }
    if (error)
        return core::unexpected(describe(error));
    return {};
}

core::Expected<void, QString> BundleFileManager::copyTree(const QString& source, const QString& destination)
{
    std::error_code error;
    // copy_symlinks copies links as links; without it a link would be followed and its target
    // copied in its place.
    fs::copy(native(source), native(destination), fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        return core::unexpected(describe(error));
    return {};
}

core::Expected<void, QString> BundleFileManager::move(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    // RENAME_NOREPLACE makes the check and the rename one step, failing with EEXIST when the
    // destination exists.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // Only EINVAL or ENOSYS mean the flag or the call is unsupported; any other error, EEXIST
    // included, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return core::unexpected(describeErrno(errno));
    // A file system without the no-replace flag: check, then rename.
    if (exists(destination))
        return core::unexpected(describeErrno(EEXIST));
    if (::rename(from.constData(), to.constData()) != 0)
        return core::unexpected(describeErrno(errno));
    return {};
}

core::Expected<QString, QString> BundleFileManager::moveToTrash(const QString& path)
{
    // The trash of the home folder lives in the user's data folder, which a new account
    // may not have yet; the trash itself is made on demand.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataFolder.isEmpty())
        QDir().mkpath(dataFolder);
    QFile item(path);
    if (!item.moveToTrash())
        return core::unexpected(item.errorString());
    // After a successful moveToTrash, the QFile's name is the item's path inside the trash, which
    // restoreFromTrash later takes back.
    return item.fileName();
}

void BundleFileManager::restoreFromTrash(const QString& trashedPath, const QString& destination)
{
    // The record is dropped only once the item is back in place; when the move fails, both the
    // item and its record stay in the trash.
    if (!move(trashedPath, destination))
        return;
    // The freedesktop trash keeps a record in info/ beside files/.
    const QFileInfo trashed(trashedPath);
    const QDir filesFolder = trashed.dir();
    // Example: Trash/files/Parlo gives the record Trash/info/Parlo.trashinfo. When the parent
    // folder is not named files, no record is removed.
    if (filesFolder.dirName() == QLatin1String("files"))
        QFile::remove(QFileInfo(filesFolder.path()).path() + QStringLiteral("/info/") + trashed.fileName()
                      + QStringLiteral(".trashinfo"));
}

void BundleFileManager::removeTree(const QString& path)
{
    std::error_code ignored;
    // remove_all does not follow symbolic links; the error code keeps it from throwing.
    fs::remove_all(native(path), ignored);
}

} // namespace parlo
