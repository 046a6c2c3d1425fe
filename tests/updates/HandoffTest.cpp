/*
 * Tests Handoff, the arguments a moved copy is launched with: a moved-from number and, optionally,
 * the old folder left behind with its file identity. parse reads them from a full argument list
 * and arguments writes them back. leftBehind decides which source location may be left behind.
 * ApplicationsFolderMover::trashLeftBehindIfSafe trashes such a folder only when every check on it
 * holds.
 */
#include "MoveTestSupport.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderMover.h"
#include "updates/Handoff.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ApplicationsFolderPolicy;
using LeftBehind = Handoff::LeftBehind;

namespace {

// Prefixes a program path, giving parse a full argument list with the program first.
QStringList launched(const QStringList& arguments)
{
    return QStringList{u"/home/ann/Applications/Parlo/bin/parlo"_s} + arguments;
}

} // namespace

TEST(HandoffArguments, ParseStrictly)
{
    const QString path = u"/home/ann/Downloads/Parlo"_s;
    struct Case {
        QStringList arguments;
        std::optional<Handoff> handoff;
    };
    // The moved-from number must be positive, fit in 32 bits and use plain digits with an optional
    // plus: 0, negatives, words, a leading space and 2147483648 fail, while 2147483647 and +42
    // pass. The left-behind part needs an absolute path and two unsigned 64-bit numbers joined by
    // a single colon. Either option may come first, and 18446744073709551615 is the largest number
    // accepted.
    const Case cases[] = {
        {{}, std::nullopt},
        {{u"--parlo-moved-from"_s}, std::nullopt},
        {{u"--parlo-moved-from"_s, u"0"_s}, std::nullopt},
        {{u"--parlo-moved-from"_s, u"-42"_s}, std::nullopt},
        {{u"--parlo-moved-from"_s, u"forty"_s}, std::nullopt},
        {{u"--parlo-moved-from"_s, u" 42"_s}, std::nullopt},
        {{u"--parlo-moved-from"_s, u"2147483648"_s}, std::nullopt},
        {{u"--parlo-moved-from"_s, u"2147483647"_s}, Handoff{2147483647, {}}},
        {{u"--parlo-moved-from"_s, u"+42"_s}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path, u"2049:77"_s},
         Handoff{42, LeftBehind{path, {2049, 77}}}},
        {{u"--parlo-left-behind"_s, path, u"+2049:+77"_s, u"--parlo-moved-from"_s, u"42"_s},
         Handoff{42, LeftBehind{path, {2049, 77}}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path, u"18446744073709551615:1"_s},
         Handoff{42, LeftBehind{path, {18446744073709551615ull, 1}}}},
        // A broken left-behind part drops only that part.
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, u"Downloads/Parlo"_s, u"2049:77"_s}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path, u"2049:"_s}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path, u"1:2:3"_s}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path, u"-1:2"_s}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_s, u"42"_s, u"--parlo-left-behind"_s, path, u"18446744073709551616:1"_s}, Handoff{42, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Handoff::parse(launched(c.arguments)), c.handoff) << c.arguments.join(u' ').toStdString();
}

TEST(HandoffArguments, RoundTrip)
{
    // Writing and then parsing gives back the same Handoff, with and without a left-behind part,
    // including an identity number above 32 bits.
    for (const Handoff& handoff : {Handoff{7, {}}, Handoff{31337, LeftBehind{u"/tmp/x/Parlo"_s, {66306, 1234567890123ull}}}})
        EXPECT_EQ(Handoff::parse(launched(handoff.arguments())), handoff);
    const Handoff handoff{7, LeftBehind{u"/a"_s, {1, 2}}};
    // Fixes the exact order: moved-from and its number, then the left-behind flag, path and
    // identity.
    EXPECT_EQ(handoff.arguments(),
              (QStringList{u"--parlo-moved-from"_s, u"7"_s, u"--parlo-left-behind"_s, u"/a"_s, u"1:2"_s}));
}

TEST(HandoffArguments, OnlyADisposableSourceIsLeftBehind)
{
    const Places places{u"/home/ann"_s, u"/opt"_s, u"/home/ann/Downloads"_s, u"/home/ann/Desktop"_s, {u"/tmp"_s}, {u"/media"_s}};
    // at builds a Location at a path, with a known identity unless given nullopt. Of the cases,
    // only the downloads path with a known identity yields a LeftBehind.
    const auto at = [&](const QString& path, std::optional<FileIdentity> file = FileIdentity{5, 6}) {
        return Location{path, false, std::nullopt, places, true, file};
    };
    // A translocated location with no known origin is never left behind, even at a temporary path
    // with a known identity.
    Location lost = at(u"/tmp/AppTranslocation/Parlo"_s);
    lost.isTranslocated = true;
    const QString destination = u"/home/ann/Applications/Parlo"_s;
    struct Case {
        const char* name;
        Location location;
        QString destination;
        std::optional<LeftBehind> leftBehind;
    };
    const Case cases[] = {
        {"downloads", at(u"/home/ann/Downloads/Parlo"_s), destination, LeftBehind{u"/home/ann/Downloads/Parlo"_s, {5, 6}}},
        {"a mounted volume", at(u"/media/ann/STICK/Parlo"_s), destination, std::nullopt},
        {"a folder of the user's own", at(u"/home/ann/Apps/Parlo"_s), destination, std::nullopt},
        {"identity unknown", at(u"/home/ann/Downloads/Parlo"_s, std::nullopt), destination, std::nullopt},
        {"the destination itself", at(u"/home/ann/Desktop/Parlo"_s), u"/home/ann/Desktop/Parlo/"_s, std::nullopt},
        {"translocated, origin unknown", lost, destination, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leftBehind(c.location, c.destination), c.leftBehind) << c.name;
}

// Each test starts with two written bundles: the running copy in the user's applications folder
// and an old copy in downloads.
class LeftBehindCleanUp : public testing::Test {
protected:
    void SetUp() override
    {
        test::writeBundle(runningBundle);
        test::writeBundle(oldCopy);
    }

    // Captures a path with its identity at the moment of the call; it dereferences
    // FileIdentity::of, so the path must exist then.
    LeftBehind recorded(const QString& path) const { return {path, *FileIdentity::of(path)}; }
    ApplicationsFolderMover::RunningCopy runningCopy() const
    {
        // The running copy carries the places, its own folder and its identifier. A left-behind
        // folder with another identifier, or a running copy with none, is refused.
        return {temporary.places, runningBundle, u"local.brenlow.Parlo"_s};
    }
    bool cleanUp(const LeftBehind& leftBehind, const ApplicationsFolderMover::RunningCopy& running)
    {
        return ApplicationsFolderMover::trashLeftBehindIfSafe(leftBehind, running, files);
    }

    test::TemporaryPlaces temporary;
    test::TestFileManager files{temporary.trash};
    QString runningBundle = temporary.places.userApplications() + u"/Parlo"_s;
    QString oldCopy = temporary.places.downloads + u"/Parlo"_s;
};

TEST_F(LeftBehindCleanUp, TrashesTheOldCopyWhenEveryCheckHolds)
{
    // With identity, identifier and place all matching, the old copy is gone and it is the only
    // path in the test trash.
    EXPECT_TRUE(cleanUp(recorded(oldCopy), runningCopy()));
    EXPECT_FALSE(QFile::exists(oldCopy));
    EXPECT_EQ(files.trashed, QStringList{oldCopy});
}

TEST_F(LeftBehindCleanUp, LeavesAnythingElseAlone)
{
    const QString unpacked = temporary.path(u"tmp/Parlo"_s);
    test::writeBundle(unpacked, {u"org.example.Other"_s});
    const QString userFolder = temporary.places.home + u"/Apps/Parlo"_s;
    test::writeBundle(userFolder);
    const QString onVolume = temporary.path(u"media/STICK/Parlo"_s);
    test::writeBundle(onVolume);
    // Links from the downloads folder to the user's own folder: to the folder itself, and
    // to the folder holding it.
    const QString linkInDownloads = temporary.places.downloads + u"/ParloLink"_s;
    QFile::link(userFolder, linkInDownloads);
    const QString linkedParent = temporary.places.downloads + u"/Apps"_s;
    QFile::link(temporary.places.home + u"/Apps"_s, linkedParent);

    struct Case {
        const char* name;
        std::function<LeftBehind()> leftBehind;
        ApplicationsFolderMover::RunningCopy running;
    };
    // Records the old copy's identity, then swaps a fresh folder in under the same path, so only
    // the identity check can tell them apart.
    const auto replaced = [&] {
        // Same path, another folder (made while the old one exists, so its inode differs).
        const LeftBehind before = recorded(oldCopy);
        test::writeBundle(oldCopy + u"-new"_s);
        QDir(oldCopy).removeRecursively();
        QDir().rename(oldCopy + u"-new"_s, oldCopy);
        return before;
    };
    const Case cases[] = {
        {"another folder now at the path", replaced, runningCopy()},
        {"another program's folder", [&] { return recorded(unpacked); }, runningCopy()},
        {"not in a disposable place", [&] { return recorded(userFolder); }, runningCopy()},
        {"on a mounted volume", [&] { return recorded(onVolume); }, runningCopy()},
        {"the running folder itself", [&] { return recorded(oldCopy); }, {temporary.places, oldCopy + u"/"_s, u"local.brenlow.Parlo"_s}},
        {"running without an identifier", [&] { return recorded(oldCopy); }, {temporary.places, runningBundle, std::nullopt}},
        {"a link in the path", [&] { return recorded(linkedParent + u"/Parlo"_s); }, runningCopy()},
        {"a link at the path", [&] { return recorded(linkInDownloads); }, runningCopy()},
        {"nothing at the path", [&] { return LeftBehind{temporary.places.downloads + u"/Gone"_s, {1, 2}}; }, runningCopy()},
    };
    for (const Case& c : cases) {
        // Each LeftBehind is made just before its own check, so replaced does its renaming during
        // the loop. The later cases that record oldCopy see the replacement folder.
        const LeftBehind leftBehind = c.leftBehind();
        EXPECT_FALSE(cleanUp(leftBehind, c.running)) << c.name;
    }
    // Every case was refused, nothing reached the trash, and all three bundles remain.
    EXPECT_TRUE(files.trashed.isEmpty());
    EXPECT_TRUE(QFile::exists(AppBundle::infoFilePathIn(oldCopy)));
    EXPECT_TRUE(QFile::exists(AppBundle::infoFilePathIn(userFolder)));
    EXPECT_TRUE(QFile::exists(AppBundle::infoFilePathIn(onVolume)));
}
