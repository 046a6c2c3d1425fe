/*
 * Decides whether the information file yields an update configuration, and checks feed and
 * download addresses. fromInfoDictionary reads the feed address, the public key and the two safety
 * flags, and refuses at the first one that is missing or malformed. validatedFeedURL runs a chain
 * of address tests, each of which can only refuse. No state is kept between calls.
 */
#include "updates/AppUpdateConfiguration.h"

#include "core/Characters.h"
#include "updates/AppBundle.h"

#include <QByteArray>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// Thirty-two decoded bytes; strict padded base64 of that length is 44 characters.
constexpr qsizetype publicKeyBytes = 32;

bool isReservedLastLabel(const QString& label)
{
    // Compared with the host's last label after lower-casing, so "feed.local" or "updates.test" is
    // refused.
    static const QStringList reserved{u"localhost"_s, u"local"_s, u"test"_s, u"invalid"_s, u"example"_s};
    return reserved.contains(label);
}

bool isExampleDomain(const QString& host)
{
    // The required dot lets "cdn.example.com" match while "notexample.com" does not.
    static const QStringList examples{u"example.com"_s, u"example.org"_s, u"example.net"_s};
    for (const QString& example : examples)
        if (host == example || host.endsWith(u'.' + example))
            return true;
    return false;
}

// Refuses hosts made only of digits and dots, such as IPv4-style addresses; one letter anywhere
// lets the host pass.
bool hasOnlyNumbersAndDots(const QString& host)
{
    for (const char32_t c : host.toUcs4())
        if (c != U'.' && !core::Characters::isNumber(c))
            return false;
    return true;
}

// The authority as written: between "//" and the first "/", "?" or "#".
QStringView writtenAuthority(QStringView text)
{
    // Without "//" there is no authority, the view is empty and no '@' can be found in it.
    const qsizetype start = text.indexOf(u"//");
    if (start < 0)
        return {};
    QStringView rest = text.mid(start + 2);
    qsizetype end = rest.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0)
            end = std::min(end, at);
    }
    return rest.left(end);
}

// The length must be a multiple of 4 and only the base64 alphabet and '=' may appear, so spaces,
// line breaks and '-' or '_' refuse before decoding. The aborting decode then rejects malformed
// input, and the decoded size must equal bytes.
bool isStrictBase64Of(const QString& text, qsizetype bytes)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    for (const QChar c : text) {
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'/' || c == u'=';
        if (!alphabet)
            return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == bytes;
}

bool isTrueFlag(const core::JsonObject& info, const QString& key)
{
    const core::JsonValue* value = info.find(key);
    // The string "true" or the number 1 counts as unset; only a JSON true passes.
    return value && value->isBool() && value->as<bool>().value();
}

} // namespace

std::optional<AppUpdateConfiguration> AppUpdateConfiguration::fromInfoDictionary(const core::JsonObject& info)
{
    const core::JsonValue* feed = info.find(AppBundle::InfoKey::updateFeedURL);
    if (!feed || !feed->isString())
        return std::nullopt;
    const auto feedURL = validatedFeedURL(*feed->stringIf());
    if (!feedURL)
        return std::nullopt;
    const core::JsonValue* key = info.find(AppBundle::InfoKey::updatePublicKey);
    if (!key || !key->isString() || !isStrictBase64Of(*key->stringIf(), publicKeyBytes))
        return std::nullopt;
    if (!isTrueFlag(info, AppBundle::InfoKey::updateRequiresSignedFeed)
        || !isTrueFlag(info, AppBundle::InfoKey::updateVerifiesBeforeExtraction))
        return std::nullopt;
    return AppUpdateConfiguration{*feedURL, *key->stringIf()};
}

std::optional<QUrl> AppUpdateConfiguration::validatedFeedURL(const QString& text)
{
    if (core::Characters::trimmedWhitespaceAndNewlines(text) != text)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl lower-cases the scheme; the rule compares it as written.
    if (!text.startsWith(u"https:"))
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return std::nullopt;
    if (!host.contains(u'.') || host.endsWith(u'.'))
        return std::nullopt;
    // The '@' is looked for in the authority as written, in addition to the userInfo that QUrl
    // parsed.
    if (writtenAuthority(text).contains(u'@') || !url.userInfo().isEmpty() || url.hasFragment() || url.hasQuery())
        return std::nullopt;
    if (url.port() != -1 && url.port() != 443)
        return std::nullopt;
    // A ':' left in the parsed host comes from an IPv6 literal.
    if (host.contains(u':') || hasOnlyNumbersAndDots(host))
        return std::nullopt;
    const QStringList labels = host.split(u'.', Qt::SkipEmptyParts);
    if (labels.isEmpty() || isReservedLastLabel(labels.last()) || isExampleDomain(host))
        return std::nullopt;
    return url;
}

} // namespace parlo
