#pragma once

#include "platform/desktop/Workspace.h"

#include <QStringList>

#include <optional>

// Desktop entries (.desktop files) and default applications as freedesktop.org
// defines them: which application handles a MIME type or URL scheme, and its name.
namespace parlo::platform::DesktopEntries {

// The folders that may hold applications' desktop files, most important first
// ($XDG_DATA_HOME/applications, then $XDG_DATA_DIRS/…/applications).
QStringList applicationFolders();
// The mimeapps.list files, most important first (config before data folders, the
// current desktop's own list before the common one).
QStringList mimeappsFiles();

// The desktop ids listed for `mimeType` in a group of a mimeapps.list (or
// mimeinfo.cache) text, in order.
QStringList defaultsIn(const QByteArray& mimeappsText, const QString& mimeType,
                       const QByteArray& group = "Default Applications");
// The lists of what installed applications declare (defaults.list and mimeinfo.cache
// of each application folder), most important first.
QStringList handlerCacheFiles();
// The value of `key` in the [Desktop Entry] group, the `locale` variant ("ja")
// preferred; nothing when absent.
std::optional<QString> entryValue(const QByteArray& desktopFileText, const QString& key, const QString& locale);

// The path of the desktop file with this id ("thunderbird.desktop"), if installed.
std::optional<QString> findDesktopFile(const QString& desktopId);

// The handler of URLs of `scheme`: the first one whose desktop file exists, named by
// a mimeapps.list, else by the installed applications' lists.
std::optional<DefaultApplication> defaultApplication(const QString& scheme);

} // namespace parlo::platform::DesktopEntries
