#include "platform/desktop/X11Connection.h"
#include "platform/input/X11Keyboard.h"
#include "support/Async.h"
#include "updates/MenuEntry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <unistd.h>
#include <utility>

// Last: Xlib's macros (None, Bool …) clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The processes running `program` (by /proc/<pid>/exe).
QList<qint64> processesRunning(const QString& program)
{
    QList<qint64> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && !wanted.isEmpty() && QFileInfo(u"/proc/"_s + entry + u"/exe"_s).symLinkTarget() == wanted)
            found << pid;
    }
    return found;
}

// The viewable top-level windows whose _NET_WM_PID is `pid`.
QList<Window> windowsOf(Display* display, qint64 pid)
{
    QList<Window> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &remaining, &data) == Success
            && data && items == 1 && format == 32 && qint64(*reinterpret_cast<unsigned long*>(data)) == pid)
            found << children[i];
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

// The program and arguments that start `program` with the machine's /opt hidden: in a
// mount namespace of its own (and, without root, a user namespace) where /opt is an
// empty read-only folder, so neither a Parlo installed there nor a writable /opt changes
// the move. The program keeps the process id (unshare and sh exec it). Nothing when the
// system allows no such namespace.
std::optional<std::pair<QString, QStringList>> withoutSystemApplications(const QString& program)
{
    const QString hide = u"mount -t tmpfs -o ro,mode=755 parlo-empty-opt /opt"_s;
    QStringList namespaces;
    if (::geteuid() != 0)
        namespaces << u"--user"_s << u"--map-root-user"_s;
    namespaces << u"--mount"_s << u"--propagation"_s << u"private"_s;
    QProcess probe;
    probe.start(u"unshare"_s, namespaces + QStringList{u"sh"_s, u"-c"_s, hide + u" && [ -z \"$(ls -A /opt)\" ]"_s});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    return std::pair{u"unshare"_s, namespaces + QStringList{u"sh"_s, u"-c"_s, hide + u" && exec \"$0\""_s, program}};
}

// Whether the keyboard goes to `window` or a window inside it.
bool hasKeyboardFocus(Display* display, Window window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    while (focus != 0 && focus != PointerRoot && focus != window) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent == root ? 0 : parent;
    }
    return focus == window;
}

// Gives the keyboard to `pid`'s one window, the offer, as a window manager would (the
// test's X server has none), then types `keysym` until `answered` holds: a freshly
// focused dialog may not take keys yet. False when the keys were not taken in time.
bool answerOffer(platform::X11Connection& x11, qint64 pid, KeySym keysym, const std::function<bool()>& answered)
{
    Display* display = x11.display();
    const QList<Window> windows = windowsOf(display, pid);
    if (windows.size() != 1)
        return false;
    const Window offer = windows.front();
    XSetInputFocus(display, offer, RevertToParent, CurrentTime);
    XSync(display, False);
    if (!test::runUntil([&] { return hasKeyboardFocus(display, offer); }, 10000))
        return false;
    platform::X11Keyboard keyboard(x11);
    const KeyCode key = XKeysymToKeycode(display, keysym);
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!keyboard.post({key, true}) || !keyboard.post({key, false}))
            return false;
        if (test::runUntil(answered, 1000))
            return true;
    }
    return false;
}

void copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " → " << to.toStdString();
    QFile(to).setPermissions(QFile(from).permissions());
}

// A home folder of its own holding a copy of the real program in its Downloads folder,
// and the environment that makes the program use that home.
struct DownloadedCopy {
    QTemporaryDir root;
    QString home = root.filePath(u"home"_s);
    QString downloaded = home + u"/Downloads/Parlo"_s;
    QString moved = home + u"/Applications/Parlo"_s;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    void lay()
    {
        ASSERT_TRUE(root.isValid());
        copyFile(QStringLiteral(PARLO_EXECUTABLE), downloaded + u"/bin/parlo"_s);
        copyFile(QStringLiteral(PARLO_INFO_FILE), downloaded + u"/parlo-info.json"_s);
        for (const QString& shared : {MenuEntry::templateRelativePath, MenuEntry::iconRelativePath})
            copyFile(QStringLiteral(PARLO_BUILD_DIRECTORY) + u'/' + shared, downloaded + u'/' + shared);
        const QString runtime = root.filePath(u"runtime"_s);
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile(runtime).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, home + u"/.cache"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    }

    // The stored settings as text (empty when there are none).
    QString settings() const
    {
        QFile file(home + u"/.config/Parlo/settings.json"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// The copy's program started by `start` (a program and its arguments); killed, if it
// still runs, when the test leaves.
struct Launched : QProcess {
    Launched(const DownloadedCopy& copy, const std::pair<QString, QStringList>& start)
    {
        setProcessEnvironment(copy.environment);
        setProcessChannelMode(QProcess::ForwardedChannels);
        QProcess::start(start.first, start.second);
    }
    ~Launched() override
    {
        kill();
        waitForFinished(5000);
    }
};

// Whether a process `pid` exists, one that has ended but is not yet collected by its
// parent included: a quit is over only once the process is gone.
bool processExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The real program in a home folder of its own: a copy started from the Downloads
// folder offers the move, and accepting the offer (Return chooses the default button)
// moves it into ~/Applications and quits into the moved copy, which runs in the same
// process, so that whatever started Parlo keeps it; the moved copy trashes the copy left
// in Downloads. It quits as fast as any copy: the one that started it collects it at once,
// where a copy started as a process of its own would linger until the system's first
// process collects it.
TEST(MoveToApplications, ACopyInDownloadsMovesItselfIntoApplicationsAndRelaunches)
{
    DownloadedCopy copy;
    ASSERT_NO_FATAL_FAILURE(copy.lay());
    const QString& home = copy.home;
    const QString& downloaded = copy.downloaded;
    const QString& moved = copy.moved;
    const QProcessEnvironment& environment = copy.environment;
    const auto start = withoutSystemApplications(downloaded + u"/bin/parlo"_s);
    if (!start)
        GTEST_SKIP() << "/opt cannot be hidden here (no mount namespace): the machine's /opt would change the move";
    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(start->first, start->second);
    ASSERT_TRUE(first.waitForStarted());
    // Whatever happens, no copy outlives the test.
    const auto endAll = qScopeGuard([&] {
        first.kill();
        first.waitForFinished(5000);
        for (const qint64 pid : processesRunning(moved + u"/bin/parlo"_s))
            ::kill(pid_t(pid), SIGKILL);
    });

    platform::X11Connection x11;
    ASSERT_NE(x11.display(), nullptr) << x11.problem().toStdString();
    Display* display = x11.display();
    ASSERT_TRUE(test::runUntil([&] { return windowsOf(display, first.processId()).size() == 1; }, 30000))
        << "the offer is the first window shown";
    ASSERT_TRUE(answerOffer(x11, first.processId(), XK_Return,
                            [&] { return windowsOf(display, first.processId()).isEmpty(); }))
        << "Return accepts the offer";

    ASSERT_TRUE(test::runUntil([&] { return processesRunning(moved + u"/bin/parlo"_s) == QList{first.processId()}; },
                               60000))
        << "the moved copy runs in the process that was started";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(QFileInfo(moved + u"/bin/parlo"_s).size(), QFileInfo(QStringLiteral(PARLO_EXECUTABLE)).size());
    EXPECT_TRUE(QFileInfo(moved + u"/bin/parlo"_s).isExecutable());
    EXPECT_EQ(QDir(home + u"/Applications"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"Parlo"_s})
        << "no staging folder is left";

    // The desktop's menu starts the moved copy, with its icon.
    QFile entry(home + u"/.local/share/applications/parlo.desktop"_s);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(entryText.contains(u"\nExec=\""_s + moved + u"/bin/parlo\"\n"_s)) << entryText.toStdString();
    EXPECT_TRUE(entryText.contains(u"\nIcon="_s + moved + u'/' + MenuEntry::iconRelativePath + u'\n')) << entryText.toStdString();
    EXPECT_TRUE(test::runUntil([&] { return !QFileInfo::exists(downloaded); }, 30000)) << "the old copy is trashed";
    EXPECT_TRUE(QFileInfo::exists(home + u"/.local/share/Trash/files/Parlo/bin/parlo"_s));

    // The moved copy shows its window and quits when asked to, in the time any copy
    // takes (0.1 to 0.4 s; a copy left to the system's first process took 1.2 to 1.9 s).
    const QList<qint64> running = processesRunning(moved + u"/bin/parlo"_s);
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(test::runUntil([&] { return !windowsOf(display, running.front()).isEmpty(); }, 30000));
    QElapsedTimer quitting;
    quitting.start();
    ::kill(pid_t(running.front()), SIGTERM);
    EXPECT_TRUE(test::runUntil([&] { return !processExists(running.front()); }, 30000));
    EXPECT_LT(quitting.elapsed(), 1000) << "the quit of the moved copy, until its process is gone";
    ASSERT_TRUE(test::runUntil([&] { return first.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// A logout or shutdown while the offer is up is no answer: the program ends without
// storing 「今後は確認しない」 or 「あとで」, and the offer returns at the next start. The
// same holds for the guide.
TEST(MoveToApplications, ATerminationWhileTheOfferIsUpAnswersNothing)
{
    DownloadedCopy copy;
    ASSERT_NO_FATAL_FAILURE(copy.lay());
    const auto start = withoutSystemApplications(copy.downloaded + u"/bin/parlo"_s);
    if (!start)
        GTEST_SKIP() << "/opt cannot be hidden here (no mount namespace): the machine's /opt would change the move";
    platform::X11Connection x11;
    ASSERT_NE(x11.display(), nullptr) << x11.problem().toStdString();
    Display* display = x11.display();

    for (int launch = 1; launch <= 2; ++launch) {
        Launched parlo(copy, *start);
        ASSERT_TRUE(parlo.waitForStarted());
        ASSERT_TRUE(test::runUntil([&] { return windowsOf(display, parlo.processId()).size() == 1; }, 30000))
            << "the offer is the first window shown, at launch " << launch;
        // The offer stays the only window: the launch waits for its answer.
        EXPECT_FALSE(test::runUntil([&] { return windowsOf(display, parlo.processId()).size() != 1; }, 500));
        ASSERT_EQ(windowsOf(display, parlo.processId()).size(), 1) << launch;

        ::kill(pid_t(parlo.processId()), SIGTERM);
        ASSERT_TRUE(parlo.waitForFinished(30000)) << launch;
        EXPECT_EQ(parlo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(parlo.exitCode(), 0);
        const QString settings = copy.settings();
        EXPECT_FALSE(settings.contains(u"moveToApplicationsNeverAsk"_s)) << settings.toStdString();
        EXPECT_FALSE(settings.contains(u"moveToApplicationsDeferredVersion"_s)) << settings.toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy.moved));
    }

    // Answered with あとで (Escape), the launch goes on to the main window and the
    // first-run guide; a termination with the guide open does not count as its close.
    Launched parlo(copy, *start);
    ASSERT_TRUE(parlo.waitForStarted());
    ASSERT_TRUE(test::runUntil([&] { return windowsOf(display, parlo.processId()).size() == 1; }, 30000));
    ASSERT_TRUE(answerOffer(x11, parlo.processId(), XK_Escape,
                            [&] { return copy.settings().contains(u"moveToApplicationsDeferredVersion"_s); }))
        << "Escape answers あとで";
    ASSERT_TRUE(test::runUntil([&] { return windowsOf(display, parlo.processId()).size() == 2; }, 30000))
        << "the main window and the guide";
    ::kill(pid_t(parlo.processId()), SIGTERM);
    ASSERT_TRUE(parlo.waitForFinished(30000));
    EXPECT_EQ(parlo.exitCode(), 0);
    const QString settings = copy.settings();
    EXPECT_FALSE(settings.contains(u"onboardingCompletedVersion"_s)) << settings.toStdString();
    EXPECT_TRUE(settings.contains(u"onboardingPendingVersion"_s)) << settings.toStdString();
    EXPECT_FALSE(settings.contains(u"moveToApplicationsNeverAsk"_s)) << settings.toStdString();
}

} // namespace
