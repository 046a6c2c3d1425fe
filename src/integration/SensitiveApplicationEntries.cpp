#include "integration/SensitiveApplicationEntries.h"

namespace parlo {

const QStringList& sensitiveApplicationIdPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("com.apple.passwords"),
        QStringLiteral("com.apple.keychainaccess"),
        QStringLiteral("com.agilebits"),
        QStringLiteral("com.1password"),
        QStringLiteral("com.bitwarden"),
        QStringLiteral("com.lastpass"),
        QStringLiteral("com.dashlane"),
        QStringLiteral("com.keepassium"),
        QStringLiteral("com.strongbox"),
        QStringLiteral("com.outercorner"), // Secrets, by Outer Corner
        QStringLiteral("com.enpass"),
        QStringLiteral("in.sinew.enpass"),
        QStringLiteral("com.keepersecurity"),
        QStringLiteral("com.zoho.vault"),
        QStringLiteral("com.proton.pass"),
        QStringLiteral("proton.pass"),
        QStringLiteral("com.nordpass"),
        QStringLiteral("org.keepassxc"),
    };
    return prefixes;
}

const QStringList& sensitiveNameWords()
{
    static const QStringList words{
        QStringLiteral("passwords"),
        QStringLiteral("パスワード"),
        QStringLiteral("keychain access"),
        QStringLiteral("キーチェーンアクセス"),
        QStringLiteral("1password"),
        QStringLiteral("bitwarden"),
        QStringLiteral("lastpass"),
        QStringLiteral("dashlane"),
        QStringLiteral("keepass"),
        QStringLiteral("keepassium"),
        QStringLiteral("strongbox"),
        QStringLiteral("enpass"),
        QStringLiteral("keeper"),
        QStringLiteral("proton pass"),
        QStringLiteral("nordpass"),
    };
    return words;
}

} // namespace parlo
