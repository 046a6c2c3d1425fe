/*
 * Checks that a copy started from the Downloads folder offers to move itself into the user's
 * applications folder, and that the moved copy then takes over from the copy it replaced. The
 * fixture builds an ApplicationsFolderMover over temporary places, with a scripted presenter
 * answering the alert, a test file manager and a fake list of running applications. It also builds
 * an AppDelegate over fakes, and plugMoveIntoLaunch joins the two so the delegate's launch runs
 * the move first. Each test writes bundles, picks an answer and calls launchFrom. It then reads
 * the recorded alerts, launches, exit statuses and the count of first windows shown.
 */
#include "../updates/MoveTestSupport.h"
#include "app/AppDelegate.h"
#include "app/ApplicationsFolderLaunch.h"
#include "platform/fakes/FakeColorSchemeProbe.h"
#include "platform/fakes/FakeGlobalShortcuts.h"
#include "platform/fakes/FakeKeyMonitor.h"
#include "platform/fakes/FakeRunningApplications.h"
#include "session/SessionFixture.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderMover.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;
using namespace parlo::ApplicationsFolderPolicy;

namespace {

// The launch of a copy lying in the Downloads folder, with the move plugged in over
// scripted answers and a recording launcher.
struct MoveLaunch : test::SessionFixture, ::testing::Test {
    struct Launch {
        QString program;
        QStringList arguments;
        bool operator==(const Launch&) const = default;
    };

    test::TemporaryPlaces temporary;
    QString downloaded = temporary.places.downloads + u"/Parlo"_s;
    QString moved = temporary.places.userApplications() + u"/Parlo"_s;
    test::ScriptedPresenter presenter;
    std::shared_ptr<test::TestFileManager> files = std::make_shared<test::TestFileManager>(temporary.trash);
    // 4242 is the process number the fake reports for this copy; the first test expects it as the
    // process named in the handoff arguments.
    platform::FakeRunningApplications running{4242};
    std::vector<Launch> launches;
    platform::FakeGlobalShortcuts shortcuts;
    platform::FakeKeyMonitor keys;
    platform::FakeColorSchemeProbe colorScheme;
    QList<int> exits;
    int firstWindows = 0;
    std::unique_ptr<ApplicationsFolderMover> mover;
    std::unique_ptr<AppDelegate> delegate;

    // Resetting the palette keeps a palette set while the delegate ran from reaching later tests
    // in the same process.
    ~MoveLaunch() override
    {
        delegate.reset();
        QApplication::setPalette(QPalette());
    }

    void launchFrom(const QString& bundle, const QStringList& arguments = {u"parlo"_s})
    {
        // With the system applications folder unwritable, the tests expect the bundle to end up in
        // the user's applications folder.
        files->writable[temporary.places.systemApplications] = false;
        mover = std::make_unique<ApplicationsFolderMover>(
            ApplicationsFolderMover::Services{
                defaults, presenter, files, running,
                [this](const QString& program, const QStringList& arguments) -> core::Expected<void, QString> {
                    launches.push_back({program, arguments});
                    return {};
                },
                {}},
            Location::describing(AppBundle::executablePathIn(bundle), temporary.places), std::function<void()>{});
        delegate = std::make_unique<AppDelegate>(AppDelegate::Dependencies{
            build(), shortcuts, keys, colorScheme, nullptr, nullptr, [this](int status) { exits << status; }});
        // The callback counts first windows; a move that relaunches must leave this at zero.
        plugMoveIntoLaunch(*delegate, *mover, arguments, [this] { ++firstWindows; });
        ASSERT_TRUE(delegate->launch());
        // Pending queued work runs here, so the offer and its outcome are settled before the test
        // checks them.
        settle();
    }
};

TEST_F(MoveLaunch, ACopyInDownloadsMovesAndQuitsForTheRelaunch)
{
    test::writeBundle(downloaded);
    // Answer 0 takes the offer; the decline test uses 1.
    presenter.answers = {0};
    launchFrom(downloaded);

    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(AppBundleIdentity::fromBundle(moved), AppBundleIdentity::fromBundle(downloaded));
    // The expected handoff names this process (4242) and the downloaded copy left behind; its
    // arguments must be exactly those passed to the moved executable.
    const Handoff handoff{4242, leftBehind(mover->location(), moved)};
    EXPECT_EQ(launches, (std::vector<Launch>{{AppBundle::executablePathIn(moved), handoff.arguments()}}));
    EXPECT_TRUE(handoff.leftBehind);
    EXPECT_TRUE(delegate->relaunchingAfterMove());
    // The copy quits with status 0 so that the relaunched copy can take over.
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(firstWindows, 0);
}

TEST_F(MoveLaunch, DecliningTheOfferShowsTheFirstWindow)
{
    test::writeBundle(downloaded);
    presenter.answers = {1};
    launchFrom(downloaded);

    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(firstWindows, 1);
    EXPECT_FALSE(QFileInfo::exists(moved));
}

TEST_F(MoveLaunch, TheMovedCopyWaitsForThePreviousOneThenLaunchesAndTrashesTheLeftBehindCopy)
{
    test::writeBundle(downloaded);
    test::writeBundle(moved);
    // The previous copy is still running from the downloaded bundle for two more seconds, so the
    // moved copy has to wait for it to end.
    running.add(77, AppBundle::executablePathIn(downloaded), {.endsAt = core::Clock::now() + core::seconds(2)});
    const Handoff handoff{77, Handoff::LeftBehind{downloaded, *FileIdentity::of(downloaded)}};

    // The arguments are laid out like a process's own: the moved executable's path, then the
    // handoff arguments.
    launchFrom(moved, QStringList{AppBundle::executablePathIn(moved)} + handoff.arguments());
    EXPECT_EQ(delegate->previousCopy, 77);
    EXPECT_EQ(delegate->hud(), nullptr) << "the launch waits for the previous copy";
    EXPECT_TRUE(QFileInfo::exists(downloaded));

    // Only after process 77 ends does the launch go on to the HUD and the first window.
    ASSERT_TRUE(test::runUntil([&] { return firstWindows == 1; }));
    EXPECT_NE(delegate->hud(), nullptr);
    EXPECT_TRUE(presenter.alerts.empty()) << "no offer inside the applications folder";
    // The left-behind copy is put in the trash rather than deleted, as files->trashed then shows.
    EXPECT_TRUE(test::runUntil([&] { return !QFileInfo::exists(downloaded); }));
    EXPECT_EQ(files->trashed, QStringList{downloaded});
}

} // namespace
