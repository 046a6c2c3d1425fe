/*
 * Tests the rules that place a running copy of the program: text-only path normalisation and
 * containment, which folders count as applications folders or disposable places, how an origin is
 * classified and turned into a sentence, and when a move offer and a warning are due. Most cases
 * are built in memory from a fixed set of places by the helpers below, so they touch no files.
 * Only the last test writes a real bundle under a temporary root and derives its location from the
 * executable path.
 */
#include "MoveTestSupport.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderPhrases.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ApplicationsFolderPolicy;
using Kind = Origin::Kind;

namespace {

// Fixed places shared by the in-memory cases, in the field order of Places: home, system
// applications folder, Downloads, Desktop, one temporary folder and three removable-media roots.
// No user applications folder is listed; the cases expect home/Applications to count as one.
Places annsPlaces()
{
    return {u"/home/ann"_s, u"/opt"_s, u"/home/ann/Downloads"_s, u"/home/ann/Desktop"_s, {u"/tmp"_s},
            {u"/media"_s, u"/run/media"_s, u"/mnt"_s}};
}

// A location that is not translocated, has no original path and has a fixed file identity. Passing
// false for isAppBundle makes it a bare executable, which the offer test expects never to be
// offered a move.
Location bundleAt(const QString& path, bool isAppBundle = true)
{
    return {path, false, std::nullopt, annsPlaces(), isAppBundle, FileIdentity{1, 2}};
}

Location translocated(std::optional<QString> original)
{
    // A translocated location under the temporary folder with no file identity. original is the
    // path the bundle is reported to have come from, or nullopt when that is unknown.
    return {u"/tmp/AppTranslocation/X/Parlo"_s, true, std::move(original), annsPlaces(), true, std::nullopt};
}

// The warning expected for a copy outside the applications folders. The case translocated from an
// applications folder keeps the same second sentence but has a different first one.
const QString outsideWarning = u"アプリケーションフォルダ以外の場所から開いています。アプリケーションフォルダに移すと、メニューからいつも同じ Parlo を開けて、コピーも1つにまとまります。"_s;

} // namespace

TEST(PathRules, NormaliseAndContainByText)
{
    EXPECT_EQ(normalizedPath(u"/opt/Parlo/"_s), u"/opt/Parlo"_s);
    // Double slashes, "." and ".." are resolved as text, so bin/.. drops back to the bundle
    // folder.
    EXPECT_EQ(normalizedPath(u"/opt//Parlo/./bin/.."_s), u"/opt/Parlo"_s);
    // A leading tilde expands to the home folder of the process itself, not to the home given in
    // Places.
    EXPECT_EQ(normalizedPath(u"~/Applications/Parlo"_s), QDir::homePath() + u"/Applications/Parlo"_s);
    // The root keeps its slash instead of becoming empty.
    EXPECT_EQ(normalizedPath(u"/"_s), u"/"_s);

    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    // Containment is strict and goes by path components. A folder does not contain itself, even
    // with a trailing slash. A trailing slash on the folder is ignored. A sibling that only shares
    // a text prefix, like /opt-old, is outside. ".." is resolved before the check, so /opt/../srv
    // is outside.
    const Case cases[] = {
        {"/opt", "/opt", false},
        {"/opt/", "/opt", false},
        {"/opt/Utilities/Parlo", "/opt", true},
        {"/opt/Parlo", "/opt/", true},
        {"/opt-old/Parlo", "/opt", false},
        {"/opt/../srv/Parlo", "/opt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isInside(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), c.inside) << c.path << " in " << c.folder;
}

TEST(PathRules, ApplicationsFoldersAndDisposablePlaces)
{
    struct Case {
        const char* path;
        bool inApplications;
        bool disposable;
    };
    // Something must sit below an applications folder to count as inside it, so the user's
    // Applications folder itself is false. Paths at any depth under Downloads, Desktop or the
    // temporary folder are disposable. Removable media, other home subfolders and unrelated roots
    // are neither.
    const Case cases[] = {
        {"/opt/Parlo", true, false},
        {"/home/ann/Applications/Parlo", true, false},
        {"/home/ann/Applications", false, false},
        {"/home/ann/Downloads/Parlo", false, true},
        {"/home/ann/Desktop/tools/Parlo", false, true},
        {"/tmp/unpacked/Parlo", false, true},
        {"/media/ann/STICK/Parlo", false, false},
        {"/run/media/ann/STICK/Parlo", false, false},
        {"/mnt/Parlo", false, false},
        {"/home/ann/Apps/Parlo", false, false},
        {"/home/ann/Downloads", false, false},
        {"/srv/Parlo", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInApplicationsFolder(QString::fromUtf8(c.path), annsPlaces()), c.inApplications) << c.path;
        EXPECT_EQ(isDisposableLocation(QString::fromUtf8(c.path), annsPlaces()), c.disposable) << c.path;
    }
}

TEST(PathRules, RootsThatHoldTheHomeFolderAreNeverDisposable)
{
    // A desktop set to the home folder itself (common where the folder is switched off)
    // and a temporary folder at "/".
    Places places = annsPlaces();
    // The trailing slash must not stop this desktop from being treated as the home folder itself.
    places.desktop = u"/home/ann/"_s;
    // Neither "/" nor the empty entry may make every path disposable. A place that holds the home
    // folder is ignored for disposability.
    places.temporaryFolders = {u"/"_s, u""_s};
    EXPECT_FALSE(isDisposableLocation(u"/home/ann/Projects/Parlo"_s, places));
    // Ignoring the desktop and temporary entries must not switch off Downloads, which still lies
    // strictly below home.
    EXPECT_TRUE(isDisposableLocation(u"/home/ann/Downloads/Parlo"_s, places));
    Location location = bundleAt(u"/home/ann/Projects/Parlo"_s);
    location.places = places;
    // With no disposable place matching, the origin falls back to the parent folder, written
    // relative to home with a tilde.
    EXPECT_EQ(origin(location), (Origin{Kind::folder, u"~/Projects"_s}));
}

TEST(PathRules, AHomeFolderOnAMountedVolumeHasNothingDisposable)
{
    Places places = annsPlaces();
    // Moving home under a removable-media root puts Downloads and Desktop on media, and the test
    // expects neither of them to count as disposable then.
    places.home = u"/media/ann/home"_s;
    places.downloads = u"/media/ann/home/Downloads"_s;
    places.desktop = u"/media/ann/home/Desktop"_s;
    EXPECT_FALSE(isDisposableLocation(u"/media/ann/home/Downloads/Parlo"_s, places));
    EXPECT_FALSE(isDisposableLocation(u"/media/ann/home/Desktop/Parlo"_s, places));
    // Classification still names Downloads although the place is not disposable, so origin and
    // disposability are decided separately.
    Location location = bundleAt(u"/media/ann/home/Downloads/Parlo"_s);
    location.places = places;
    EXPECT_EQ(origin(location), (Origin{Kind::downloads, {}})); // the Downloads test comes first
}

TEST(Origins, AreClassifiedAndWorded)
{
    struct Case {
        Location location;
        Origin origin;
        const char* sentence;
    };
    // A tilde replaces the home folder only when it matches whole components, so /home/annex keeps
    // its full path. A trailing slash on the bundle is dropped before its parent is taken. For
    // translocated copies the original decides: unknown gives translocatedUnknown, one in an
    // applications folder gives translocatedInApplications, and one in Downloads is classified as
    // Downloads.
    const Case cases[] = {
        {bundleAt(u"/home/ann/Downloads/Parlo"_s), {Kind::downloads, {}}, "Parlo は「ダウンロード」フォルダから開かれています。"},
        {bundleAt(u"/home/ann/Desktop/Parlo"_s), {Kind::desktop, {}}, "Parlo はデスクトップから開かれています。"},
        {bundleAt(u"/media/ann/STICK/Parlo"_s), {Kind::diskImage, {}}, "Parlo はディスクイメージから開かれています。"},
        {bundleAt(u"/home/ann/Parlo"_s), {Kind::folder, u"~"_s}, "Parlo は「~」から開かれています。"},
        {bundleAt(u"/home/ann/Apps/Parlo"_s), {Kind::folder, u"~/Apps"_s}, "Parlo は「~/Apps」から開かれています。"},
        {bundleAt(u"/home/annex/Parlo"_s), {Kind::folder, u"/home/annex"_s}, "Parlo は「/home/annex」から開かれています。"},
        {bundleAt(u"/srv/tools/Parlo/"_s), {Kind::folder, u"/srv/tools"_s}, "Parlo は「/srv/tools」から開かれています。"},
        {translocated(std::nullopt), {Kind::translocatedUnknown, {}},
         "Parlo はダウンロードした場所から開かれています（システムが一時的な場所で開いています）。"},
        {translocated(u"/opt/Parlo"_s), {Kind::translocatedInApplications, {}}, "システムが Parlo を一時的な場所で開いています。"},
        {translocated(u"/home/ann/Downloads/Parlo"_s), {Kind::downloads, {}}, "Parlo は「ダウンロード」フォルダから開かれています。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(origin(c.location), c.origin) << c.location.bundlePath.toStdString();
        // The sentence is built from the Origin alone, so two locations with equal origins get the
        // same wording.
        EXPECT_EQ(originSentence(c.origin), QString::fromUtf8(c.sentence));
    }
}

TEST(Offer, IsDueOutsideTheApplicationsFoldersOnlyForInstalledFolders)
{
    struct Case {
        const char* name;
        Location location;
        bool offer;
        std::optional<QString> warning;
    };
    // An offer is due outside the applications folders and for every translocated case here, even
    // one whose original lies in /opt. A bare executable never gets one. In these cases a warning
    // is present just when an offer is due.
    const Case cases[] = {
        {"downloads", bundleAt(u"/home/ann/Downloads/Parlo"_s), true, outsideWarning},
        {"system applications", bundleAt(u"/opt/Parlo"_s), false, std::nullopt},
        {"user applications", bundleAt(u"/home/ann/Applications/Parlo"_s), false, std::nullopt},
        {"bare executable", bundleAt(u"/home/ann/Downloads/Parlo"_s, false), false, std::nullopt},
        {"translocated from applications", translocated(u"/opt/Parlo"_s), true,
         u"システムが Parlo を一時的な場所で開いています。アプリケーションフォルダに移すと、メニューからいつも同じ Parlo を開けて、コピーも1つにまとまります。"_s},
        {"translocated from elsewhere", translocated(std::nullopt), true, outsideWarning},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(needsOffer(c.location), c.offer) << c.name;
        EXPECT_EQ(locationWarning(c.location), c.warning) << c.name;
    }
}

TEST(Location, DescribesTheProgramsFolder)
{
    // A real folder tree under a temporary root, so the places are the temporary ones, not the
    // fixed in-memory set.
    test::TemporaryPlaces temporary;
    const QString bundle = temporary.places.downloads + u"/Parlo"_s;
    test::writeBundle(bundle);
    // The location is derived from the executable's path inside the bundle, and the bundle path is
    // recovered from that.
    const Location location = Location::describing(AppBundle::executablePathIn(bundle), temporary.places);
    EXPECT_EQ(location.bundlePath, bundle);
    EXPECT_FALSE(location.isTranslocated);
    EXPECT_TRUE(location.isAppBundle);
    // The identity must equal the one read from disk, not the fixed value the in-memory helpers
    // use.
    EXPECT_EQ(location.effectiveFile, FileIdentity::of(bundle));
    EXPECT_EQ(origin(location).kind, Kind::downloads);

    // The same program without the information file beside bin/ is a bare executable.
    QFile::remove(AppBundle::infoFilePathIn(bundle));
    EXPECT_FALSE(Location::describing(AppBundle::executablePathIn(bundle), temporary.places).isAppBundle);
}
