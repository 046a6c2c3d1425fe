#include "support/QtPrinters.h"
#include "updates/AppBundle.h"
#include "updates/AppUpdateConfiguration.h"
#include "updates/AppUpdates.h"
#include "updates/SupportPage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
namespace Key = AppBundle::InfoKey;

namespace {

QString keyOfBytes(int bytes)
{
    return QString::fromLatin1(QByteArray(bytes, '\x5a').toBase64());
}

core::JsonObject configuredInfo()
{
    return {{Key::identifier, "local.brenlow.Parlo"},
            {Key::updateFeedURL, "https://updates.parlo.app/appcast.xml"},
            {Key::updatePublicKey, keyOfBytes(32)},
            {Key::updateRequiresSignedFeed, true},
            {Key::updateVerifiesBeforeExtraction, true}};
}

} // namespace

TEST(FeedAddress, OnlySafeHttpsAddressesPass)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"https://updates.parlo.app/appcast.xml", true},
        {"https://updates.parlo.app:443/appcast.xml", true},
        {"https://Updates.Parlo.App/feed", true},
        {"https://notexample.com/feed", true}, // the letters of a reserved domain, without the dot
        {"https://cdn.myexample.org/feed", true},
        {"", false},
        {" https://updates.parlo.app/feed", false},
        {"https://updates.parlo.app/feed\n", false},
        {"http://updates.parlo.app/feed", false},
        {"HTTPS://updates.parlo.app/feed", false},
        {"ftp://updates.parlo.app/feed", false},
        {"https:///feed", false},
        {"https://updates.parlo.app:8443/feed", false},
        {"https://updates.parlo.app/feed?channel=beta", false},
        {"https://updates.parlo.app/feed?", false},
        {"https://updates.parlo.app/feed#top", false},
        {"https://ann@updates.parlo.app/feed", false},
        {"https://ann:secret@updates.parlo.app/feed", false},
        {"https://@updates.parlo.app/feed", false},
        {"https://parlo/feed", false},
        {"https://updates.parlo.app./feed", false},
        {"https://192.168.10.20/feed", false},
        {"https://[2001:db8::1]/feed", false},
        {"https://updates.localhost/feed", false},
        {"https://parlo.local/feed", false},
        {"https://parlo.test/feed", false},
        {"https://parlo.invalid/feed", false},
        {"https://parlo.example/feed", false},
        {"https://example.com/feed", false},
        {"https://cdn.EXAMPLE.org/feed", false},
        {"https://a.b.example.net/feed", false},
    };
    for (const Case& c : cases) {
        const auto url = AppUpdateConfiguration::validatedFeedURL(QString::fromUtf8(c.text));
        EXPECT_EQ(url.has_value(), c.accepted) << c.text;
        if (url) {
            EXPECT_EQ(url->scheme(), u"https"_s);
        }
    }
}

TEST(UpdateConfiguration, NeedsAFeedAKeyOf32BytesAndBothSafetyFlags)
{
    const auto configured = AppUpdateConfiguration::fromInfoDictionary(configuredInfo());
    ASSERT_TRUE(configured);
    EXPECT_EQ(configured->feedURL, QUrl(u"https://updates.parlo.app/appcast.xml"_s));
    EXPECT_EQ(configured->publicKey, keyOfBytes(32)); // the text as written

    QString brokenKey = keyOfBytes(32);
    brokenKey.insert(20, u'\n');
    const std::vector<std::pair<QString, core::JsonValue>> spoilers = {
        {Key::updateFeedURL, "http://updates.parlo.app/appcast.xml"},
        {Key::updateFeedURL, 42},
        {Key::updatePublicKey, keyOfBytes(31)},
        {Key::updatePublicKey, keyOfBytes(33)},
        {Key::updatePublicKey, brokenKey},
        {Key::updatePublicKey, keyOfBytes(32).chopped(1)}, // padding missing
        {Key::updateRequiresSignedFeed, false},
        {Key::updateRequiresSignedFeed, "true"},
        {Key::updateVerifiesBeforeExtraction, false},
        {Key::updateVerifiesBeforeExtraction, 1},
    };
    for (const auto& [key, value] : spoilers) {
        core::JsonObject info = configuredInfo();
        info.insert(key, value);
        EXPECT_FALSE(AppUpdateConfiguration::fromInfoDictionary(info)) << key.toStdString() << " " << value.describe().toStdString();
    }
    for (const QString& key : {Key::updateFeedURL, Key::updatePublicKey, Key::updateRequiresSignedFeed,
                               Key::updateVerifiesBeforeExtraction}) {
        core::JsonObject info = configuredInfo();
        info.remove(key);
        EXPECT_FALSE(AppUpdateConfiguration::fromInfoDictionary(info)) << key.toStdString();
    }
}

TEST(VersionLabel, ShowsVersionAndBuild)
{
    struct Case {
        AppBundleIdentity identity;
        const char* label;
    };
    const Case cases[] = {
        {{u"id"_s, u"1.4"_s, u"27"_s}, "バージョン 1.4（ビルド 27）"},
        {{u"id"_s, u"1.4"_s, std::nullopt}, "バージョン 1.4"},
        {{u"id"_s, std::nullopt, u"27"_s}, "バージョン 開発版（ビルド 27）"},
        {{u"id"_s, u"1.4"_s, u""_s}, "バージョン 1.4（ビルド ）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppUpdates::versionLabel(c.identity), QString::fromUtf8(c.label));
}

TEST(SupportPage, OnlyAConfiguredPublicAddress)
{
    EXPECT_EQ(supportPage({}), std::nullopt); // a build without one
    EXPECT_EQ(supportPage({{Key::supportURL, "https://parlo.app/support"}}), QUrl(u"https://parlo.app/support"_s));
    for (const char* placeholder : {"https://parlo.example/support", "https://www.example.com/help", "http://parlo.app/support",
                                    "", "support"})
        EXPECT_EQ(supportPage({{Key::supportURL, placeholder}}), std::nullopt) << placeholder;
    EXPECT_EQ(supportPage({{Key::supportURL, 7}}), std::nullopt);
}

TEST(BuildInformation, TheBuildWritesItsInformationBesideBinParlo)
{
    const QString build = QStringLiteral(PARLO_BUILD_DIRECTORY);
    EXPECT_TRUE(AppBundle::isBundleExecutable(build + u"/bin/parlo"_s));
    const auto identity = AppBundleIdentity::fromBundle(build);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->bundleID, u"local.brenlow.Parlo"_s);
    EXPECT_TRUE(identity->version && !identity->version->isEmpty());
    EXPECT_TRUE(identity->build && !identity->build->isEmpty());
}
