/*
 * Finds the application the desktop opens for a URL scheme by reading XDG files directly.
 * defaultApplication looks up "x-scheme-handler/<scheme>" first in the files from mimeappsFiles,
 * then in the files from handlerCacheFiles. It returns the first listed id whose .desktop file
 * exists under applicationFolders. All files are parsed as INI-like text by groupLines and
 * valueOf, and a file over 1 MiB or one that cannot be read counts as empty.
 */
#include "platform/desktop/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace parlo::platform::DesktopEntries {

namespace {

QStringList environmentFolders(const char* variable, const QString& fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = fallback;
    // An empty or unset variable uses the fallback, and empty entries such as the middle one in
    // "a::b" are skipped.
    return value.split(u':', Qt::SkipEmptyParts);
}

QString homeFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + fallback : value;
}

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    // A missing file has size 0 and then fails to open, so it also reads as empty and callers find
    // no values in it.
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The lines of one [group] of an INI-like desktop file.
QList<QByteArray> groupLines(const QByteArray& text, const QByteArray& group)
{
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Each header switches the state, so lines before the first header or under other
            // groups are dropped, and a group that appears twice contributes both of its parts.
            inside = line == '[' + group + ']';
            continue;
        }
        if (inside && !line.isEmpty() && !line.startsWith('#'))
            lines.append(line);
    }
    return lines;
}

std::optional<QByteArray> valueOf(const QList<QByteArray>& lines, const QByteArray& key)
{
    for (const QByteArray& line : lines) {
        // equals > 0 skips lines with no key; the first line whose trimmed key matches wins.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

QStringList applicationFolders()
{
    QStringList folders{homeFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/applications")};
    for (const QString& folder : environmentFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders.append(folder + QStringLiteral("/applications"));
    return folders;
}

QStringList mimeappsFiles()
{
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(desktop.toLower() + QStringLiteral("-mimeapps.list"));
    desktops.append(QStringLiteral("mimeapps.list"));

    QStringList configFolders{homeFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
    configFolders += environmentFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    QStringList files;
    for (const QString& folder : configFolders) {
        for (const QString& name : desktops)
            files.append(folder + u'/' + name);
    }
    // Config folders, the user's first, come before the application folders.
    for (const QString& folder : applicationFolders()) {
        for (const QString& name : desktops)
            files.append(folder + u'/' + name);
    }
    return files;
}

QStringList defaultsIn(const QByteArray& mimeappsText, const QString& mimeType, const QByteArray& group)
{
    const auto value = valueOf(groupLines(mimeappsText, group), mimeType.toUtf8());
    if (!value)
        return {};
    return QString::fromUtf8(*value).split(u';', Qt::SkipEmptyParts);
}

std::optional<QString> entryValue(const QByteArray& desktopFileText, const QString& key, const QString& locale)
{
    const QList<QByteArray> lines = groupLines(desktopFileText, "Desktop Entry");
    if (!locale.isEmpty()) {
        // A locale such as "ja" looks for Name[ja] first; no other variant of the locale is tried.
        if (auto localized = valueOf(lines, (key + u'[' + locale + u']').toUtf8()))
            return QString::fromUtf8(*localized);
    }
    if (auto plain = valueOf(lines, key.toUtf8()))
        return QString::fromUtf8(*plain);
    return std::nullopt;
}

std::optional<QString> findDesktopFile(const QString& desktopId)
{
    // Rejecting '/' keeps an id from naming a file outside the application folders; the user's
    // data folder is searched first, so its files win.
    if (desktopId.isEmpty() || desktopId.contains(u'/'))
        return std::nullopt;
    for (const QString& folder : applicationFolders()) {
        const QString path = folder + u'/' + desktopId;
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

QStringList handlerCacheFiles()
{
    const QString prefix = qEnvironmentVariable("XDG_MENU_PREFIX");
    QStringList files;
    for (const QString& folder : applicationFolders()) {
        for (const QString& name : {prefix + QStringLiteral("defaults.list"), prefix + QStringLiteral("mimeinfo.cache"),
                                    QStringLiteral("defaults.list"), QStringLiteral("mimeinfo.cache")}) {
            // With an empty XDG_MENU_PREFIX the prefixed names equal the plain ones, and this
            // check keeps each path once; a prefix such as "x-" gives four files per folder.
            if (!files.contains(folder + u'/' + name))
                files.append(folder + u'/' + name);
        }
    }
    return files;
}

std::optional<DefaultApplication> defaultApplication(const QString& scheme)
{
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    const auto describe = [](const QString& id) -> std::optional<DefaultApplication> {
        const auto path = findDesktopFile(id);
        if (!path)
            return std::nullopt;
        const QByteArray text = readSmallFile(*path);
        QString identifier = id;
        // Chops the suffix length times the bool, so "foo.desktop" becomes "foo" and an id without
        // the suffix stays whole.
        identifier.chop(QStringLiteral(".desktop").size() * identifier.endsWith(QStringLiteral(".desktop")));
        // The Japanese Name is preferred, then the plain Name, then the id itself.
        const QString name = entryValue(text, QStringLiteral("Name"), QStringLiteral("ja")).value_or(identifier);
        return DefaultApplication{*path, identifier, name};
    };
    // The user's and the system's choices first, then what the installed applications
    // declare (the order xdg-open follows).
    for (const QString& list : mimeappsFiles()) {
        // An id listed without an installed .desktop file is skipped and the next one tried.
        for (const QString& id : defaultsIn(readSmallFile(list), mimeType, "Default Applications")) {
            if (auto application = describe(id))
                return application;
        }
    }
    for (const QString& cache : handlerCacheFiles()) {
        const QByteArray text = readSmallFile(cache);
        // mimeinfo.cache keeps its entries under [MIME Cache], defaults.list under [Default
        // Applications].
        const QByteArray group = cache.endsWith(QStringLiteral("mimeinfo.cache")) ? "MIME Cache" : "Default Applications";
        for (const QString& id : defaultsIn(text, mimeType, group)) {
            if (auto application = describe(id))
                return application;
        }
    }
    return std::nullopt;
}

} // namespace parlo::platform::DesktopEntries
