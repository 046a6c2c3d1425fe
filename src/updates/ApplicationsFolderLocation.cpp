/*
 * Decides where the running Parlo lies relative to known places, and whether a move into an
 * applications folder should be offered. Places::standard gathers the home, /opt, downloads,
 * desktop, temporary and removable-media roots. Location::describing records the folder, its file
 * identity and whether it is a real bundle. origin and needsOffer then classify by path prefixes
 * after normalizedPath. The tests compare text only; links are resolved only where standard
 * canonicalises the places.
 */
#include "updates/ApplicationsFolderLocation.h"

#include "updates/AppBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace parlo::ApplicationsFolderPolicy {

namespace {

// A root whose contents may be classified or emptied: not "/", not the home folder and
// not above it.
bool isUsableRoot(const QString& root, const QString& home)
{
    // An empty root, such as a standard location that came back empty, matches nothing.
    if (root.isEmpty())
        return false;
    const QString normalizedRoot = normalizedPath(root);
    const QString normalizedHome = normalizedPath(home);
    // With home /home/a, the roots "/", "/home" and "/home/a" are refused, so a downloads folder
    // set to the home folder never makes the whole home count as downloads.
    return normalizedRoot != QLatin1String("/") && normalizedRoot != normalizedHome && !isInside(normalizedHome, normalizedRoot);
}

bool isInsideUsable(const QString& path, const QString& root, const QString& home)
{
    return isUsableRoot(root, home) && isInside(path, root);
}

bool isInsideAnyUsable(const QString& path, const QStringList& roots, const QString& home)
{
    for (const QString& root : roots)
        if (isInsideUsable(path, root, home))
            return true;
    return false;
}

QString folderText(const QString& place, const QString& home)
{
    const QString parent = QFileInfo(normalizedPath(place)).path();
    const QString normalizedHome = normalizedPath(home);
    if (parent == normalizedHome)
        return QStringLiteral("~");
    // With home "/home/a" and place "/home/a/tools/Parlo", the parent "/home/a/tools" gives mid(7)
    // = "/tools", so the text is "~/tools".
    if (isInside(parent, normalizedHome))
        return u'~' + parent.mid(normalizedHome.endsWith(u'/') ? normalizedHome.size() - 1 : normalizedHome.size());
    return parent;
}

} // namespace

Places Places::standard()
{
    const auto resolved = [](const QString& path) {
        // canonicalFilePath is empty for a path that does not exist, so a missing folder keeps its
        // written path.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? path : canonical;
    };
    QStringList temporary;
    for (const QString& folder : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")})
        temporary.append(resolved(folder));
    // When QDir::tempPath resolves to /tmp, the second entry is dropped here.
    temporary.removeDuplicates();
    return {
        resolved(QDir::homePath()),
        QStringLiteral("/opt"),
        resolved(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)),
        resolved(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)),
        temporary,
        {QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")},
    };
}

Location Location::describing(const QString& executablePath, const Places& places)
{
    Location location;
    location.bundlePath = AppBundle::bundlePathFor(executablePath);
    location.isTranslocated = ApplicationsFolderPolicy::isTranslocated(location.bundlePath);
    location.places = places;
    location.isAppBundle = AppBundle::isBundleExecutable(executablePath);
    location.effectiveFile = FileIdentity::of(location.bundlePath);
    return location;
}

std::optional<QString> Location::placedPath() const
{
    // A translocated copy reports its original path, which may be absent; any other copy reports
    // its own folder.
    return isTranslocated ? originalPath : std::optional<QString>(bundlePath);
}

Location Location::current(const Places& places)
{
    return describing(QCoreApplication::applicationFilePath(), places);
}

QString normalizedPath(const QString& path)
{
    QString expanded = path;
    // Only a leading "~" or "~/" is expanded, so "~other/x" stays as written; cleanPath then turns
    // "/opt/x/../Parlo" into "/opt/Parlo".
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(expanded);
}

bool isInside(const QString& path, const QString& folder)
{
    QString prefix = normalizedPath(folder);
    // The trailing slash stops "/optical" from counting as inside "/opt", and a folder is not
    // inside itself.
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    return normalizedPath(path).startsWith(prefix);
}

bool isInApplicationsFolder(const QString& path, const Places& places)
{
    return isInside(path, places.systemApplications) || isInside(path, places.userApplications());
}

bool isDisposableLocation(const QString& path, const Places& places)
{
    // A mounted volume is never emptied, whatever folder of it the copy lies in (a home
    // folder on such a volume included).
    for (const QString& volume : places.removableMedia) {
        if (!volume.isEmpty() && isInside(path, volume))
            return false;
    }
    return isInsideUsable(path, places.downloads, places.home) || isInsideUsable(path, places.desktop, places.home)
        || isInsideAnyUsable(path, places.temporaryFolders, places.home);
}

bool isTranslocated(const QString&)
{
    // This always returns false, so describing never marks a location as translocated.
    return false;
}

Origin origin(const Location& location)
{
    // A translocated location without its original path cannot be classified any further.
    if (location.isTranslocated && !location.originalPath)
        return {Origin::Kind::translocatedUnknown, {}};
    if (location.isTranslocated && isInApplicationsFolder(*location.originalPath, location.places))
        return {Origin::Kind::translocatedInApplications, {}};
    // The order matters: downloads, then desktop, then removable media. A place that matches none
    // is described by its parent folder text, for example "~/tools".
    const QString place = *location.placedPath();
    const Places& places = location.places;
    if (isInsideUsable(place, places.downloads, places.home))
        return {Origin::Kind::downloads, {}};
    if (isInsideUsable(place, places.desktop, places.home))
        return {Origin::Kind::desktop, {}};
    // Removable media go through the same usable-root test, so a volume root counts only when it
    // is not the home folder or above it.
    if (isInsideAnyUsable(place, places.removableMedia, places.home))
        return {Origin::Kind::diskImage, {}};
    return {Origin::Kind::folder, folderText(place, places.home)};
}

bool needsOffer(const Location& location)
{
    // A bare executable is never offered a move; a bundle is offered one when it is translocated
    // or lies outside both applications folders.
    return location.isAppBundle
        && (location.isTranslocated || !isInApplicationsFolder(location.bundlePath, location.places));
}

} // namespace parlo::ApplicationsFolderPolicy
