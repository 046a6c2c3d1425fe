#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace parlo {

// Every item of an installed folder with what makes it what it is: its kind, its
// permission bits, and for a file its size and SHA-256, for a link its target. Two
// folders with equal manifests hold the same program. It stands in for a code
// signature: a copy is moved into place only when its manifest equals the running
// folder's.
struct BundleManifest {
    struct Entry {
        enum class Kind { folder, file, link };

        Kind kind = Kind::file;
        unsigned permissions = 0; // the 0777 bits; zero for links
        qint64 size = 0; // files only
        QByteArray sha256; // files only
        QString linkTarget; // links only, as written

        bool operator==(const Entry&) const = default;
    };

    // By path relative to the folder; the folder itself is ".".
    std::map<QString, Entry> entries;

    bool operator==(const BundleManifest&) const = default;

    // Fails when the folder, or anything in it, cannot be read, or is neither a folder,
    // a regular file nor a symbolic link.
    static core::Expected<BundleManifest, QString> of(const QString& bundlePath);
};

} // namespace parlo
