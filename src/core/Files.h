#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>

namespace parlo::core {

struct FileError {
    enum class Kind {
        NotFound, // nothing at the path (reading only)
        TooLarge, // the file is larger than the caller's limit
        NotRegularFile, // a folder, pipe, socket or device where a file's content was wanted
        AccessDenied, // the system refused access (permissions)
        Failed, // any other failure; the message says which
    };
    Kind kind = Kind::Failed;
    QString message;

    bool notFound() const { return kind == Kind::NotFound; }
};

enum class FilePermissions {
    Default, // an existing file keeps its permissions, a new one gets 0666 minus the umask
    OwnerOnly, // 0600, set before any byte is written
};

// Replaces the file at `path` with `data` so that readers see either the old or the
// new content, never a mix: the data goes into a temporary file in the same folder
// ("<name>.parlo-tmp-" and eight letters or digits), is flushed to disk and renamed over
// the target, and the folder is flushed after the rename. On failure the old file is
// left as it was and the temporary file is removed. Temporary files of that form in
// the folder that no writer holds any more (left by a process killed while writing)
// are removed first. A link at `path` is followed. The folder must exist.
Expected<void, FileError> writeFileAtomically(
    const QString& path, QByteArrayView data, FilePermissions permissions = FilePermissions::Default);

// Reads the whole file, refusing one larger than `maximumBytes` (exactly
// `maximumBytes` is accepted) before reading it. Memory is taken for what the file
// holds, not for the limit.
Expected<QByteArray, FileError> readWholeFile(const QString& path, qint64 maximumBytes);

// The first `maximumBytes` bytes of the file at `path`, or all of it when it is
// shorter. Only a regular file (or a link to one) is read: a folder, pipe, socket or
// device is refused with NotRegularFile, and never waited on, so a path the user picked
// cannot block the caller.
Expected<QByteArray, FileError> readFileHead(const QString& path, qint64 maximumBytes);

// Creates the folder and any missing parents; an existing folder is fine.
Expected<void, FileError> createFolder(const QString& path);

// The first path `folder/nameFor(n)` (n = 1, 2, 3, …) at which nothing exists yet.
QString firstFreePath(const QString& folder, const std::function<QString(int n)>& nameFor);

// Renames the file at `path` to the first free name in its folder (see firstFreePath)
// without ever replacing an existing entry; returns the new path.
Expected<QString, FileError> moveAside(const QString& path, const std::function<QString(int n)>& nameFor);

// The name a broken file is moved aside under: stem + ".broken-" + the local time as
// yyyyMMdd-HHmmss, then "-" + n for n ≥ 2, then the original extension:
// settings.json → settings.broken-20240131-235959.json, settings.broken-20240131-235959-2.json.
QString brokenFileName(const QString& fileName, const QDateTime& when, int n);
// Whether `candidate` has the form of a broken-file name of `fileName` (any time, any n).
bool isBrokenFileName(const QString& candidate, const QString& fileName);

} // namespace parlo::core
