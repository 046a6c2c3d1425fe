#pragma once

#include "core/Clock.h"
#include "core/Expected.h"
#include "platform/accessibility/Accessibility.h"

#include <QString>

#include <functional>
#include <optional>

namespace parlo::platform {
class Workspace;
} // namespace parlo::platform

namespace parlo {

// What the confirming second reading of a selection compares against.
struct SelectionAXIdentity {
    platform::AccessibleElement focus; // the application's focused element
    platform::AccessibleElement element; // the element (focused or an ancestor) whose selection was read
    std::optional<platform::AccessibleElement> window;
    std::optional<platform::AccessibleRange> range; // absent when read without one
};

// The text selected in the frontmost application.
struct SelectedTextSnapshot {
    QString text; // exactly as read
    QString appName; // "選択元" when the application has none
    qint32 pid = 0;
    QString windowTitle; // cleaned; empty when unreadable
    QString pageURL; // the web page holding the selection; empty when none
    std::optional<SelectionAXIdentity> identity;
};

// Why a selection could not be read; `description` is shown to the user.
struct SelectedTextCaptureError {
    enum class Kind {
        tooLong,
        timedOut,
        selectionChanged,
        notTrusted,
    };

    Kind kind = Kind::timedOut;
    qint64 maximum = 0; // for tooLong

    static SelectedTextCaptureError tooLong(qint64 maximum) { return {Kind::tooLong, maximum}; }
    static SelectedTextCaptureError timedOut() { return {Kind::timedOut, 0}; }
    static SelectedTextCaptureError selectionChanged() { return {Kind::selectionChanged, 0}; }
    static SelectedTextCaptureError notTrusted() { return {Kind::notTrusted, 0}; }

    QString description() const;
    bool operator==(const SelectedTextCaptureError&) const = default;
};

// The longest selection that is read, in characters.
inline constexpr qint64 maximumSelectionLength = 60000;

using SelectedTextCapture = core::Expected<std::optional<SelectedTextSnapshot>, SelectedTextCaptureError>;
using MonotonicClock = std::function<core::Clock::TimePoint()>;

// Reads the selection of the frontmost application twice within 0.25 s and returns it
// only when the second reading confirms the first. Nothing (and no error) when nothing
// usable is selected, Parlo or a password manager is frontmost, or the selection lies
// in a secure field. Blocks the main thread for at most the budget.
SelectedTextCapture captureSelectedText(platform::Accessibility& accessibility, const platform::Workspace& workspace,
                                        const MonotonicClock& now = &core::Clock::now);
// The same, with every error turned into nothing.
std::optional<SelectedTextSnapshot> readSelectedText(platform::Accessibility& accessibility,
                                                     const platform::Workspace& workspace,
                                                     const MonotonicClock& now = &core::Clock::now);

// A window title without a browser's name and memory-use notice at its end.
QString cleanWindowTitle(const QString& title);

// Whether the element is a password field (nothing inside one is read).
bool isSecureNode(std::optional<platform::AccessibleRole> role);

} // namespace parlo
