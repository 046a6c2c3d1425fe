/*
 * A fake desktop whose answers all come from public fields the test sets directly; openUrl appends
 * every URL it is given, whatever the answer.
 */
#pragma once

#include "platform/desktop/Workspace.h"

#include <QHash>
#include <QList>

namespace parlo::platform {

// The desktop of tests: every answer is set by the test; opened URLs are recorded.
class FakeWorkspace final : public Workspace {
public:
    qint32 ownPid = 100;
    std::optional<RunningApplication> frontmost;
    QHash<qint32, RunningApplication> applications; // besides `frontmost`
    bool captureAllowed = true;
    QList<WindowInfo> windows;
    bool openSucceeds = true;
    QList<QUrl> openedUrls;
    QHash<QString, DefaultApplication> defaults;

    qint32 ownProcessId() const override { return ownPid; }
    std::optional<RunningApplication> frontmostApplication() const override { return frontmost; }
    // The applications table is checked first, so an entry there wins over `frontmost` with the
    // same pid; `frontmost` is returned only when its pid matches.
    std::optional<RunningApplication> runningApplication(qint32 pid) const override
    {
        if (applications.contains(pid))
            return applications.value(pid);
        if (frontmost && frontmost->pid == pid)
            return frontmost;
        return std::nullopt;
    }
    bool screenCaptureAllowed() const override { return captureAllowed; }
    QList<WindowInfo> onScreenWindows() const override { return windows; }
    // The URL is recorded before the answer, so a failing open is still listed. The coroutine
    // finishes without suspending.
    QCoro::Task<bool> openUrl(QUrl url) override
    {
        openedUrls.append(url);
        co_return openSucceeds;
    }
    std::optional<DefaultApplication> defaultApplication(const QString& scheme) const override
    {
        // An unknown scheme gives no application.
        if (defaults.contains(scheme))
            return defaults.value(scheme);
        return std::nullopt;
    }
};

} // namespace parlo::platform
