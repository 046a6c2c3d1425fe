/*
 * Tests how a move is planned. It compares two bundle identities by build and then by version,
 * formats a version for alerts and as a stored key, and picks a Plan. The Plan comes from the
 * running location, its identity, whether the system folder is writable and the copies already
 * installed. The planning cases are plain values built by the helpers below. The Inspect fixture
 * writes real bundles under a temporary root and uses the test file manager and a fake process
 * list, so writability and running state can be set per case.
 */
#include "MoveTestSupport.h"
#include "platform/fakes/FakeRunningApplications.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderPlan.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ApplicationsFolderPolicy;
using PlanKind = Plan::Kind;

namespace {

// The identifier in writeBundle's default contents. A copy with any other identifier is not
// treated as the program's own, as the other-program cases show.
const QString parloID = u"local.brenlow.Parlo"_s;

// Fields go in the order identifier, version, build, and the identifier defaults to the program's
// own.
AppBundleIdentity identity(std::optional<QString> version, std::optional<QString> build, std::optional<QString> id = parloID)
{
    return {std::move(id), std::move(version), std::move(build)};
}

// Fixed places with a single removable-media root. The planning cases only need the system folder
// and home, from which home/Applications follows.
Places places()
{
    return {u"/home/ann"_s, u"/opt"_s, u"/home/ann/Downloads"_s, u"/home/ann/Desktop"_s, {u"/tmp"_s}, {u"/media"_s}};
}

// A bundle in Downloads, not translocated, with a fixed file identity: the starting location of
// most planning cases.
Location inDownloads()
{
    return {u"/home/ann/Downloads/Parlo"_s, false, std::nullopt, places(), true, FileIdentity{1, 2}};
}

const QString systemCopy = u"/opt/Parlo"_s;
const QString userCopy = u"/home/ann/Applications/Parlo"_s;

// An installed copy holding the given identity. replaceable says whether this user may replace it,
// and running whether a process other than the current one runs from it.
Installed ours(const QString& path, AppBundleIdentity id, bool replaceable = true, bool running = false)
{
    return {path, Existing::app(std::move(id), running), replaceable};
}

// Marked replaceable, so the cases show that being unreadable alone is enough to refuse.
Installed unreadable(const QString& path)
{
    return {path, Existing::unreadable(), true};
}

} // namespace

TEST(Versions, BuildsDecideWhenBothAreWholeNumbersElseVersionsDo)
{
    struct Case {
        AppBundleIdentity candidate;
        AppBundleIdentity reference;
        bool newer;
    };
    // Builds decide only when both parse as whole numbers that fit in 64 bits. A leading plus
    // still parses, since +6 beats 5. An empty build falls back to versions, which are compared
    // part by part as numbers, so 1.10 beats 1.9. A missing version on either side is never newer,
    // and neither is an equal identity.
    const Case cases[] = {
        {identity(u"1.0"_s, u"27"_s), identity(u"1.0"_s, u"3"_s), true},
        {identity(u"1.0"_s, u"3"_s), identity(u"1.0"_s, u"27"_s), false},
        {identity(u"9.0"_s, u"3"_s), identity(u"1.0"_s, u"27"_s), false}, // builds win over versions
        {identity(u"1.4"_s, u"27a"_s), identity(u"1.5"_s, u"3"_s), false}, // not numeric: versions
        {identity(u"1.6"_s, u"27a"_s), identity(u"1.5"_s, u"3"_s), true},
        {identity(u"1.10"_s, u"5"_s), identity(u"1.9"_s, u"5"_s), true}, // equal builds: versions
        {identity(u"1.9"_s, u"5"_s), identity(u"1.10"_s, u"5"_s), false},
        {identity(u"2.0"_s, u"+6"_s), identity(u"2.0"_s, u"5"_s), true},
        {identity(u"2.0"_s, u""_s), identity(u"1.0"_s, u"5"_s), true},
        {identity(u"1.4"_s, u"99999999999999999999"_s), identity(u"1.5"_s, u"1"_s), false}, // beyond 64 bits
        {identity(std::nullopt, u"x"_s), identity(u"1.0"_s, u"y"_s), false},
        {identity(u"2.0"_s, std::nullopt), identity(std::nullopt, std::nullopt), false},
        {identity(u"1.4"_s, u"27"_s), identity(u"1.4"_s, u"27"_s), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewer(c.candidate, c.reference), c.newer)
            << c.candidate.versionKey().toStdString() << " vs " << c.reference.versionKey().toStdString();
}

TEST(Versions, TextAndKey)
{
    EXPECT_EQ(identity(u"1.4"_s, u"27"_s).versionText(), u"バージョン 1.4（ビルド 27）"_s);
    EXPECT_EQ(identity(u"1.4"_s, std::nullopt).versionText(), u"バージョン 1.4"_s);
    // A missing version is written as unknown in the text, while the key puts ? in place of any
    // missing part, as in ?-27.
    EXPECT_EQ(identity(std::nullopt, std::nullopt).versionText(), u"バージョン 不明"_s);
    // The key joins version and build with a hyphen; the mover tests expect this key as the stored
    // deferred version.
    EXPECT_EQ(identity(u"1.4"_s, u"27"_s).versionKey(), u"1.4-27"_s);
    EXPECT_EQ(identity(std::nullopt, u"27"_s).versionKey(), u"?-27"_s);
    EXPECT_EQ(identity(u"1.4"_s, std::nullopt).versionKey(), u"1.4-?"_s);
}

TEST(MovePlan, DecidesEveryCase)
{
    const AppBundleIdentity running = identity(u"1.4"_s, u"27"_s);
    const AppBundleIdentity older = identity(u"1.3"_s, u"20"_s);
    const AppBundleIdentity newer = identity(u"1.5"_s, u"30"_s);
    const AppBundleIdentity newest = identity(u"1.6"_s, u"31"_s);
    Location translocatedFromOpt = inDownloads();
    translocatedFromOpt.isTranslocated = true;
    // The ./ segment checks that the original is normalised before it is compared with the
    // installed path.
    translocatedFromOpt.originalPath = u"/opt/./Parlo"_s;

    struct Case {
        const char* name;
        Location location;
        bool canWriteSystem;
        std::vector<Installed> installed;
        Plan plan;
    };
    // The cases fix the precedence. A copy translocated from its destination gives sameLocation,
    // and a running installed copy refuses even when another copy is newer. An identical copy is
    // opened. Otherwise the newest newer copy is opened, and on a tie the system folder wins.
    // Older copies are replaced after confirming: the first replaceable one is chosen, and if none
    // is replaceable the move is refused.
    const Case cases[] = {
        {"nothing installed", inDownloads(), true, {}, {PlanKind::copy, systemCopy, {}}},
        {"system folder not writable", inDownloads(), false, {}, {PlanKind::copy, userCopy, {}}},
        {"older copy", inDownloads(), true, {ours(systemCopy, older)}, {PlanKind::replaceAfterConfirming, systemCopy, older}},
        {"identical copy", inDownloads(), false, {ours(userCopy, running)}, {PlanKind::openExisting, userCopy, {}}},
        {"newer copy", inDownloads(), true, {ours(userCopy, newer)}, {PlanKind::openNewer, userCopy, newer}},
        {"translocated from an applications folder", translocatedFromOpt, true, {ours(systemCopy, older, true, true)},
         {PlanKind::sameLocation, systemCopy, {}}},
        {"running copy beats a newer one", inDownloads(), true,
         {ours(systemCopy, older, true, true), ours(userCopy, newest)}, {PlanKind::refuseRunning, systemCopy, {}}},
        {"the newer of two newer copies", inDownloads(), true, {ours(systemCopy, newer), ours(userCopy, newest)},
         {PlanKind::openNewer, userCopy, newest}},
        {"equally new: system folder first", inDownloads(), true, {ours(systemCopy, newer), ours(userCopy, newer)},
         {PlanKind::openNewer, systemCopy, newer}},
        {"older copies, first replaceable one", inDownloads(), true,
         {ours(systemCopy, older, false), ours(userCopy, older, true)}, {PlanKind::replaceAfterConfirming, userCopy, older}},
        {"older copies, none replaceable", inDownloads(), false,
         {ours(systemCopy, older, false), ours(userCopy, older, false)}, {PlanKind::refuseNotReplaceable, systemCopy, older}},
        {"unreadable copy at the destination", inDownloads(), true, {unreadable(systemCopy)},
         {PlanKind::refuseOtherApp, systemCopy, {}}},
        {"another program at the destination", inDownloads(), false,
         {ours(userCopy, identity(u"1.0"_s, u"1"_s, u"org.example.Parlo"_s))}, {PlanKind::refuseOtherApp, userCopy, {}}},
        {"another program elsewhere", inDownloads(), true, {unreadable(userCopy)}, {PlanKind::copy, systemCopy, {}}},
    };
    // An unreadable or foreign folder at the chosen destination refuses, but one in the other
    // folder is ignored. With nothing in the way, the copy goes to the system folder when it is
    // writable and to home/Applications otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(plan(c.location, running, c.canWriteSystem, c.installed), c.plan) << c.name;

    // Without an identifier of its own, nothing installed counts as ours.
    EXPECT_EQ(plan(inDownloads(), identity(u"1.4"_s, u"27"_s, std::nullopt), true, {ours(systemCopy, running)}),
              (Plan{PlanKind::refuseOtherApp, systemCopy, {}}));
}

// install writes a default or given bundle at the install path inside a folder and returns that
// path. The fake process list reports 100 as the current process.
class Inspect : public testing::Test {
protected:
    QString install(const QString& folder, const test::BundleContents& contents = {})
    {
        const QString path = installPathIn(folder);
        test::writeBundle(path, contents);
        return path;
    }

    test::TemporaryPlaces temporary;
    // Trashed items go to the temporary trash folder, and writability can be overridden per folder
    // through files.writable.
    test::TestFileManager files{temporary.trash};
    platform::FakeRunningApplications running{100};
};

TEST_F(Inspect, ReadsWhatIsInstalledInBothFolders)
{
    // With neither folder holding a copy, the result is empty instead of listing absent paths.
    EXPECT_TRUE(installedCopies(temporary.places, files, running).empty());

    const QString system = install(temporary.places.systemApplications);
    const QString user = install(temporary.places.userApplications(), {parloID, u"1.5"_s, u"30"_s, "#!/bin/sh\n"});
    // Only the file manager sees the system folder as read-only, so its copy is still read but
    // reported as not replaceable.
    files.writable[temporary.places.systemApplications] = false;
    // Processes are matched against the canonical path of each copy's executable.
    running.add(200, QDir(user).canonicalPath() + u"/bin/parlo"_s);
    running.add(100, QDir(system).canonicalPath() + u"/bin/parlo"_s); // this process itself

    // A copy counts as running only when a process other than the current one runs from it.
    // Process 100 runs the system copy, yet that copy is not running.
    const std::vector<Installed> expected{
        {system, Existing::app(identity(u"1.4"_s, u"27"_s), false), false},
        {user, Existing::app(identity(u"1.5"_s, u"30"_s), true), true},
    };
    EXPECT_EQ(installedCopies(temporary.places, files, running), expected);
}

TEST_F(Inspect, OnlySelfContainedFoldersWithInformationCountAsPrograms)
{
    const QString folder = temporary.places.systemApplications;
    const QString path = installPathIn(folder);
    // Each spoiler breaks one rule of a self-contained bundle after a clean install. Each one must
    // leave the folder found but unreadable, so it stays in the way without being taken for the
    // program.
    const std::vector<std::pair<const char*, std::function<void()>>> spoilers = {
        {"no information file", [&] { QFile::remove(AppBundle::infoFilePathIn(path)); }},
        {"information not an object", [&] { test::writeFile(AppBundle::infoFilePathIn(path), "[]"); }},
        {"program not executable", [&] { QFile::setPermissions(AppBundle::executablePathIn(path), QFile::ReadOwner); }},
        {"program is a link", [&] {
             QFile::remove(AppBundle::executablePathIn(path));
             QFile::link(u"../share/parlo/words.txt"_s, AppBundle::executablePathIn(path));
         }},
        {"a link out of the folder", [&] { QFile::link(u"../../../home"_s, path + u"/share/home"_s); }},
        {"an absolute link out of the folder", [&] { QFile::link(u"/etc/passwd"_s, path + u"/passwd"_s); }},
        {"a link that leaves through another link", [&] {
             QFile::link(u".."_s, path + u"/share/up"_s); // the folder itself: fine
             QFile::link(u"up/../../elsewhere"_s, path + u"/share/away"_s); // inside only by its text
         }},
    };
    for (const auto& [name, spoil] : spoilers) {
        // Reinstalling from scratch each round keeps one spoiler from affecting the next.
        QDir(path).removeRecursively();
        install(folder);
        spoil();
        const auto found = inspect(folder, files, running);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->existing, Existing::unreadable()) << name;
    }

    // The folder itself a link to a real copy elsewhere.
    QDir(path).removeRecursively();
    install(temporary.path(u"elsewhere"_s));
    // A link standing in for the whole folder is unreadable even though its target is a valid
    // copy.
    QFile::link(installPathIn(temporary.path(u"elsewhere"_s)), path);
    ASSERT_TRUE(inspect(folder, files, running));
    EXPECT_EQ(inspect(folder, files, running)->existing, Existing::unreadable());

    // A dangling link is still something in the way.
    QFile::remove(path);
    QFile::link(temporary.path(u"gone"_s), path);
    EXPECT_TRUE(inspect(folder, files, running));
}
