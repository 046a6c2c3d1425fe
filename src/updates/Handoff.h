#pragma once

#include "updates/ApplicationsFolderLocation.h"
#include "updates/FileIdentity.h"

#include <QStringList>

#include <optional>

// What an old Parlo passes to the copy it opened in an applications folder: its own
// process id and, when the copy it leaves behind lies in a disposable place, that copy's
// path and file identity. Launch arguments are the only channel, and anyone can write
// them: the new side re-checks everything before it acts on them.
namespace parlo::ApplicationsFolderPolicy {

inline const QString movedFromArgument = QStringLiteral("--parlo-moved-from");
inline const QString leftBehindArgument = QStringLiteral("--parlo-left-behind");

struct Handoff {
    struct LeftBehind {
        QString path; // absolute
        FileIdentity file;

        bool operator==(const LeftBehind&) const = default;
    };

    qint32 previousProcess = 0; // at least 1 when parsed
    std::optional<LeftBehind> leftBehind;

    bool operator==(const Handoff&) const = default;

    // "--parlo-moved-from" <id> ["--parlo-left-behind" <path> <device:inode>]
    QStringList arguments() const;
    // From the whole argument list (program included). Nothing without a valid
    // "--parlo-moved-from" id ≥ 1; a broken left-behind part only drops that part.
    static std::optional<Handoff> parse(const QStringList& arguments);
};

// The old side's choice of the copy the new one may trash: the source folder, when it
// lies in a disposable place, its identity is known, and it is not the destination.
std::optional<Handoff::LeftBehind> leftBehind(const Location& location, const QString& destinationPath);

} // namespace parlo::ApplicationsFolderPolicy
