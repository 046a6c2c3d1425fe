#pragma once

#include <QString>

namespace parlo {

// Whether the application with this identifier reads a pasted text from the clipboard
// late (browsers, mail readers on the same engine, chat and editor applications built on
// web engines), so the user's clipboard must come back later. The identifier is the one
// the desktop reports: a reverse-DNS id (Flatpak, GTK, the original platform's bundle
// ids), a desktop-entry id ("firefox-esr", "thunderbird.desktop") or a window class
// ("Google-chrome", "Code").
bool readsClipboardLate(const QString& identifier);

} // namespace parlo
