/*
 * Answers workspace questions on Linux from the X server through Xlib, from /proc and from desktop
 * entries. The window helpers read EWMH properties and climb the window tree to a window that
 * carries a pid. describe then turns a pid and an optional window into a RunningApplication: its
 * id comes from GTK or KDE window properties, the Flatpak info or the window class, and its name
 * from that id's desktop file. The window queries return nothing without a display, while
 * runningApplication still describes a process from /proc alone. openUrl starts the opener as a
 * child process and waits for its exit or a grace timer.
 */
#include "platform/desktop/LinuxWorkspace.h"

#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/X11Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <limits>
#include <vector>

namespace parlo::platform {

namespace {

// With only_if_exists False the server creates an unknown name's atom rather than returning None.
Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// The items of a window property of 32-bit format (Xlib hands them over as longs).
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length is counted in 32-bit units, so up to 4096 items are read. A failed request or
    // another format leaves the result empty, and any data Xlib returned is freed either way.
    if (XGetWindowProperty(display, window, atom(display, name), 0, 4096, False, type, &actualType, &format, &count,
                           &after, &data)
            == Success
        && data && format == 32) {
        // For format 32, Xlib stores each item in a long, so the buffer is read as unsigned long
        // even where long is 64-bit.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

std::optional<QString> textProperty(Display* display, Window window, const char* name)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<QString> text;
    // AnyPropertyType takes any type, so only the 8-bit format decides whether the data counts as
    // text; 65536 units of four bytes allow up to 256 KiB.
    if (XGetWindowProperty(display, window, atom(display, name), 0, 65536, False, AnyPropertyType, &actualType, &format,
                           &count, &after, &data)
            == Success
        && data && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(count));
    if (data)
        XFree(data);
    return text;
}

std::optional<qint64> windowPid(Display* display, Window window)
{
    const auto values = cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    if (values.empty())
        return std::nullopt;
    // Only the first item is used.
    return qint64(values.front());
}

std::optional<QString> windowTitle(Display* display, Window window)
{
    if (auto name = textProperty(display, window, "_NET_WM_NAME"))
        return name;
    return textProperty(display, window, "WM_NAME");
}

// The window of `window` or one of its ancestors that carries a process id.
std::optional<Window> clientWithPid(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    // The walk stops at the root or after 16 levels, so a focus window that lies deep inside a
    // client still reaches the client.
    for (int depth = 0; window && window != root && depth < 16; ++depth) {
        if (windowPid(display, window))
            return window;
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
            return std::nullopt;
        // Only the parent is needed, but the children list XQueryTree allocated must still be
        // freed.
        if (children)
            XFree(children);
        window = parent;
    }
    return std::nullopt;
}

std::optional<Window> activeWindow(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const auto active = cardinals(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // A zero active window (nothing active) falls through to the input focus instead of giving up.
    if (!active.empty() && active.front() != 0)
        return clientWithPid(display, Window(active.front()));
    // No window manager: the window that has the input focus.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot are not windows, so there is nothing to climb from.
    if (focus == None || focus == PointerRoot)
        return std::nullopt;
    return clientWithPid(display, focus);
}

std::optional<QString> flatpakId(qint32 pid)
{
    // The file is read through the process's own root folder and exists only inside a Flatpak
    // sandbox, so for other processes the open fails.
    QFile info(QStringLiteral("/proc/%1/root/.flatpak-info").arg(pid));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file uses desktop-entry syntax under an [Application] group; renaming that group in the
    // first 64 KiB lets entryValue read its name key, with no locale.
    const auto id = DesktopEntries::entryValue(info.read(65536).replace("[Application]", "[Desktop Entry]"),
                                               QStringLiteral("name"), {});
    return id;
}

RunningApplication describe(Display* display, std::optional<Window> window, qint32 pid)
{
    RunningApplication application;
    application.pid = pid;
    // symLinkTarget is empty when the link cannot be read, for example for another user's process,
    // and bundlePath then stays unset; for /usr/bin/gedit it would be /usr/bin.
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!executable.isEmpty())
        application.bundlePath = QFileInfo(executable).absolutePath();

    std::optional<QString> className;
    if (display && window) {
        // The id sources are tried in this order: GTK application id, KDE desktop file, Flatpak
        // name, window class; each fills the id only while it is still empty.
        application.applicationId = textProperty(display, *window, "_GTK_APPLICATION_ID");
        if (!application.applicationId) {
            if (auto desktopFile = textProperty(display, *window, "_KDE_NET_WM_DESKTOP_FILE"))
                application.applicationId = desktopFile;
        }
        XClassHint hint{};
        if (XGetClassHint(display, *window, &hint)) {
            if (hint.res_class)
                className = QString::fromLocal8Bit(hint.res_class);
            // XGetClassHint allocates both strings, so both are freed once res_class has been
            // copied.
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (!application.applicationId)
        application.applicationId = flatpakId(pid);
    if (!application.applicationId)
        application.applicationId = className;
    if (application.applicationId) {
        // The id names the file: "org.gnome.Nautilus" gives "org.gnome.Nautilus.desktop"; Name is
        // read from the first MiB, with the "ja" variant preferred.
        if (auto path = DesktopEntries::findDesktopFile(*application.applicationId + QStringLiteral(".desktop"))) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly))
                application.localizedName
                    = DesktopEntries::entryValue(file.read(1024 * 1024), QStringLiteral("Name"), QStringLiteral("ja"));
        }
    }
    // With no desktop file or no Name, the window class serves as the name.
    if (!application.localizedName)
        application.localizedName = className;
    return application;
}

bool processExists(qint32 pid)
{
    // Every live process has a /proc/<pid> folder, whoever owns it.
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Top-level client windows, bottom to top.
std::vector<Window> stackedClients(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const auto stacking = cardinals(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (!stacking.empty())
        return std::vector<Window>(stacking.begin(), stacking.end());
    // No window manager: the root's children are the top-level windows.
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    // Without EWMH, XQueryTree gives the root's children in stacking order, bottom first, the same
    // order as the EWMH list.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        windows.assign(children, children + count);
        if (children)
            XFree(children);
    }
    return windows;
}

bool hasAtom(const std::vector<unsigned long>& values, Atom wanted)
{
    for (unsigned long value : values) {
        if (value == wanted)
            return true;
    }
    return false;
}

} // namespace

LinuxWorkspace::LinuxWorkspace(X11Connection& connection, QString opener)
    : connection_(connection)
    , opener_(std::move(opener))
{
}

qint32 LinuxWorkspace::ownProcessId() const
{
    return qint32(QCoreApplication::applicationPid());
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const
{
    Display* display = connection_.display();
    if (!display)
        return std::nullopt;
    const auto window = activeWindow(display);
    if (!window)
        return std::nullopt;
    const auto pid = windowPid(display, *window);
    // The pid is read as an unsigned long, so a value that does not fit a positive qint32 is
    // refused.
    if (!pid || *pid <= 0 || *pid > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return describe(display, window, qint32(*pid));
}

std::optional<RunningApplication> LinuxWorkspace::runningApplication(qint32 pid) const
{
    if (!processExists(pid))
        return std::nullopt;
    Display* display = connection_.display();
    std::optional<Window> window;
    if (display) {
        // The list runs bottom to top and the loop stops at the first match, so the process's
        // lowest window is used.
        for (Window client : stackedClients(display)) {
            if (windowPid(display, client) == pid) {
                window = client;
                break;
            }
        }
    }
    // With no display or no matching window, describe still fills the pid, the program folder and
    // the Flatpak id.
    return describe(display, window, pid);
}

bool LinuxWorkspace::screenCaptureAllowed() const
{
    // Screen capture is allowed exactly when an X display is open.
    return connection_.display() != nullptr;
}

QList<WindowInfo> LinuxWorkspace::onScreenWindows() const
{
    Display* display = connection_.display();
    if (!display)
        return {};
    const Window root = DefaultRootWindow(display);
    const Atom typeDesktop = atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const Atom typeNormal = atom(display, "_NET_WM_WINDOW_TYPE_NORMAL");
    const Atom typeDialog = atom(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    const Atom stateHidden = atom(display, "_NET_WM_STATE_HIDDEN");
    const Atom stateAbove = atom(display, "_NET_WM_STATE_ABOVE");

    QList<WindowInfo> windows;
    const std::vector<Window> clients = stackedClients(display);
    // The stacking list is walked backwards, so the result lists the frontmost window first.
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        const Window window = *it;
        XWindowAttributes attributes{};
        // Unviewable windows, which include unmapped ones and mapped children of unmapped windows,
        // are skipped, and so are input-only ones.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable
            || attributes.c_class == InputOnly)
            continue;
        const auto types = cardinals(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        if (hasAtom(types, typeDesktop))
            continue;
        const auto states = cardinals(display, window, "_NET_WM_STATE", XA_ATOM);
        if (hasAtom(states, stateHidden))
            continue;

        WindowInfo info;
        info.number = quint32(window);
        info.ownerPid = windowPid(display, window);
        info.name = windowTitle(display, window);
        const bool normalType = types.empty() || hasAtom(types, typeNormal) || hasAtom(types, typeDialog);
        // Windows with no type, normal windows and dialogs get layer 0 unless they are kept above;
        // docks, panels and windows kept above get 1.
        info.layer = normalType && !hasAtom(states, stateAbove) ? 0 : 1;
        const auto opacity = cardinals(display, window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
        // The mask keeps the low 32 bits of the long; 0x7FFFFFFF gives about 0.5, and a window
        // without the property counts as fully opaque.
        info.alpha = opacity.empty() ? 1.0 : double(opacity.front() & 0xFFFFFFFFul) / double(0xFFFFFFFFul);
        int x = 0, y = 0;
        Window child = 0;
        // The window's origin is translated into root coordinates, which gives its place on screen
        // even when it has been reparented into a frame.
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        info.bounds = QRectF(x, y, attributes.width, attributes.height);
        windows.append(info);
    }
    return windows;
}

QCoro::Task<bool> LinuxWorkspace::openUrl(QUrl url)
{
    // An invalid URL, or a scheme with no known handler, gives false without starting anything.
    if (!url.isValid() || !DesktopEntries::defaultApplication(url.scheme()))
        co_return false;
    // Lives until the opener ends, also past this call (a handler it runs in the
    // foreground may stay for long); the application object takes it along at exit.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener_);
    // The URL is one argument of its own; no shell ever sees it.
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Three paths resume this: a normal exit with code 0 gives true; a crash, a nonzero code or a
    // failure to start gives false; an opener still running after handlerGrace gives true.
    const core::OneShot<bool> opened;
    QObject::connect(process, &QProcess::finished, process, [process, opened](int code, QProcess::ExitStatus status) {
        opened.resume(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, opened](QProcess::ProcessError error) {
        // Only a failure to start is handled here; a crash also ends in finished, which reports it
        // as false.
        if (error != QProcess::FailedToStart)
            return;
        opened.resume(false);
        process->deleteLater();
    });
    const auto grace = core::spawn([opened](core::CancelToken token) -> QCoro::Task<void> {
        if (co_await core::sleepFor(handlerGrace, token))
            opened.resume(true); // still running: the handler has it
    });
    process->start();
    const bool result = co_await opened;
    // The timer is cancelled once a result has arrived, so it does not outlive the call.
    grace.cancel();
    co_return result;
}

std::optional<DefaultApplication> LinuxWorkspace::defaultApplication(const QString& scheme) const
{
    // The same lookup that openUrl relies on before it starts the opener.
    return DesktopEntries::defaultApplication(scheme);
}

} // namespace parlo::platform
