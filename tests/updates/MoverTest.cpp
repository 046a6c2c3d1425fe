/*
 * Tests ApplicationsFolderMover end to end on a temporary tree. It covers the launch offer and its
 * answers, the offer from the settings, moving and relaunching, opening identical or newer copies,
 * replacing older ones, refusals and failures. It also covers the handoff, in which the new copy
 * waits for the old process and then trashes the old bundle. The fixture builds a mover for a
 * bundle in Downloads with in-memory settings, a scripted presenter, the test file manager, a fake
 * process list whose current process is 4242, and a launcher that records launches. Counters for
 * quits, continuations and menu entries show which path each call took.
 */
#include "MoveTestSupport.h"
#include "core/Sleep.h"
#include "platform/fakes/FakeRunningApplications.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "support/Async.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderMover.h"
#include "updates/ApplicationsFolderPhrases.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ApplicationsFolderPolicy;

namespace {

// Settings keys the mover writes: a flag that silences the launch offer, and the version key of a
// copy whose move was put off.
const QString neverAsk = u"moveToApplicationsNeverAsk"_s;
const QString deferred = u"moveToApplicationsDeferredVersion"_s;
// Separator between paragraphs of an alert's informative text.
const QString paragraph = u"\n\n"_s;

class Mover : public testing::Test {
protected:
    struct Launch {
        QString program;
        QStringList arguments;

        bool operator==(const Launch&) const = default;
    };

    // The system folder starts unwritable, so moves go to home/Applications unless a test switches
    // it back.
    void SetUp() override { files->writable[temporary.places.systemApplications] = false; }

    // Without a launcher given, the default records the program and arguments and fails with
    // launchError when one is set. The quit callback only counts, so a test can see a quit without
    // the process ending.
    std::unique_ptr<ApplicationsFolderMover> moverAt(const QString& bundlePath,
                                                     ApplicationsFolderMover::Launcher launch = {})
    {
        if (!launch)
            launch = [this](const QString& program, const QStringList& arguments) -> core::Expected<void, QString> {
                launches.push_back({program, arguments});
                if (launchError)
                    return core::unexpected(*launchError);
                return {};
            };
        // The location is read from disk, so the bundle must exist before this is called.
        const Location location = Location::describing(AppBundle::executablePathIn(bundlePath), temporary.places);
        return std::make_unique<ApplicationsFolderMover>(
            ApplicationsFolderMover::Services{defaults, presenter, files, running, std::move(launch),
                                              [this](const QString& bundlePath) { menuEntries.append(bundlePath); }},
            location,
            [this] { ++quits; });
    }

    // continued counts how often the launch went on past the offer.
    void offerAtLaunch() { mover->offerAtLaunch([this] { ++continued; }); }

    // The arguments a relaunched copy is expected to get: the current process id 4242 and the
    // left-behind bundle with its file identity as read from disk now.
    QStringList handoffArguments(const QString& leftBehindPath) const
    {
        return Handoff{4242, Handoff::LeftBehind{leftBehindPath, *FileIdentity::of(leftBehindPath)}}.arguments();
    }

    test::TemporaryPlaces temporary;
    QString bundle = temporary.places.downloads + u"/Parlo"_s;
    QString userCopy = temporary.places.userApplications() + u"/Parlo"_s;
    QString systemCopy = temporary.places.systemApplications + u"/Parlo"_s;
    platform::InMemorySettingsStore defaults;
    test::ScriptedPresenter presenter;
    std::shared_ptr<test::TestFileManager> files = std::make_shared<test::TestFileManager>(temporary.trash);
    platform::FakeRunningApplications running{4242};
    std::vector<Launch> launches;
    QStringList menuEntries; // the folders the menu entry was pointed at
    std::optional<QString> launchError;
    int quits = 0;
    int continued = 0;
    // Members are initialised in declaration order, so temporary and bundle are set before this
    // writes the bundle and builds the mover from its location.
    std::unique_ptr<ApplicationsFolderMover> mover = [this] {
        test::writeBundle(bundle);
        return moverAt(bundle);
    }();
};

} // namespace

TEST_F(Mover, NoOfferInsideAnApplicationsFolder)
{
    test::writeBundle(userCopy);
    mover = moverAt(userCopy);
    // A stored deferral is set first to show that it is cleared once the copy is already in an
    // applications folder.
    defaults.set(deferred, u"1.3-20"_s);
    offerAtLaunch();
    // The settings offer shows nothing here either.
    mover->offerFromSettings();
    EXPECT_TRUE(presenter.alerts.empty());
    EXPECT_FALSE(defaults.contains(deferred));
    EXPECT_EQ(continued, 1);
}

TEST_F(Mover, LaterStoresTheVersionAndContinues)
{
    // Answer 1 is the second button, which the offer also uses for Escape.
    presenter.answers = {1};
    offerAtLaunch();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    const MoveAlert& offer = presenter.alerts.front();
    EXPECT_EQ(offer.message, u"Parlo をアプリケーションフォルダに移動しますか？"_s);
    EXPECT_EQ(offer.buttons, (QStringList{u"アプリケーションフォルダに移動"_s, u"あとで"_s, u"今後は確認しない"_s}));
    EXPECT_EQ(offer.escapeButton, 1);
    EXPECT_EQ(offer.informativeText,
              u"Parlo は「ダウンロード」フォルダから開かれています。アプリケーションフォルダに移すと、メニューからいつも同じ Parlo を開けて、コピーも1つにまとまります。"_s
                  + paragraph + u"移動すると、アプリケーションフォルダの Parlo を開き直します。設定・単語辞書はそのまま使えます。"_s
                  + paragraph + u"移動先："_s + userCopy + paragraph
                  + u"このコンピューターの「アプリケーション」フォルダには書き込めないため、ホームフォルダの「アプリケーション」フォルダに移動します。"_s);
    // The stored key is the running copy's version key, 1.4-27 for the default bundle.
    EXPECT_EQ(defaults.value<QString>(deferred), u"1.4-27"_s);
    EXPECT_EQ(continued, 1);
    // Nothing is copied when the move is put off.
    EXPECT_FALSE(QFileInfo::exists(userCopy));
}

TEST_F(Mover, NeverAskSilencesOnlyTheLaunchOffer)
{
    // Both answer 2, the third button, and -1 set the never-ask flag and let the launch go on.
    for (const int answer : {2, -1}) {
        defaults.remove(neverAsk);
        presenter.answers = {answer};
        offerAtLaunch();
        EXPECT_EQ(defaults.value<bool>(neverAsk), true) << answer;
    }
    // With the flag set, this third launch shows no alert but still continues, making three
    // continuations in all.
    offerAtLaunch();
    EXPECT_EQ(presenter.alerts.size(), 2u);
    EXPECT_EQ(continued, 3);

    // The settings offer ignores the flag and shows its own alert; answering 1 there launches
    // nothing.
    presenter.answers = {1};
    mover->offerFromSettings();
    ASSERT_EQ(presenter.alerts.size(), 3u);
    EXPECT_EQ(presenter.alerts.back(), settingsOfferAlert());
    EXPECT_TRUE(launches.empty());
}

// A question cut off by the application's end (a termination signal, a logout) is no
// answer: nothing is stored, nothing is moved or started, and the launch does not go on.
TEST_F(Mover, AQuestionCutOffByTheEndStoresNothing)
{
    constexpr int cutOff = MovePresenter::cutOff;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::deque<int> answers;
    };
    // Each case reaches a different alert and answers it with cutOff. The leading 0 accepts the
    // offer, so the second alert is the one cut off. A README in home/Applications makes a folder
    // that is not a bundle, which leads to a refusal.
    const Case cases[] = {
        {"the offer", [] { }, {cutOff}},
        {"replacing an older copy",
         [&] { test::writeBundle(userCopy, {u"local.brenlow.Parlo"_s, u"1.3"_s, u"20"_s}); }, {0, cutOff}},
        {"opening a newer copy",
         [&] { test::writeBundle(userCopy, {u"local.brenlow.Parlo"_s, u"1.5"_s, u"30"_s}); }, {0, cutOff}},
        {"a refusal", [&] { test::writeFile(userCopy + u"/README"_s, "not Parlo"); }, {0, cutOff}},
        {"a failed start",
         [&] { launchError = u"no such program"_s; }, {0, cutOff}},
    };
    for (const Case& c : cases) {
        // Each round clears the destination and the launch error, so only the case's arrange
        // decides which alert appears.
        QDir(userCopy).removeRecursively();
        launchError.reset();
        c.arrange();
        presenter.alerts.clear();
        presenter.answers = c.answers;
        offerAtLaunch();
        // The alert count equals the scripted answers, so no alert follows the cut-off one.
        EXPECT_EQ(presenter.alerts.size(), c.answers.size()) << c.name;
        EXPECT_FALSE(defaults.contains(neverAsk)) << c.name;
        EXPECT_FALSE(defaults.contains(deferred)) << c.name;
        EXPECT_TRUE(presenter.revealed.isEmpty() && presenter.opened.isEmpty()) << c.name;
        EXPECT_EQ(continued, 0) << c.name;
    }
    EXPECT_EQ(quits, 0);
}

TEST_F(Mover, MovesIntoTheApplicationsFolderAndRelaunches)
{
    struct Case {
        bool systemWritable;
        QString destination;
    };
    // Runs once with the system folder unwritable and once writable, and the expected destination
    // follows.
    for (const Case& c : {Case{false, userCopy}, Case{true, systemCopy}}) {
        QDir(userCopy).removeRecursively();
        files->writable[temporary.places.systemApplications] = c.systemWritable;
        launches.clear();
        menuEntries.clear();
        quits = 0;
        presenter.answers = {0};
        offerAtLaunch();
        EXPECT_EQ(menuEntries, QStringList{c.destination});
        // The informative text mentions the home folder only when the move falls back to
        // home/Applications.
        EXPECT_EQ(presenter.alerts.back().informativeText.contains(u"ホームフォルダ"_s), !c.systemWritable);
        EXPECT_TRUE(presenter.alerts.back().informativeText.contains(u"移動先："_s + c.destination));
        // The copy must read back the same identity as the bundle it came from.
        EXPECT_EQ(AppBundleIdentity::fromBundle(c.destination), AppBundleIdentity::fromBundle(bundle));
        // The mover starts the copied executable with the handoff arguments and quits instead of
        // continuing the launch.
        EXPECT_EQ(launches, (std::vector<Launch>{{AppBundle::executablePathIn(c.destination), handoffArguments(bundle)}}));
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(continued, 0);
        EXPECT_TRUE(QFileInfo::exists(bundle)); // the new copy trashes it
    }
}

TEST_F(Mover, AnIdenticalCopyIsOpenedWithoutCopying)
{
    // An identical copy in the system folder is opened although that folder is not writable, and
    // nothing goes to home/Applications.
    test::writeBundle(systemCopy);
    presenter.answers = {0};
    offerAtLaunch();
    EXPECT_EQ(launches, (std::vector<Launch>{{AppBundle::executablePathIn(systemCopy), handoffArguments(bundle)}}));
    EXPECT_FALSE(QFileInfo::exists(userCopy));
    // Only the offer is shown; opening an identical copy needs no second confirmation.
    EXPECT_EQ(presenter.alerts.size(), 1u);
}

TEST_F(Mover, AFailedOpenIsExplainedAndLaunchingGoesOn)
{
    launchError = u"プログラムが見つかりません"_s;
    // The first 0 accepts the move; the second answers the alert about the failed open.
    presenter.answers = {0, 0};
    offerAtLaunch();
    ASSERT_EQ(presenter.alerts.size(), 2u);
    EXPECT_EQ(presenter.alerts.back(), openFailureAlert(*launchError));
    EXPECT_EQ(presenter.alerts.back().informativeText,
              u"移動は済んでいます（プログラムが見つかりません）。この Parlo を終了してから、アプリケーションフォルダの Parlo を開いてください。"_s);
    // The moved copy is revealed so it can be opened by hand.
    EXPECT_EQ(presenter.revealed, QStringList{userCopy});
    EXPECT_EQ(menuEntries, QStringList{userCopy}); // the menu starts the moved copy from now on
    // After the failed launch the mover does not quit, and the launch goes on once.
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(continued, 1);
}

TEST_F(Mover, AnOlderCopyIsReplacedOnlyAfterConfirming)
{
    test::writeBundle(userCopy, {u"local.brenlow.Parlo"_s, u"1.3"_s, u"20"_s});
    // Accepting the move and then answering 1 to the replace question stores the running version
    // key and leaves the older copy in place.
    presenter.answers = {0, 1};
    offerAtLaunch();
    ASSERT_EQ(presenter.alerts.size(), 2u);
    EXPECT_EQ(presenter.alerts.back().informativeText,
              u"アプリケーションフォルダには Parlo（バージョン 1.3（ビルド 20））があります。開いている Parlo（バージョン 1.4（ビルド 27））に置き換え、今までのアプリはゴミ箱に入れます。設定・単語辞書はそのまま使えます。"_s);
    EXPECT_EQ(defaults.value<QString>(deferred), u"1.4-27"_s);
    EXPECT_EQ(AppBundleIdentity::fromBundle(userCopy)->version, u"1.3"_s);
    EXPECT_EQ(continued, 1);

    // The next launch accepts both alerts, so the older copy goes to the trash and the running one
    // is copied in its place.
    presenter.answers = {0, 0};
    offerAtLaunch();
    EXPECT_EQ(AppBundleIdentity::fromBundle(userCopy)->version, u"1.4"_s);
    EXPECT_EQ(files->trashed, QStringList{userCopy});
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(quits, 1);
}

TEST_F(Mover, ANewerCopyIsOfferedInsteadOfReplaced)
{
    test::writeBundle(userCopy, {u"local.brenlow.Parlo"_s, u"1.5"_s, u"30"_s});
    // Declining to open the newer copy stores the deferral and launches nothing.
    presenter.answers = {0, 1};
    offerAtLaunch();
    ASSERT_EQ(presenter.alerts.size(), 2u);
    EXPECT_EQ(presenter.alerts.back().message, u"アプリケーションフォルダに、新しいバージョンの Parlo があります"_s);
    EXPECT_TRUE(presenter.alerts.back().informativeText.endsWith(paragraph + u"開いている古い Parlo は、ゴミ箱に入れます。"_s));
    EXPECT_EQ(defaults.value<QString>(deferred), u"1.4-27"_s);
    EXPECT_TRUE(launches.empty());

    presenter.answers = {0, 0};
    offerAtLaunch();
    // Accepting opens the installed newer copy with the handoff and leaves its version unchanged.
    EXPECT_EQ(launches, (std::vector<Launch>{{AppBundle::executablePathIn(userCopy), handoffArguments(bundle)}}));
    EXPECT_EQ(AppBundleIdentity::fromBundle(userCopy)->version, u"1.5"_s);
}

TEST_F(Mover, RefusalsFromTheSettingsShowTheFailureAndStop)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
        QString folder;
    };
    // Each case puts something in the way: a running older copy in the system folder, a folder
    // that is not a bundle, or a copy in a folder this user may not write. The failure alert names
    // the reason, the running bundle is revealed and the folder holding the obstacle is opened.
    const Case cases[] = {
        {"running copy",
         [&] {
             test::writeBundle(systemCopy, {u"local.brenlow.Parlo"_s, u"1.0"_s, u"1"_s});
             running.add(77, AppBundle::executablePathIn(QDir(systemCopy).canonicalPath()));
         },
         u"アプリケーションフォルダの Parlo が起動しているため、置き換えられません。"_s, temporary.places.systemApplications},
        {"another program",
         [&] { test::writeFile(userCopy + u"/README"_s, "not Parlo"); },
         u"アプリケーションフォルダに、別の「Parlo」があります（個人用の版など）。置き換えずに残しました。"_s,
         temporary.places.userApplications()},
        {"not replaceable",
         [&] {
             test::writeBundle(userCopy, {u"local.brenlow.Parlo"_s, u"1.0"_s, u"1"_s});
             files->writable[temporary.places.userApplications()] = false;
         },
         u"アプリケーションフォルダに Parlo（バージョン 1.0（ビルド 1））があり、このユーザーには置き換える権限がありません。"_s,
         temporary.places.userApplications()},
    };
    for (const Case& c : cases) {
        QDir(systemCopy).removeRecursively();
        QDir(userCopy).removeRecursively();
        // Reset each round, because arrange may mark the user folder unwritable or add process 77.
        files->writable.erase(temporary.places.userApplications());
        running.remove(77);
        presenter.alerts.clear();
        presenter.revealed.clear();
        presenter.opened.clear();
        c.arrange();

        // 0 accepts the settings offer, and 0 again picks the failure alert's first button, which
        // opens the folder.
        presenter.answers = {0, 0};
        mover->offerFromSettings();
        ASSERT_EQ(presenter.alerts.size(), 2u) << c.name;
        EXPECT_EQ(presenter.alerts.back(), failureAlert(c.message)) << c.name;
        EXPECT_EQ(presenter.revealed, QStringList{bundle}) << c.name;
        EXPECT_EQ(presenter.opened, QStringList{c.folder}) << c.name;
    }
    // No refusal launches, quits or continues the launch.
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(quits, 0);
}

TEST_F(Mover, AnInstallationFailureShowsTheInstallersMessage)
{
    // Adding a file to every finished copy makes it differ from the original, so the installer's
    // check of the copy fails.
    files->afterCopy = [](const QString& copy) { test::writeFile(copy + u"/bin/extra"_s, "x"); };
    // Answer 1 on the warning is the close button, so no folder is opened.
    presenter.answers = {0, 1};
    offerAtLaunch();
    ASSERT_EQ(presenter.alerts.size(), 2u);
    EXPECT_EQ(presenter.alerts.back().style, MoveAlert::Style::warning);
    EXPECT_TRUE(presenter.alerts.back().informativeText.startsWith(
        u"コピーしたアプリの署名を確認できなかったため、移動をやめました。"_s + paragraph + u"ファイルマネージャーでドラッグしてください。"_s));
    EXPECT_TRUE(presenter.opened.isEmpty()); // "閉じる"
    // The failed copy is not left at the destination.
    EXPECT_FALSE(QFileInfo::exists(userCopy));
    EXPECT_EQ(continued, 1);
}

TEST_F(Mover, RecognisesThePreviousCopyByItsIdentifier)
{
    test::writeBundle(userCopy);
    mover = moverAt(userCopy);
    const QString other = temporary.path(u"tmp/Other"_s);
    // A bundle with another identifier does not count as a previous copy, even while it runs.
    test::writeBundle(other, {u"org.example.Other"_s});
    running.add(77, AppBundle::executablePathIn(bundle));
    running.add(78, AppBundle::executablePathIn(other));
    running.add(79, u"/usr/bin/parlo"_s);
    // The Downloads copy matches by its identifier. The other bundle and a path outside any bundle
    // do not, and an unknown process id is not running.
    EXPECT_TRUE(mover->isPreviousCopyRunning(77));
    EXPECT_FALSE(mover->isPreviousCopyRunning(78));
    EXPECT_FALSE(mover->isPreviousCopyRunning(79));
    EXPECT_FALSE(mover->isPreviousCopyRunning(80));
    // Opened in place of the old copy, this process has the old one's id: nothing to wait for.
    running.add(running.currentProcessId(), AppBundle::executablePathIn(userCopy));
    EXPECT_FALSE(mover->isPreviousCopyRunning(running.currentProcessId()));
}

TEST_F(Mover, WaitsForThePreviousCopyAndNudgesItOnce)
{
    core::ScopedVirtualTime virtualTime; // the waits of 5 to 30 s take no real time
    test::writeBundle(userCopy);
    mover = moverAt(userCopy);
    using Script = platform::FakeRunningApplications::Script;
    struct Case {
        const char* name;
        bool running;
        std::optional<double> endsAfter; // seconds from the start of the wait
        bool quitsWhenAsked;
        int requests;
        double atLeast;
        double below;
    };
    // A process already gone ends the wait at once with no request. One that ends by itself after
    // 5 s is waited for without a request. Otherwise one termination request is sent at about 10
    // s, and the wait ends then if the process quits, or near 30 s if it never does.
    const Case cases[] = {
        {"already gone", false, std::nullopt, false, 0, 0, 1},
        {"quits after 5 s", true, 5.0, false, 0, 5, 10},
        {"quits when asked", true, std::nullopt, true, 1, 10, 12},
        {"never quits", true, std::nullopt, false, 1, 30, 33},
    };
    for (const Case& c : cases) {
        running.remove(77);
        const auto start = core::Clock::now();
        if (c.running) {
            // endsAt comes first and stays unset unless the case gives an end time; the second
            // field says whether the fake process quits on a termination request.
            Script script{std::nullopt, c.quitsWhenAsked};
            if (c.endsAfter)
                script.endsAt = start + core::seconds(*c.endsAfter);
            running.add(77, AppBundle::executablePathIn(bundle), script);
        }
        // The fake keeps requests across cases, so each case counts only the new ones.
        const qsizetype requestsBefore = running.terminationRequests().size();
        test::run(mover->waitForPreviousCopy(77));
        const double elapsed = std::chrono::duration<double>(core::Clock::now() - start).count();
        EXPECT_EQ(running.terminationRequests().size() - requestsBefore, c.requests) << c.name;
        EXPECT_GE(elapsed, c.atLeast) << c.name;
        EXPECT_LT(elapsed, c.below) << c.name;
    }
}

TEST_F(Mover, TheNewCopyTrashesTheOldOneOnlyOnceItHasQuit)
{
    core::ScopedVirtualTime virtualTime; // the 30 s wait for the old copy takes no real time
    test::writeBundle(userCopy);
    mover = moverAt(userCopy);
    // The handoff names process 77 as the old copy, along with the Downloads bundle and its
    // current file identity.
    const Handoff handoff{77, Handoff::LeftBehind{bundle, *FileIdentity::of(bundle)}};

    running.add(77, AppBundle::executablePathIn(bundle)); // never quits
    test::run(mover->completeHandoff(handoff));
    // The old process is still running after the wait, so the old bundle is kept.
    EXPECT_TRUE(QFileInfo::exists(bundle));

    running.remove(77);
    test::run(mover->completeHandoff(handoff));
    // Trashing may finish after the handoff's task, so the test polls until the bundle is gone and
    // shows up in the trash under the first numbered name.
    EXPECT_TRUE(test::runUntil([&] { return !QFileInfo::exists(bundle); }));
    EXPECT_TRUE(test::runUntil([&] { return QFileInfo::exists(temporary.trash + u"/0-Parlo"_s); }));
}

TEST_F(Mover, AMovedCopyStartsWithTheHandoff)
{
    // The program records the arguments it was started with.
    const QString record = temporary.path(u"started-with.txt"_s);
    QDir(bundle).removeRecursively();
    // The bundle's program is a shell script that writes each argument on its own line to the
    // record file, so a real detached launch can be checked.
    test::writeBundle(bundle, {u"local.brenlow.Parlo"_s, u"1.4"_s, u"27"_s,
                               "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\n"});
    // launchDetached replaces the recording launcher, so the copy in home/Applications really
    // starts.
    mover = moverAt(bundle, ApplicationsFolderMover::launchDetached);
    presenter.answers = {0};
    offerAtLaunch();
    EXPECT_EQ(quits, 1);
    // The child runs on its own, so the test polls until the record ends with a newline.
    ASSERT_TRUE(test::runUntil([&] { return test::readFile(record).endsWith('\n'); }));
    const QStringList arguments = QString::fromUtf8(test::readFile(record)).split(u'\n', Qt::SkipEmptyParts);
    // parse is given the program path first, as in a command line, followed by the recorded
    // arguments.
    const auto handoff = Handoff::parse(QStringList{AppBundle::executablePathIn(userCopy)} + arguments);
    ASSERT_TRUE(handoff);
    // 4242 is the current process id of the fake process list the mover was given.
    EXPECT_EQ(handoff->previousProcess, 4242);
    EXPECT_EQ(handoff->leftBehind, (Handoff::LeftBehind{bundle, *FileIdentity::of(bundle)}));
}
