/*
 * Finds the app bundle around an executable at bin/parlo inside it, checks that a bundle directory
 * holds a regular executable and that all its symbolic links resolve inside it, and reads the
 * bundle's info file as a JSON object. To find the bundle from an executable, the path helpers go
 * up two directories; to find the executable and the info file, they append fixed relative names
 * to the bundle path. readInfo returns nothing on a failed read, invalid JSON or a non-object, and
 * runningInfo turns that into an empty object for the running executable.
 */
#include "updates/AppBundle.h"

#include "core/Files.h"
#include "core/JsonParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace parlo::AppBundle {

namespace fs = std::filesystem;

namespace {

constexpr qint64 maximumInfoBytes = 64 * 1024;

// Every link inside resolves (physically, as far as its target exists) to a place inside.
bool linksStayInside(const fs::path& root)
{
    std::error_code error;
    const fs::path realRoot = fs::canonical(root, error);
    if (error)
        return false;
    // The trailing slash keeps a sibling such as /a/bundle2 from passing as inside /a/bundle.
    const std::string prefix = realRoot.string() + '/';
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        if (!entry->is_symlink(error))
            continue;
        const fs::path target = fs::read_symlink(entry->path(), error);
        if (error)
            return false;
        // A relative target is resolved against the directory that holds the link.
        const fs::path pointed = target.is_absolute() ? target : entry->path().parent_path() / target;
        // weakly_canonical resolves the part of the path that exists, so a link to a missing file
        // inside passes, while a chain of links that ends outside fails.
        const std::string resolved = fs::weakly_canonical(pointed, error).string();
        if (error || (resolved != realRoot.string() && resolved.rfind(prefix, 0) != 0))
            return false;
    }
    // An iteration error, such as an unreadable directory, fails the check instead of counting the
    // walk as complete.
    return !error;
}

} // namespace

QString bundlePathFor(const QString& executablePath)
{
    // Goes up two levels; for example, /opt/x/bin/parlo gives /opt/x.
    return QFileInfo(QFileInfo(executablePath).path()).path();
}

QString executablePathIn(const QString& bundlePath)
{
    return bundlePath + u'/' + executableRelativePath;
}

QString infoFilePathIn(const QString& bundlePath)
{
    return bundlePath + u'/' + infoFileName;
}

QString runningBundlePath()
{
    return bundlePathFor(QCoreApplication::applicationFilePath());
}

bool isBundleExecutable(const QString& executablePath)
{
    const QFileInfo executable(executablePath);
    // Requires a file named parlo in a directory named bin, plus an info file two levels up.
    return executable.fileName() == QLatin1String("parlo") && QFileInfo(executable.path()).fileName() == QLatin1String("bin")
        && QFileInfo(infoFilePathIn(bundlePathFor(executablePath))).isFile();
}

bool isSelfContained(const QString& bundlePath)
{
    std::error_code error;
    const fs::path root = fs::path(QFile::encodeName(bundlePath).toStdString()).lexically_normal();
    // symlink_status does not follow links, so a bundle path or an executable that is itself a
    // link is refused.
    if (!fs::is_directory(fs::symlink_status(root, error)))
        return false;
    const fs::path executable = root / executableRelativePath.toStdString();
    if (!fs::is_regular_file(fs::symlink_status(executable, error)) || !QFileInfo(executablePathIn(bundlePath)).isExecutable())
        return false;
    // A normalized path ending in a slash has an empty filename; parent_path removes the slash so
    // the link walk starts at the directory itself.
    return linksStayInside(root.has_filename() ? root : root.parent_path());
}

std::optional<core::JsonObject> readInfo(const QString& bundlePath)
{
    // The read is capped at maximumInfoBytes, 64 KiB; if reading fails, the result is nothing.
    const auto data = core::readWholeFile(infoFilePathIn(bundlePath), maximumInfoBytes);
    if (!data)
        return std::nullopt;
    const auto parsed = core::parseJson(*data);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return *parsed->objectIf();
}

core::JsonObject runningInfo()
{
    return readInfo(runningBundlePath()).value_or(core::JsonObject{});
}

} // namespace parlo::AppBundle
