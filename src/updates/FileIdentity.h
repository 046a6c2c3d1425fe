#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace parlo {

// One file-system object, independent of its path.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;

    // Of the path itself: a symbolic link there is identified, not followed.
    static std::optional<FileIdentity> of(const QString& path);
    // "device:inode", both decimal unsigned 64-bit numbers (a "+" sign is accepted).
    static std::optional<FileIdentity> parse(QStringView text);
    QString toString() const;
};

// Strict decimal numbers: an optional sign, then ASCII digits only, in range.
std::optional<std::int64_t> parseSignedDecimal(QStringView text);
// Only "+" is accepted as a sign.
std::optional<std::uint64_t> parseUnsignedDecimal(QStringView text);

} // namespace parlo
