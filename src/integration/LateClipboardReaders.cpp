#include "integration/LateClipboardReaders.h"

#include <QStringList>

namespace parlo {

namespace {

// Reverse-DNS identifier prefixes, compared as they stand: the original platform's
// bundle ids, which are also the Flatpak ids of most of these applications.
const QStringList identifierPrefixes{
    QStringLiteral("com.google.Chrome"), QStringLiteral("com.apple.Safari"),
    QStringLiteral("com.microsoft.edgemac"), QStringLiteral("com.brave.Browser"),
    QStringLiteral("company.thebrowser.Browser"), QStringLiteral("org.mozilla.firefox"),
    QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("com.tinyspeck.slackmacgap"),
    QStringLiteral("com.hnc.Discord"), QStringLiteral("notion.id"),
    QStringLiteral("com.microsoft.VSCode"), QStringLiteral("com.openai.chat"),
    QStringLiteral("com.anthropic.claudefordesktop"),
};

// The same applications' Flatpak ids where they differ from the above, compared as
// prefixes without regard to case.
const QStringList flatpakPrefixes{
    QStringLiteral("org.mozilla.thunderbird"), QStringLiteral("org.chromium.chromium"),
    QStringLiteral("com.microsoft.edge"), QStringLiteral("com.slack.slack"),
    QStringLiteral("com.discordapp.discord"), QStringLiteral("com.visualstudio.code"),
};

// Their desktop-entry ids and window classes on Linux, lower case. A name matches itself
// and its variants after "-" or "." ("firefox-esr", "google-chrome-beta",
// "code.desktop"), never a longer word ("codeblocks").
const QStringList linuxNames{
    QStringLiteral("firefox"), QStringLiteral("thunderbird"), QStringLiteral("google-chrome"),
    QStringLiteral("chromium"), QStringLiteral("chromium-browser"), QStringLiteral("microsoft-edge"),
    QStringLiteral("brave-browser"), QStringLiteral("vivaldi"), QStringLiteral("slack"),
    QStringLiteral("discord"), QStringLiteral("code"), QStringLiteral("code-oss"),
};

bool matchesName(const QString& identifier, const QString& name)
{
    if (!identifier.startsWith(name))
        return false;
    if (identifier.size() == name.size())
        return true;
    const QChar next = identifier.at(name.size());
    return next == u'-' || next == u'.';
}

} // namespace

bool readsClipboardLate(const QString& identifier)
{
    for (const QString& prefix : identifierPrefixes) {
        if (identifier.startsWith(prefix))
            return true;
    }
    const QString lower = identifier.toLower();
    for (const QString& prefix : flatpakPrefixes) {
        if (lower.startsWith(prefix))
            return true;
    }
    for (const QString& name : linuxNames) {
        if (matchesName(lower, name))
            return true;
    }
    return false;
}

} // namespace parlo
