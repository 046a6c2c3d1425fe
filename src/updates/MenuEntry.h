#pragma once

#include "core/Expected.h"

#include <QString>

#include <optional>

// The desktop's menu entry for Parlo (the freedesktop desktop entry "parlo.desktop" in
// the user's data folder), made from the template an installed folder carries, so the
// menu starts that folder's program with its icon.
namespace parlo::MenuEntry {

// Inside an installed folder: the entry's template (its Exec value is "@PARLO_EXEC@")
// and the icon.
inline const QString templateRelativePath = QStringLiteral("share/parlo/parlo.desktop.in");
inline const QString iconRelativePath = QStringLiteral("share/icons/hicolor/scalable/apps/parlo.svg");
inline const QString fileName = QStringLiteral("parlo.desktop");

// The Exec value that starts `program` without arguments: quoted, with the escapes of
// the desktop entry format. Nothing for a relative path or one with a control character.
std::optional<QString> execValue(const QString& program);

// The template with the Exec placeholder replaced and, when `icon` is given, the Icon
// key of the [Desktop Entry] group set to it. Nothing when a path cannot be written.
std::optional<QString> render(const QString& templateText, const QString& program, const std::optional<QString>& icon);

// $XDG_DATA_HOME/applications, by default ~/.local/share/applications.
QString userApplicationsFolder();

// Writes the entry for the installed folder at `bundlePath` into `applicationsFolder`
// (replacing an earlier one atomically): its bin/parlo, and its icon when it has one.
// Fails, changing nothing, when the folder carries no template or a path cannot be
// written.
core::Expected<void, QString> pointAt(const QString& bundlePath, const QString& applicationsFolder);

} // namespace parlo::MenuEntry
