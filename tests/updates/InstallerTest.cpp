/*
 * Tests ApplicationsFolderInstaller::install, which copies a bundle into a staging folder beside
 * the target and checks the copy against a BundleManifest taken from the source. It then moves the
 * copy into place, sending an old copy to the trash when replacing is allowed. TestFileManager
 * records trashed paths, can fail named operations, and runs afterCopy on the staged copy, so
 * tests can tamper with it between copy and check. Every outcome must leave no staging folder
 * behind. The last test uses the real BundleFileManager with a freedesktop trash under a temporary
 * home.
 */
#include "MoveTestSupport.h"
#include "updates/AppBundle.h"
#include "updates/AppBundleIdentity.h"
#include "updates/ApplicationsFolderInstaller.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ApplicationsFolderInstaller;
using Operation = test::TestFileManager::Operation;

namespace {

class Installer : public testing::Test {
protected:
    void SetUp() override
    {
        // The source bundle is version 1.4, build 27, with a shell script as its executable.
        // ownRequirement reads the manifest every installed copy must match.
        test::writeBundle(source, {u"local.brenlow.Parlo"_s, u"1.4"_s, u"27"_s, "#!/bin/sh\necho new\n"});
        requirement = ownRequirement(source);
        ASSERT_TRUE(requirement);
    }

    core::Expected<QString, Failure> installTo(const QString& target, bool replacing)
    {
        return install(source, target, replacing, requirement, files);
    }

    void expectNoStaging() const
    {
        // Lists any staging folders left in the applications folder so a failure names them.
        EXPECT_TRUE(test::stagingFolders(folder).isEmpty()) << test::stagingFolders(folder).join(u' ').toStdString();
    }

    test::TemporaryPlaces temporary;
    test::TestFileManager files{temporary.trash};
    QString source = temporary.places.downloads + u"/Parlo"_s;
    QString folder = temporary.places.userApplications();
    QString destination = folder + u"/Parlo"_s;
    std::optional<BundleManifest> requirement;
};

} // namespace

TEST_F(Installer, CopiesThroughAStagingFolderAndChecksTheCopy)
{
    QString staged;
    // afterCopy receives the staged copy's path; the folder holding it is the staging folder.
    files.afterCopy = [&](const QString& copy) { staged = copy; };
    const auto installed = installTo(destination, false);
    ASSERT_TRUE(installed) << installed.error().message().toStdString();
    EXPECT_EQ(*installed, destination);
    EXPECT_EQ(BundleManifest::of(destination).value(), *requirement);
    // The link inside the bundle stays a link, and the executable keeps its executable permission.
    EXPECT_TRUE(QFileInfo(destination + u"/share/words"_s).isSymLink());
    EXPECT_TRUE(QFileInfo(AppBundle::executablePathIn(destination)).isExecutable());
    const QString stagingName = QFileInfo(QFileInfo(staged).path()).fileName();
    // The staging folder has a dot-prefixed fixed name followed by an uppercase UUID and sits
    // directly in the target's folder.
    EXPECT_TRUE(QRegularExpression(u"^\\.parlo-move-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(stagingName)
                    .hasMatch())
        << stagingName.toStdString();
    EXPECT_EQ(QFileInfo(QFileInfo(staged).path()).path(), folder);
    expectNoStaging();
}

TEST_F(Installer, RefusesACopyThatDiffersFromTheRunningFolder)
{
    // Each tampering is applied to the staged copy before the check. Each must end as a signature
    // failure, with no destination and no staging left.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> tamperings = {
        {"content changed", [](const QString& copy) { test::writeFile(copy + u"/share/parlo/words.txt"_s, "パルロ!\n"); }},
        {"mode changed", [](const QString& copy) { QFile::setPermissions(AppBundle::executablePathIn(copy), QFile::ReadOwner | QFile::WriteOwner); }},
        {"file removed", [](const QString& copy) { QFile::remove(copy + u"/share/parlo/words.txt"_s); }},
        {"file added", [](const QString& copy) { test::writeFile(copy + u"/bin/helper"_s, "x"); }},
        {"link retargeted", [](const QString& copy) {
             QFile::remove(copy + u"/share/words"_s);
             // Pointing the same link name elsewhere still counts as a change.
             QFile::link(u"/etc/passwd"_s, copy + u"/share/words"_s);
         }},
        {"file replaced by a link", [](const QString& copy) {
             QFile::remove(copy + u"/share/parlo/words.txt"_s);
             QFile::link(u"../../parlo-info.json"_s, copy + u"/share/parlo/words.txt"_s);
         }},
    };
    for (const auto& [name, tamper] : tamperings) {
        files.afterCopy = tamper;
        const auto installed = installTo(destination, false);
        ASSERT_FALSE(installed) << name;
        EXPECT_EQ(installed.error(), (Failure{Failure::Kind::signature, {}})) << name;
        EXPECT_FALSE(QFileInfo::exists(destination)) << name;
        expectNoStaging();
    }

    files.afterCopy = {};
    // Without a requirement the copy cannot be checked, so install refuses with a signature
    // failure.
    EXPECT_EQ(install(source, destination, false, std::nullopt, files).error().kind, Failure::Kind::signature);
    EXPECT_FALSE(QFileInfo::exists(destination));
}

TEST_F(Installer, NeverReplacesWithoutBeingAskedTo)
{
    // An existing 1.3 bundle with replacing not allowed gives the occupied failure and stays at
    // 1.3.
    test::writeBundle(destination, {u"local.brenlow.Parlo"_s, u"1.3"_s, u"20"_s});
    const auto occupied = installTo(destination, false);
    EXPECT_EQ(occupied.error(), (Failure{Failure::Kind::replace, occupiedText}));
    EXPECT_EQ(AppBundleIdentity::fromBundle(destination)->version, u"1.3"_s);
    expectNoStaging();

    // A dangling link counts as occupied too.
    QDir(destination).removeRecursively();
    // A link to a missing path still occupies the destination; it is refused and left as a link.
    QFile::link(temporary.path(u"gone"_s), destination);
    EXPECT_EQ(installTo(destination, false).error(), (Failure{Failure::Kind::replace, occupiedText}));
    EXPECT_TRUE(QFileInfo(destination).isSymLink());
}

TEST_F(Installer, ReplacesTheOldCopyThroughTheTrash)
{
    test::writeBundle(destination, {u"local.brenlow.Parlo"_s, u"1.3"_s, u"20"_s});
    // Replacing puts 1.4 in place and trashes the 1.3 copy, which the test trash stores under a 0-
    // prefix as its first item.
    ASSERT_TRUE(installTo(destination, true));
    EXPECT_EQ(AppBundleIdentity::fromBundle(destination)->version, u"1.4"_s);
    EXPECT_EQ(files.trashed, QStringList{destination});
    EXPECT_EQ(AppBundleIdentity::fromBundle(temporary.trash + u"/0-Parlo"_s)->version, u"1.3"_s);
    expectNoStaging();
}

TEST_F(Installer, KeepsOrRestoresTheOldCopyWhenReplacingFails)
{
    test::writeBundle(destination, {u"local.brenlow.Parlo"_s, u"1.3"_s, u"20"_s});

    // If trashing the old copy fails, the new copy is not moved in and 1.3 stays.
    files.failing = {Operation::moveToTrash};
    EXPECT_EQ(installTo(destination, true).error(), (Failure{Failure::Kind::replace, u"trash refused"_s}));
    EXPECT_EQ(AppBundleIdentity::fromBundle(destination)->version, u"1.3"_s);
    expectNoStaging();

    // If the move into place fails, the trashed old copy is restored, leaving 1.3 in place and the
    // trash empty.
    files.failing = {Operation::move};
    EXPECT_EQ(installTo(destination, true).error(), (Failure{Failure::Kind::replace, u"move refused"_s}));
    EXPECT_EQ(AppBundleIdentity::fromBundle(destination)->version, u"1.3"_s);
    EXPECT_TRUE(QDir(temporary.trash).isEmpty());
    expectNoStaging();
}

TEST_F(Installer, CopyFailuresLeaveNothingBehind)
{
    files.failing = {Operation::copyTree};
    // A failed copy carries the file manager's text in a copy failure and leaves no destination.
    EXPECT_EQ(installTo(destination, false).error(), (Failure{Failure::Kind::copy, u"copy refused"_s}));
    expectNoStaging();
    EXPECT_FALSE(QFileInfo::exists(destination));

    files.failing = {Operation::createFolder};
    EXPECT_EQ(installTo(destination, false).error().kind, Failure::Kind::copy);

    // A folder that cannot be made: its parent is a file.
    files.failing = {};
    test::writeFile(temporary.path(u"file"_s), "x");
    // With a plain file where a parent folder should be, real folder creation fails, and the copy
    // failure carries non-empty text.
    const auto blocked = installTo(temporary.path(u"file/Applications/Parlo"_s), false);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind, Failure::Kind::copy);
    EXPECT_FALSE(blocked.error().text.isEmpty());
}

TEST(InstallerFailure, Messages)
{
    // message wraps the text in a fixed line for copy and replace; the signature failure, given no
    // text, has its own line.
    EXPECT_EQ((Failure{Failure::Kind::copy, u"No space"_s}.message()), u"コピーできませんでした（No space）。"_s);
    EXPECT_EQ((Failure{Failure::Kind::replace, occupiedText}.message()),
              u"アプリケーションフォルダの Parlo を置き換えられませんでした（移動先に同じ名前の項目があります。）。"_s);
    EXPECT_EQ((Failure{Failure::Kind::signature, {}}.message()), u"コピーしたアプリの署名を確認できなかったため、移動をやめました。"_s);
}

TEST(SystemTrash, TrashesAndRestoresThroughTheUsersTrash)
{
    // The freedesktop trash of a temporary home.
    test::TemporaryPlaces temporary;
    // HOME and XDG_DATA_HOME point at the temporary home so the trash used is under it; at the end
    // both are restored, and XDG_DATA_HOME is unset again if it had no value before.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", temporary.places.home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (temporary.places.home + u"/.local/share"_s).toLocal8Bit());
    QDir().mkpath(temporary.places.home + u"/.local/share"_s);

    BundleFileManager files;
    const QString item = temporary.places.downloads + u"/Parlo"_s;
    test::writeBundle(item);
    // moveToTrash returns the item's new path under Trash/files and writes an entry under
    // Trash/info.
    const auto trashed = files.moveToTrash(item);
    const QString trashFolder = temporary.places.home + u"/.local/share/Trash"_s;
    ASSERT_TRUE(trashed) << trashed.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(item));
    EXPECT_TRUE(trashed->startsWith(trashFolder + u"/files/"_s)) << trashed->toStdString();
    EXPECT_FALSE(QDir(trashFolder + u"/info"_s).isEmpty());

    // restoreFromTrash moves the folder back to its old path and removes its info entry.
    files.restoreFromTrash(*trashed, item);
    EXPECT_TRUE(QFileInfo::exists(AppBundle::infoFilePathIn(item)));
    EXPECT_TRUE(QDir(trashFolder + u"/info"_s).isEmpty());

    qputenv("HOME", oldHome);
    qputenv("XDG_DATA_HOME", oldData);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
}
