#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace parlo::platform {
class Accessibility;
class Workspace;
struct WindowInfo;
} // namespace parlo::platform

namespace parlo {

// The frontmost window of another application, to be read for context.
struct WindowContextTarget {
    qint32 pid = 0;
    quint32 windowID = 0;
    QString appName; // "入力先" when the application has no name
    QString title;
    QRectF bounds; // screen coordinates; empty when unknown

    bool operator==(const WindowContextTarget&) const = default;
};

// The frontmost other application's front window, when it may be read: screen capture
// allowed, not a password manager, no secure field focused, and the front usable
// window belongs to that application.
std::optional<WindowContextTarget> frontmostWindowTarget(platform::Workspace& workspace,
                                                         platform::Accessibility& accessibility);

// A normal-layer, visible window of at least 32 × 32.
bool isUsableWindow(const platform::WindowInfo& window);

// Password managers and key stores, by identifier prefix or name word, ignoring case.
bool isSensitiveApp(const std::optional<QString>& applicationId, const std::optional<QString>& name);

// Whether the focused element of that application is a password field; false when it
// cannot be told.
bool isSecureFieldFocused(platform::Accessibility& accessibility, qint32 pid);

} // namespace parlo
