/*
 * Builds an AppBundleIdentity from the information file's JSON object and turns it into display
 * text and a storage key. Each of identifier, version and build is taken only when its value is
 * text. fromBundle and running both end in fromInfoDictionary and differ only in where the object
 * comes from.
 */
#include "updates/AppBundleIdentity.h"

#include "updates/AppBundle.h"

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// A key whose value is a number or a Boolean yields nothing, so "buildNumber": 27 leaves build
// absent.
std::optional<QString> text(const core::JsonObject& info, const QString& key)
{
    const core::JsonValue* value = info.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return *value->stringIf();
}

} // namespace

AppBundleIdentity AppBundleIdentity::fromInfoDictionary(const core::JsonObject& info)
{
    return {text(info, AppBundle::InfoKey::identifier), text(info, AppBundle::InfoKey::shortVersion),
            text(info, AppBundle::InfoKey::buildNumber)};
}

std::optional<AppBundleIdentity> AppBundleIdentity::fromBundle(const QString& bundlePath)
{
    const auto info = AppBundle::readInfo(bundlePath);
    if (!info)
        return std::nullopt;
    return fromInfoDictionary(*info);
}

AppBundleIdentity AppBundleIdentity::running()
{
    return fromInfoDictionary(AppBundle::runningInfo());
}

QString AppBundleIdentity::versionText() const
{
    QString result = u"バージョン "_s + version.value_or(u"不明"_s);
    if (build)
        result += u"（ビルド "_s + *build + u"）"_s;
    return result;
}

QString AppBundleIdentity::versionKey() const
{
    // With version "1.4" and no build the key is "1.4-?"; with neither part it is "?-?".
    return version.value_or(u"?"_s) + u'-' + build.value_or(u"?"_s);
}

} // namespace parlo
