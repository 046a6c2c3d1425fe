#pragma once

#include "core/Expected.h"

#include <QString>

namespace parlo {

// The file operations of a move. Each one is virtual so that tests can make one of them
// fail; the errors are the system's descriptions of what went wrong.
class BundleFileManager {
public:
    virtual ~BundleFileManager() = default;

    // Anything at the path, a dangling symbolic link included.
    virtual bool exists(const QString& path) const;
    virtual bool isWritableFolder(const QString& path) const;
    virtual core::Expected<void, QString> createFolder(const QString& path, bool withParents);
    // Copies a folder and everything in it to `destination`, which must not exist: modes
    // are kept, symbolic links are copied as links, other special files fail the copy.
    virtual core::Expected<void, QString> copyTree(const QString& source, const QString& destination);
    // Renames, never replacing anything at `destination`.
    virtual core::Expected<void, QString> move(const QString& source, const QString& destination);
    // Moves the item into the user's trash; gives where it went there (may be empty).
    virtual core::Expected<QString, QString> moveToTrash(const QString& path);
    // Puts a trashed item back at `destination` and drops its trash record. Errors are
    // ignored: the item then stays in the trash.
    virtual void restoreFromTrash(const QString& trashedPath, const QString& destination);
    // Removes the item and everything in it, without following links; errors are ignored.
    virtual void removeTree(const QString& path);
};

} // namespace parlo
