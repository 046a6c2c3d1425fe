#pragma once

#include "updates/FileIdentity.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where the running Parlo lies and what that means for the offer to move it into an
// applications folder: the kinds of places, their wording, the settings warning and
// when the offer is due. Pure functions over values; only Location::current and
// Places::standard read the system.
//
// On Linux the applications folders are ~/Applications and /opt. The disposable places
// (emptied after a move) are the XDG Downloads and Desktop folders and temporary
// folders. Mounted volumes (/media, /run/media, /mnt) are worded as a disk image and are
// never disposable. There is no translocation: isTranslocated answers false, but the
// rules still describe a translocated location when given one.
namespace parlo::ApplicationsFolderPolicy {

// The installed folder's name inside an applications folder.
inline const QString bundleName = QStringLiteral("Parlo");

// The folders the rules tell apart. Tests pass temporary folders.
struct Places {
    QString home;
    QString systemApplications; // "/opt"
    QString downloads; // the XDG download folder
    QString desktop; // the XDG desktop folder
    QStringList temporaryFolders;
    QStringList removableMedia; // mount roots of other volumes

    QString userApplications() const { return home + QStringLiteral("/Applications"); }

    bool operator==(const Places&) const = default;

    // This user's folders (QStandardPaths, the temporary folder, the usual mount roots),
    // with links resolved where they exist, as the system reports the program's own path.
    static Places standard();
};

// Where the running folder lies.
struct Location {
    QString bundlePath; // as the system reports it, not normalised
    bool isTranslocated = false;
    std::optional<QString> originalPath; // only when translocated: where the user put it
    Places places;
    bool isAppBundle = false; // started as bin/parlo of a folder with an information file
    // The folder the user put in place (lstat of originalPath or bundlePath).
    std::optional<FileIdentity> effectiveFile;

    bool operator==(const Location&) const = default;

    // The folder the user put in place: originalPath when translocated (nothing when that
    // is unknown), else bundlePath.
    std::optional<QString> placedPath() const;

    // The location of the program at `executablePath`.
    static Location describing(const QString& executablePath, const Places& places);
    // Of the running program.
    static Location current(const Places& places);
};

struct Origin {
    enum class Kind { downloads, desktop, diskImage, translocatedUnknown, translocatedInApplications, folder };

    Kind kind = Kind::folder;
    QString folder; // only for `folder`: "~", "~/Apps" or a full path

    bool operator==(const Origin&) const = default;
};

// Cleaned like a standardised path: "~" expanded, ".", ".." and repeated or trailing
// slashes removed. Text only; links are not resolved.
QString normalizedPath(const QString& path);
// Strictly below `folder` (the folder itself is not inside itself), by text.
bool isInside(const QString& path, const QString& folder);
bool isInApplicationsFolder(const QString& path, const Places& places);
// Inside a usable disposable root and on no mounted volume. Roots that are the
// file-system root, the home folder or one of its ancestors are not used (an XDG desktop
// set to the home folder would otherwise make the whole home folder disposable).
bool isDisposableLocation(const QString& path, const Places& places);
// Linux does not run programs from a translocated copy.
bool isTranslocated(const QString& bundlePath);

Origin origin(const Location& location);
QString originSentence(const Origin& origin);
// The settings screen's warning; nothing when the folder already lies where it belongs.
std::optional<QString> locationWarning(const Location& location);
// Whether the location calls for the move offer at all.
bool needsOffer(const Location& location);

} // namespace parlo::ApplicationsFolderPolicy
