#include "MoveTestSupport.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderMover.h"
#include "updates/Handoff.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::ApplicationsFolderPolicy;
using LeftBehind = Handoff::LeftBehind;

namespace {

QStringList launched(const QStringList& arguments)
{
    return QStringList{u"/home/ann/Applications/Parlo/bin/parlo"_qs} + arguments;
}

} // namespace

TEST(HandoffArguments, ParseStrictly)
{
    const QString path = u"/home/ann/Downloads/Parlo"_qs;
    struct Case {
        QStringList arguments;
        std::optional<Handoff> handoff;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{u"--parlo-moved-from"_qs}, std::nullopt},
        {{u"--parlo-moved-from"_qs, u"0"_qs}, std::nullopt},
        {{u"--parlo-moved-from"_qs, u"-42"_qs}, std::nullopt},
        {{u"--parlo-moved-from"_qs, u"forty"_qs}, std::nullopt},
        {{u"--parlo-moved-from"_qs, u" 42"_qs}, std::nullopt},
        {{u"--parlo-moved-from"_qs, u"2147483648"_qs}, std::nullopt},
        {{u"--parlo-moved-from"_qs, u"2147483647"_qs}, Handoff{2147483647, {}}},
        {{u"--parlo-moved-from"_qs, u"+42"_qs}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path, u"2049:77"_qs},
         Handoff{42, LeftBehind{path, {2049, 77}}}},
        {{u"--parlo-left-behind"_qs, path, u"+2049:+77"_qs, u"--parlo-moved-from"_qs, u"42"_qs},
         Handoff{42, LeftBehind{path, {2049, 77}}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path, u"18446744073709551615:1"_qs},
         Handoff{42, LeftBehind{path, {18446744073709551615ull, 1}}}},
        // A broken left-behind part drops only that part.
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, u"Downloads/Parlo"_qs, u"2049:77"_qs}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path, u"2049:"_qs}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path, u"1:2:3"_qs}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path, u"-1:2"_qs}, Handoff{42, {}}},
        {{u"--parlo-moved-from"_qs, u"42"_qs, u"--parlo-left-behind"_qs, path, u"18446744073709551616:1"_qs}, Handoff{42, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Handoff::parse(launched(c.arguments)), c.handoff) << c.arguments.join(u' ').toStdString();
}

TEST(HandoffArguments, RoundTrip)
{
    for (const Handoff& handoff : {Handoff{7, {}}, Handoff{31337, LeftBehind{u"/tmp/x/Parlo"_qs, {66306, 1234567890123ull}}}})
        EXPECT_EQ(Handoff::parse(launched(handoff.arguments())), handoff);
    const Handoff handoff{7, LeftBehind{u"/a"_qs, {1, 2}}};
    EXPECT_EQ(handoff.arguments(),
              (QStringList{u"--parlo-moved-from"_qs, u"7"_qs, u"--parlo-left-behind"_qs, u"/a"_qs, u"1:2"_qs}));
}

TEST(HandoffArguments, OnlyADisposableSourceIsLeftBehind)
{
    const Places places{u"/home/ann"_qs, u"/opt"_qs, u"/home/ann/Downloads"_qs, u"/home/ann/Desktop"_qs, {u"/tmp"_qs}, {u"/media"_qs}};
    const auto at = [&](const QString& path, std::optional<FileIdentity> file = FileIdentity{5, 6}) {
        return Location{path, false, std::nullopt, places, true, file};
    };
    Location lost = at(u"/tmp/AppTranslocation/Parlo"_qs);
    lost.isTranslocated = true;
    const QString destination = u"/home/ann/Applications/Parlo"_qs;
    struct Case {
        const char* name;
        Location location;
        QString destination;
        std::optional<LeftBehind> leftBehind;
    };
    const Case cases[] = {
        {"downloads", at(u"/home/ann/Downloads/Parlo"_qs), destination, LeftBehind{u"/home/ann/Downloads/Parlo"_qs, {5, 6}}},
        {"a mounted volume", at(u"/media/ann/STICK/Parlo"_qs), destination, std::nullopt},
        {"a folder of the user's own", at(u"/home/ann/Apps/Parlo"_qs), destination, std::nullopt},
        {"identity unknown", at(u"/home/ann/Downloads/Parlo"_qs, std::nullopt), destination, std::nullopt},
        {"the destination itself", at(u"/home/ann/Desktop/Parlo"_qs), u"/home/ann/Desktop/Parlo/"_qs, std::nullopt},
        {"translocated, origin unknown", lost, destination, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leftBehind(c.location, c.destination), c.leftBehind) << c.name;
}

class LeftBehindCleanUp : public testing::Test {
protected:
    void SetUp() override
    {
        test::writeBundle(runningBundle);
        test::writeBundle(oldCopy);
    }

    LeftBehind recorded(const QString& path) const { return {path, *FileIdentity::of(path)}; }
    ApplicationsFolderMover::RunningCopy runningCopy() const
    {
        return {temporary.places, runningBundle, u"local.brenlow.Parlo"_qs};
    }
    bool cleanUp(const LeftBehind& leftBehind, const ApplicationsFolderMover::RunningCopy& running)
    {
        return ApplicationsFolderMover::trashLeftBehindIfSafe(leftBehind, running, files);
    }

    test::TemporaryPlaces temporary;
    test::TestFileManager files{temporary.trash};
    QString runningBundle = temporary.places.userApplications() + u"/Parlo"_qs;
    QString oldCopy = temporary.places.downloads + u"/Parlo"_qs;
};

TEST_F(LeftBehindCleanUp, TrashesTheOldCopyWhenEveryCheckHolds)
{
    EXPECT_TRUE(cleanUp(recorded(oldCopy), runningCopy()));
    EXPECT_FALSE(QFile::exists(oldCopy));
    EXPECT_EQ(files.trashed, QStringList{oldCopy});
}

TEST_F(LeftBehindCleanUp, LeavesAnythingElseAlone)
{
    const QString unpacked = temporary.path(u"tmp/Parlo"_qs);
    test::writeBundle(unpacked, {u"org.example.Other"_qs});
    const QString userFolder = temporary.places.home + u"/Apps/Parlo"_qs;
    test::writeBundle(userFolder);
    const QString onVolume = temporary.path(u"media/STICK/Parlo"_qs);
    test::writeBundle(onVolume);
    // Links from the downloads folder to the user's own folder: to the folder itself, and
    // to the folder holding it.
    const QString linkInDownloads = temporary.places.downloads + u"/ParloLink"_qs;
    QFile::link(userFolder, linkInDownloads);
    const QString linkedParent = temporary.places.downloads + u"/Apps"_qs;
    QFile::link(temporary.places.home + u"/Apps"_qs, linkedParent);

    struct Case {
        const char* name;
        std::function<LeftBehind()> leftBehind;
        ApplicationsFolderMover::RunningCopy running;
    };
    const auto replaced = [&] {
        // Same path, another folder (made while the old one exists, so its inode differs).
        const LeftBehind before = recorded(oldCopy);
        test::writeBundle(oldCopy + u"-new"_qs);
        QDir(oldCopy).removeRecursively();
        QDir().rename(oldCopy + u"-new"_qs, oldCopy);
        return before;
    };
    const Case cases[] = {
        {"another folder now at the path", replaced, runningCopy()},
        {"another program's folder", [&] { return recorded(unpacked); }, runningCopy()},
        {"not in a disposable place", [&] { return recorded(userFolder); }, runningCopy()},
        {"on a mounted volume", [&] { return recorded(onVolume); }, runningCopy()},
        {"the running folder itself", [&] { return recorded(oldCopy); }, {temporary.places, oldCopy + u"/"_qs, u"local.brenlow.Parlo"_qs}},
        {"running without an identifier", [&] { return recorded(oldCopy); }, {temporary.places, runningBundle, std::nullopt}},
        {"a link in the path", [&] { return recorded(linkedParent + u"/Parlo"_qs); }, runningCopy()},
        {"a link at the path", [&] { return recorded(linkInDownloads); }, runningCopy()},
        {"nothing at the path", [&] { return LeftBehind{temporary.places.downloads + u"/Gone"_qs, {1, 2}}; }, runningCopy()},
    };
    for (const Case& c : cases) {
        const LeftBehind leftBehind = c.leftBehind();
        EXPECT_FALSE(cleanUp(leftBehind, c.running)) << c.name;
    }
    EXPECT_TRUE(files.trashed.isEmpty());
    EXPECT_TRUE(QFile::exists(AppBundle::infoFilePathIn(oldCopy)));
    EXPECT_TRUE(QFile::exists(AppBundle::infoFilePathIn(userFolder)));
    EXPECT_TRUE(QFile::exists(AppBundle::infoFilePathIn(onVolume)));
}
