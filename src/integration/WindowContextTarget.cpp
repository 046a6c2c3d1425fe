#include "integration/WindowContextTarget.h"

#include "core/Characters.h"
#include "integration/SensitiveApplicationEntries.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/desktop/Workspace.h"

namespace parlo {

bool isSensitiveApp(const std::optional<QString>& applicationId, const std::optional<QString>& name)
{
    const QString identifier = core::Characters::lowercased(applicationId.value_or(QString()));
    const QString lowerName = core::Characters::lowercased(name.value_or(QString()));
    for (const QString& prefix : sensitiveApplicationIdPrefixes()) {
        if (identifier.startsWith(prefix))
            return true;
    }
    for (const QString& word : sensitiveNameWords()) {
        if (lowerName.contains(word))
            return true;
    }
    return false;
}

bool isSecureFieldFocused(platform::Accessibility& accessibility, qint32 pid)
{
    constexpr core::Duration timeout = core::seconds(0.08);
    if (!accessibility.isTrusted())
        return false;
    const auto focused = platform::valueOf(accessibility.focusedElement(pid, timeout, timeout));
    if (!focused)
        return false;
    return platform::valueOf(accessibility.role(*focused, timeout)) == platform::AccessibleRole::secureTextField;
}

bool isUsableWindow(const platform::WindowInfo& window)
{
    return window.layer == 0 && window.alpha && *window.alpha > 0 && window.bounds && window.bounds->width() >= 32
        && window.bounds->height() >= 32;
}

std::optional<WindowContextTarget> frontmostWindowTarget(platform::Workspace& workspace,
                                                         platform::Accessibility& accessibility)
{
    if (!workspace.screenCaptureAllowed())
        return std::nullopt;
    const auto application = workspace.frontmostApplication();
    if (!application || application->pid == workspace.ownProcessId())
        return std::nullopt;
    if (isSensitiveApp(application->applicationId, application->localizedName))
        return std::nullopt;
    if (isSecureFieldFocused(accessibility, application->pid))
        return std::nullopt;
    for (const platform::WindowInfo& window : workspace.onScreenWindows()) {
        if (!isUsableWindow(window))
            continue;
        // Only the front usable window counts: another application's window in front
        // means the frontmost application's window is not what the user sees.
        if (window.ownerPid != application->pid || !window.number)
            return std::nullopt;
        WindowContextTarget target;
        target.pid = application->pid;
        target.windowID = *window.number;
        target.appName = application->localizedName.value_or(QStringLiteral("入力先"));
        target.title = window.name.value_or(QString());
        target.bounds = window.bounds.value_or(QRectF());
        return target;
    }
    return std::nullopt;
}

} // namespace parlo
