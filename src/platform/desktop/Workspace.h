#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

namespace parlo::platform {

// A running application as the desktop knows it.
struct RunningApplication {
    qint32 pid = 0;
    // The application's identifier in reverse-DNS form where the desktop has one (the
    // desktop-entry id of a Flatpak or GTK application, "org.keepassxc.KeePassXC"), else
    // its window class ("firefox-esr"); nothing when neither is known.
    std::optional<QString> applicationId;
    // The name users see ("KeePassXC"); nothing when unknown.
    std::optional<QString> localizedName;
    // The folder of the application's executable; empty when unknown.
    QString bundlePath;

    bool operator==(const RunningApplication&) const = default;
};

// One entry of the window list. A field the window system did not give, or gave in a
// form that could not be read, is absent.
struct WindowInfo {
    std::optional<quint32> number; // the window system's window id
    std::optional<qint64> ownerPid;
    std::optional<QString> name; // the title
    std::optional<qint64> layer; // 0 for normal windows; docks, panels and menus are above
    std::optional<double> alpha; // 0 fully transparent … 1 opaque
    std::optional<QRectF> bounds; // screen coordinates

    bool operator==(const WindowInfo&) const = default;
};

// The application the desktop hands a URL scheme to ("mailto").
struct DefaultApplication {
    QString path; // the file that describes or is the application (a .desktop file)
    std::optional<QString> identifier; // compared with RunningApplication::applicationId
    QString displayName; // the name users see

    bool operator==(const DefaultApplication&) const = default;
};

// The desktop: running applications, the frontmost one, the windows on screen, and
// opening URLs.
//
// Contract: main thread only; every query asks the system anew (nothing is cached, so
// a change takes effect at once) and returns quickly. Opening a URL never blocks: it
// resumes on the main thread once the outcome is known.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual qint32 ownProcessId() const = 0;
    // The application of the window that has the focus.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // Nothing when no process has that id.
    virtual std::optional<RunningApplication> runningApplication(qint32 pid) const = 0;

    // Whether this process may read the pixels of other applications' windows; asking
    // never shows a prompt.
    virtual bool screenCaptureAllowed() const = 0;
    // The windows on screen, front to back, desktop elements excluded.
    virtual QList<WindowInfo> onScreenWindows() const = 0;

    // Hands the URL to the desktop's handler. True once the handler has taken it; false
    // at once when the desktop knows no handler for the URL's scheme, and false when
    // the handler could not be started or reported a failure.
    virtual QCoro::Task<bool> openUrl(QUrl url) = 0;
    // The application that opens URLs of this scheme ("mailto"), if any.
    virtual std::optional<DefaultApplication> defaultApplication(const QString& scheme) const = 0;
};

} // namespace parlo::platform
