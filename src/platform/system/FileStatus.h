#pragma once

#include "core/Expected.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace parlo::platform {

// What the file system reports about a regular file, following symbolic links. Two
// reports are equal only when the file was not replaced, touched, or changed in the
// meantime (as far as the file system can tell).
struct FileStatus {
    struct Time {
        qint64 seconds = 0; // since 1970-01-01 UTC
        qint64 nanoseconds = 0; // 0…999,999,999

        bool operator==(const Time&) const = default;
    };

    qint64 size = 0;
    qint64 device = 0;
    quint64 inode = 0;
    Time modified; // last change of the contents
    Time changed; // last change of the status (metadata, links, contents)

    bool operator==(const FileStatus&) const = default;
};

// The status of the regular file at `path`; none when it does not exist, cannot be
// queried or is not a regular file.
std::optional<FileStatus> regularFileStatus(const QString& path);

// Whether `path` itself is a symbolic link (dangling or not).
bool isSymbolicLink(const QString& path);

// Creates the folder and every missing parent with permissions 0700 (owner only);
// an existing folder is fine. The error is the system's description.
core::Expected<void, QString> createPrivateFolder(const QString& path);

// A file opened for writing that never follows a symbolic link at its own path (the
// open fails instead), created with permissions 0600 when it does not exist. Errors
// are the system's descriptions. Move-only; closes on destruction.
class WritableFile {
public:
    static core::Expected<WritableFile, QString> open(const QString& path);

    WritableFile(WritableFile&& other) noexcept;
    WritableFile& operator=(WritableFile&& other) noexcept;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    ~WritableFile();

    core::Expected<void, QString> truncate(qint64 size);
    core::Expected<void, QString> seek(qint64 offset);
    // Writes all of `data` at the current position.
    core::Expected<void, QString> write(QByteArrayView data);
    void close();

private:
    explicit WritableFile(int descriptor)
        : descriptor_(descriptor)
    {
    }
    int descriptor_ = -1;
};

} // namespace parlo::platform
