/*
 * Tests AppUpdates, which wraps an update framework behind mirrored properties (isConfigured,
 * canCheckForUpdates, status and two automatic switches) and a delegate the framework consults.
 * Most tests use FakeUpdateFramework, whose runCycle plays out one check and returns the error, if
 * any, that ended it. The Updates fixture starts the updates with a fully configured build info
 * and a busy flag; tests flip the flag and then call sessionStateChanged. Tests call
 * deliverNotices before reading state the framework reports after start or from another thread.
 * UpdateStatusText maps an ending error and check kind to the status line.
 */
#include "updates/AppUpdates.h"
#include "platform/fakes/FakeUpdateFramework.h"
#include "platform/updates/LinuxUpdateFramework.h"
#include "support/QtPrinters.h"
#include "updates/AppBundle.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::FakeUpdateFramework;
using platform::UpdateCheckKind;
using platform::UpdateError;
using Property = platform::Updater::Property;
using Domain = UpdateError::Domain;
namespace Key = AppBundle::InfoKey;

namespace {

// Build info with every update key set: feed address, a Base64 public key, and both signature
// flags on. The unconfigured test also pairs it with the Linux framework, where a full
// configuration still leaves updates off.
core::JsonObject configuredInfo()
{
    return {{Key::updateFeedURL, "https://updates.parlo.app/appcast.xml"},
            {Key::updatePublicKey, QString::fromLatin1(QByteArray(32, '\x01').toBase64())},
            {Key::updateRequiresSignedFeed, true},
            {Key::updateVerifiesBeforeExtraction, true}};
}

// One pass of the Qt event loop, which lets queued notices from start or from another thread reach
// AppUpdates.
void deliverNotices()
{
    QCoreApplication::processEvents();
}

const QString scheduledBusyText = u"処理中だったため、自動の更新確認を見送りました。「アップデートを確認」からいつでも確認できます。"_s;

class Updates : public testing::Test {
protected:
    // Every fixture test begins with a started updater whose initial notices have already been
    // delivered.
    void SetUp() override
    {
        updates.start();
        deliverNotices();
    }

    FakeUpdateFramework framework;
    bool busy = false;
    // updates is declared after framework and busy, so both exist when it is constructed. The
    // lambda reads busy at each call, so a test changes the session state by plain assignment.
    AppUpdates updates{configuredInfo(), framework, [this] { return busy; }};
};

} // namespace

// Both cases must leave updates off: empty info on the fake, and complete info on the Linux
// framework. checkForUpdates is called anyway, and the fake's updatersMade stays 0, so no updater
// is made without configuration.
TEST(UnconfiguredUpdates, StayOffForTheRun)
{
    FakeUpdateFramework fake;
    platform::LinuxUpdateFramework linux;
    struct Case {
        const char* name;
        core::JsonObject info;
        platform::UpdateFramework& framework;
    };
    const Case cases[] = {
        {"no configuration", {}, fake},
        {"configured build on Linux", configuredInfo(), linux},
    };
    for (const Case& c : cases) {
        AppUpdates updates(c.info, c.framework, [] { return false; });
        updates.start();
        updates.checkForUpdates();
        deliverNotices();
        EXPECT_FALSE(updates.isConfigured.get()) << c.name;
        EXPECT_FALSE(updates.canCheckForUpdates.get()) << c.name;
        EXPECT_EQ(updates.status.get(), u"このビルドは自動では更新されません。"_s) << c.name;
    }
    EXPECT_EQ(fake.updatersMade(), 0);
}

TEST_F(Updates, StartsOnceAndMirrorsTheUpdater)
{
    EXPECT_TRUE(updates.isConfigured.get());
    EXPECT_EQ(framework.updatersMade(), 1);
    EXPECT_TRUE(framework.started());
    // The updater is told not to send a system profile, and the delegate allows no profile keys.
    EXPECT_EQ(framework.sendsSystemProfile(), false);
    EXPECT_EQ(framework.activeObservations(), 3);
    EXPECT_EQ(updates.status.get(), u"更新を確認できます。"_s);
    EXPECT_TRUE(updates.canCheckForUpdates.get());
    EXPECT_EQ(framework.delegate().feedAddress(), u"https://updates.parlo.app/appcast.xml"_s);
    EXPECT_TRUE(framework.delegate().allowedSystemProfileKeys().isEmpty());

    // A second start makes no second updater.
    updates.start();
    EXPECT_EQ(framework.updatersMade(), 1);
}

TEST(StartingUpdates, AFailedStartIsReportedAndDisablesChecks)
{
    FakeUpdateFramework framework;
    // A failed start turns checks off and shows the restart line; the error's own message does not
    // reach the status.
    framework.setStartResult(core::unexpected(UpdateError{Domain::framework, 1, u"bad"_s, std::nullopt}));
    AppUpdates updates(configuredInfo(), framework, [] { return false; });
    updates.start();
    deliverNotices();
    EXPECT_EQ(updates.status.get(), u"更新機能を開始できませんでした。アプリを再起動してください。"_s);
    EXPECT_FALSE(updates.canCheckForUpdates.get());
}

TEST_F(Updates, ABusySessionRefusesChecksAndUpdates)
{
    busy = true;
    // sessionStateChanged makes AppUpdates reread the busy flag and update canCheckForUpdates from
    // it.
    updates.sessionStateChanged();
    EXPECT_FALSE(updates.canCheckForUpdates.get());

    updates.checkForUpdates();
    EXPECT_EQ(framework.userChecks(), 0);

    // While busy, the delegate refuses a scheduled cycle with the program's own error domain and
    // code 1. The status then shows the scheduled busy text rather than the refusal's message,
    // which is meant for the framework.
    const auto refusal = framework.runCycle(UpdateCheckKind::scheduled);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->domain, Domain::parlo);
    EXPECT_EQ(refusal->code, 1);
    EXPECT_EQ(refusal->message, u"音声入力・翻訳の完了後に更新できます。"_s);
    EXPECT_EQ(updates.status.get(), scheduledBusyText);

    // While busy, the delegate also refuses to proceed with a found update and to relaunch; once
    // idle, relaunching is allowed again.
    EXPECT_FALSE(framework.delegate().mayProceedWithUpdate({u"2.0"_s, u"https://updates.parlo.app/Parlo-2.0.tar"_s}));
    EXPECT_FALSE(framework.delegate().mayRelaunchAfterUpdate());

    busy = false;
    updates.sessionStateChanged();
    EXPECT_TRUE(updates.canCheckForUpdates.get());
    EXPECT_TRUE(framework.delegate().mayRelaunchAfterUpdate());
}

TEST_F(Updates, AUserCheckReportsHowItEnded)
{
    // A user check shows a checking line until the cycle ends; an ending with no error gives the
    // finished line.
    updates.checkForUpdates();
    EXPECT_EQ(framework.userChecks(), 1);
    EXPECT_EQ(updates.status.get(), u"更新を確認しています…"_s);
    framework.runCycle(UpdateCheckKind::userInitiated);
    EXPECT_EQ(updates.status.get(), u"更新の確認が終わりました。"_s);

    // A scheduled check that finds nothing leaves the line alone.
    framework.runCycle(UpdateCheckKind::scheduled);
    EXPECT_EQ(updates.status.get(), u"更新の確認が終わりました。"_s);

    updates.checkForUpdates();
    // noUpdateFound ending a user check is reported as up to date, not as a failure.
    framework.runCycle(UpdateCheckKind::userInitiated, std::nullopt,
                       UpdateError{Domain::framework, platform::noUpdateFound, {}, std::nullopt});
    EXPECT_EQ(updates.status.get(), u"最新版を利用しています。"_s);
}

TEST_F(Updates, AFoundUpdateMustComeFromASafeAddress)
{
    // Only an https address without a query is accepted. No address, plain http, or a query string
    // each end the cycle with code 2 and the generic user-check failure line.
    const std::pair<std::optional<QString>, bool> cases[] = {
        {u"https://updates.parlo.app/Parlo-2.0.tar.xz"_s, true},
        {std::nullopt, false},
        {u"http://updates.parlo.app/Parlo-2.0.tar.xz"_s, false},
        {u"https://updates.parlo.app/Parlo-2.0.tar.xz?token=1"_s, false},
    };
    for (const auto& [address, accepted] : cases) {
        const auto ending = framework.runCycle(UpdateCheckKind::userInitiated, platform::FoundUpdate{u"2.0"_s, address});
        EXPECT_EQ(!ending.has_value(), accepted) << address.value_or(u"(none)"_s).toStdString();
        if (ending) {
            EXPECT_EQ(ending->code, 2);
            EXPECT_EQ(ending->message, u"更新ファイルの配信先を確認できませんでした。"_s);
            EXPECT_EQ(updates.status.get(), u"更新を完了できませんでした。更新画面の案内をご確認ください。"_s);
        }
    }
}

TEST_F(Updates, ARelaunchWaitsUntilTheSessionIsIdle)
{
    busy = true;
    // requestRelaunch returns true when it postpones because the session is busy. The installation
    // then runs on the first sessionStateChanged that finds the session idle, and only once; later
    // calls install nothing more.
    EXPECT_TRUE(framework.requestRelaunch());
    EXPECT_EQ(updates.status.get(), u"処理の完了後に更新をインストールします。"_s);
    updates.sessionStateChanged();
    EXPECT_EQ(framework.installs(), 0);

    busy = false;
    updates.sessionStateChanged();
    EXPECT_EQ(framework.installs(), 1);
    updates.sessionStateChanged();
    EXPECT_EQ(framework.installs(), 1);

    // Idle at once: no postponing.
    EXPECT_FALSE(framework.requestRelaunch());
    EXPECT_EQ(framework.installs(), 2);
}

TEST_F(Updates, AnAbortDropsTheWaitingInstallation)
{
    busy = true;
    framework.requestRelaunch();
    // An abort while an installation waits drops it, so becoming idle afterwards installs nothing.
    framework.delegate().updateAborted({Domain::framework, platform::downloadFailed, {}, std::nullopt});
    busy = false;
    updates.sessionStateChanged();
    EXPECT_EQ(framework.installs(), 0);
}

TEST_F(Updates, InstallationOnQuitIsLeftToTheQuit)
{
    bool installedNow = false;
    // willInstallOnQuit answers false and never calls the install callback; only the status line
    // changes.
    EXPECT_FALSE(framework.delegate().willInstallOnQuit([&] { installedNow = true; }));
    EXPECT_EQ(updates.status.get(), u"次回アプリを終了するときに更新します。"_s);
    EXPECT_FALSE(installedNow);
}

TEST_F(Updates, SwitchesReachTheUpdaterButItsOwnChangesDoNotEchoBack)
{
    // Each set on a switch is written through to the framework in order, so switching downloads on
    // and back off gives two writes.
    updates.automaticallyChecksForUpdates.set(true);
    updates.automaticallyDownloadsUpdates.set(true);
    updates.automaticallyDownloadsUpdates.set(false);
    using Write = FakeUpdateFramework::SwitchWrite;
    EXPECT_EQ(framework.switchWrites(), (std::vector<Write>{{Property::automaticallyChecksForUpdates, true},
                                                            {Property::automaticallyDownloadsUpdates, true},
                                                            {Property::automaticallyDownloadsUpdates, false}}));

    // Changes made in the framework's own window, noticed on another thread.
    std::thread([this] {
        framework.setAutomaticallyChecksForUpdates(false);
        framework.setAutomaticallyDownloadsUpdates(true);
        framework.setCanCheckForUpdates(false);
    }).join();
    // The values set on the other thread reach the mirrored properties only after the event loop
    // runs. switchWrites stays at 3, so mirroring a change from the framework does not write it
    // back.
    deliverNotices();
    EXPECT_FALSE(updates.automaticallyChecksForUpdates.get());
    EXPECT_TRUE(updates.automaticallyDownloadsUpdates.get());
    EXPECT_FALSE(updates.canCheckForUpdates.get());
    EXPECT_EQ(framework.switchWrites().size(), 3u);
}

// Each case gives the expected line for a user-initiated and a scheduled check. Postponed,
// cancelled and no-update endings read the same for both. The network domain, an error wrapping a
// network error, and the feed and download framework codes share the network lines, while any
// other error falls to the generic lines. The busy error gives a retry hint to users and the
// skipped-check text to scheduled checks.
TEST(UpdateStatusLine, FollowsTheStatusTable)
{
    using namespace platform;
    const auto framework = [](int code) { return UpdateError{Domain::framework, code, {}, std::nullopt}; };
    // wrapped has domain other but an underlying network domain, and still counts as a network
    // failure.
    const UpdateError wrapped{Domain::other, 7, {}, Domain::network};
    const UpdateError network{Domain::network, -1009, {}, std::nullopt};
    const UpdateError other{Domain::other, 3, {}, std::nullopt};
    const QString userNetwork = u"更新情報を取得できませんでした。インターネット接続を確認して、しばらくしてからお試しください。"_s;
    const QString scheduledNetwork = u"自動の更新確認で、更新情報を取得できませんでした。次の確認で改めて確かめます。"_s;
    const QString userOther = u"更新を完了できませんでした。更新画面の案内をご確認ください。"_s;
    const QString scheduledOther = u"自動の更新確認を完了できませんでした。「アップデートを確認」からもう一度お試しください。"_s;
    struct Case {
        UpdateError error;
        QString user;
        QString scheduled;
    };
    const Case cases[] = {
        {framework(installationPostponed), u"更新のインストールを後回しにしました。"_s, u"更新のインストールを後回しにしました。"_s},
        {framework(installationCancelled), u"更新のインストールを取り消しました。"_s, u"更新のインストールを取り消しました。"_s},
        {framework(noUpdateFound), u"最新版を利用しています。"_s, u"最新版を利用しています。"_s},
        {UpdateStatusText::busyError(), u"音声入力・翻訳の完了後に、もう一度「アップデートを確認」を押してください。"_s, scheduledBusyText},
        {network, userNetwork, scheduledNetwork},
        {wrapped, userNetwork, scheduledNetwork},
        {framework(feedUnreadable), userNetwork, scheduledNetwork},
        {framework(feedFailed), userNetwork, scheduledNetwork},
        {framework(feedResumeFailed), userNetwork, scheduledNetwork},
        {framework(downloadFailed), userNetwork, scheduledNetwork},
        {framework(1003), userOther, scheduledOther},
        {UpdateStatusText::downloadAddressError(), userOther, scheduledOther},
        {other, userOther, scheduledOther},
    };
    for (const Case& c : cases) {
        // The third argument is x for every case, and none of the expected lines contain it.
        EXPECT_EQ(UpdateStatusText::after(c.error, UpdateCheckKind::userInitiated, u"x"_s), c.user) << c.error.code;
        EXPECT_EQ(UpdateStatusText::after(c.error, UpdateCheckKind::scheduled, u"x"_s), c.scheduled) << c.error.code;
    }
}
