/*
 * Builds a manifest by walking a folder with std::filesystem and describing every item without
 * following links. Folders are described by permission bits, files by bits, size and the SHA-256
 * of their content, and links by their target text. Keys are relative to the folder, so two
 * folders in different places compare equal when their contents match. An unreadable item or a
 * special file ends the walk with an error rather than a partial manifest.
 */
#include "updates/BundleManifest.h"

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>

namespace parlo {

namespace fs = std::filesystem;

namespace {

using Entry = BundleManifest::Entry;

unsigned permissionBits(const fs::file_status& status)
{
    // Masks to the 0777 bits, so set-id and sticky bits never take part in a comparison.
    return unsigned(status.permissions() & fs::perms::all);
}

core::Expected<Entry, QString> entryFor(const fs::path& path)
{
    std::error_code error;
    // symlink_status describes a link itself; status would describe its target and could let a
    // link pass as a folder or file.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error)
        return core::unexpected(QString::fromLocal8Bit(error.message()));
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.string()));
    if (fs::is_symlink(status)) {
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return core::unexpected(QString::fromLocal8Bit(error.message()));
        // A link carries no permissions or size, so two links compare only by their target text,
        // and the target itself is never read.
        return Entry{Entry::Kind::link, 0, 0, {}, QFile::decodeName(QByteArray::fromStdString(target.string()))};
    }
    if (fs::is_directory(status))
        return Entry{Entry::Kind::folder, permissionBits(status), 0, {}, {}};
    if (!fs::is_regular_file(status))
        return core::unexpected(name + QStringLiteral(": not a file, folder or link"));
    QFile file(name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file through the device; a failed read fails the manifest instead of
    // hashing part of the file.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return core::unexpected(name + QStringLiteral(": ") + file.errorString());
    return Entry{Entry::Kind::file, permissionBits(status), file.size(), hash.result(), {}};
}

} // namespace

core::Expected<BundleManifest, QString> BundleManifest::of(const QString& bundlePath)
{
    const fs::path root(QFile::encodeName(bundlePath).toStdString());
    BundleManifest manifest;
    auto rootEntry = entryFor(root);
    if (!rootEntry)
        return core::unexpected(rootEntry.error());
    // A link to a folder at the root is refused as well, because entryFor reports the link and not
    // its target.
    if (rootEntry->kind != Entry::Kind::folder)
        return core::unexpected(bundlePath + QStringLiteral(": not a folder"));
    manifest.entries.emplace(QStringLiteral("."), *rootEntry);
    std::error_code error;
    // The error-code increment stops the loop at the first failure. By default the iterator does
    // not descend into linked folders, so they appear once, as links.
    for (fs::recursive_directory_iterator item(root, error), end; !error && item != end; item.increment(error)) {
        auto entry = entryFor(item->path());
        if (!entry)
            return core::unexpected(entry.error());
        const fs::path relative = item->path().lexically_relative(root);
        // Example: root /opt/Parlo and item /opt/Parlo/bin/parlo give the key bin/parlo.
        manifest.entries.emplace(QFile::decodeName(QByteArray::fromStdString(relative.string())), *entry);
    }
    if (error)
        return core::unexpected(QString::fromLocal8Bit(error.message()));
    return manifest;
}

} // namespace parlo
