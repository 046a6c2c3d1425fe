/*
 * Captures the focused text field of the frontmost other application through the accessibility
 * service, and later checks that it still has the focus unchanged. Every read goes through valueOf
 * with a quarter-second time-out, so a failed or slow read becomes an empty optional.
 * captureInsertionTarget gathers the target's data once. isStillFocused repeats the application,
 * role, element and selection checks against that captured state.
 */
#include "integration/InsertionTarget.h"

#include "core/Graphemes.h"
#include "integration/WindowContextTarget.h"
#include "platform/desktop/Workspace.h"

#include <algorithm>

namespace parlo {

using platform::AccessibleElement;
using platform::AccessibleRole;

namespace {

// Every accessibility read here uses this time-out, which bounds how long one unresponsive read
// can stall.
constexpr core::Duration readTimeout = core::seconds(0.25);

} // namespace

std::optional<AccessibleElement> focusedElement(platform::Accessibility& accessibility, qint32 pid)
{
    return platform::valueOf(accessibility.focusedElement(pid, readTimeout, readTimeout));
}

bool hasEditableRole(platform::Accessibility& accessibility, const AccessibleElement& element)
{
    const auto role = platform::valueOf(accessibility.role(element, readTimeout));
    // Combo boxes count as editable. A failed role read matches none of the three roles, giving
    // false.
    return role == AccessibleRole::textField || role == AccessibleRole::textArea || role == AccessibleRole::comboBox;
}

bool isSecureTextField(platform::Accessibility& accessibility, const AccessibleElement& element)
{
    return platform::valueOf(accessibility.role(element, readTimeout)) == AccessibleRole::secureTextField;
}

std::optional<platform::AccessibleRange> selectedTextRange(platform::Accessibility& accessibility,
                                                           const AccessibleElement& element)
{
    return platform::valueOf(accessibility.selectedRange(element, readTimeout));
}

QString surroundingWindow(const QString& value, std::optional<qint64> caret)
{
    const qint64 length = value.size();
    // A missing caret means the end of the text, and an out-of-range caret is clamped. For
    // example, length 1000 and caret 800 give the UTF-16 range 500 to 950.
    const qint64 at = std::clamp<qint64>(caret.value_or(length), 0, length);
    qint64 start = std::max<qint64>(0, at - 300);
    qint64 end = std::min<qint64>(length, at + 150);
    // Widen to whole characters.
    const qsizetype first = core::Graphemes::indexAt(value, start);
    start = core::Graphemes::offsetOf(value, first);
    // The end moves forward only when it falls inside a character, so a surrogate pair or
    // multi-scalar character is kept whole.
    if (!core::Graphemes::isBoundary(value, end))
        end = core::Graphemes::offsetOf(value, core::Graphemes::indexAt(value, end) + 1);
    // After widening, the slice is capped at 500 graphemes.
    return core::Graphemes::prefix(QStringView(value).mid(start, end - start), 500);
}

QString surroundingText(platform::Accessibility& accessibility, const AccessibleElement& element)
{
    const auto value = platform::valueOf(accessibility.value(element, readTimeout));
    if (!value)
        return {};
    std::optional<qint64> caret;
    // An unreadable selection still yields text, taken from the end of the value.
    if (auto range = selectedTextRange(accessibility, element))
        caret = range->location;
    return surroundingWindow(*value, caret);
}

std::optional<InsertionTarget> captureInsertionTarget(platform::Accessibility& accessibility,
                                                      const platform::Workspace& workspace, bool readSurroundingText)
{
    // Without accessibility permission, nothing else is read.
    if (!accessibility.isTrusted())
        return std::nullopt;
    const auto application = workspace.frontmostApplication();
    // The application's own process is never a target.
    if (!application || application->pid == workspace.ownProcessId())
        return std::nullopt;
    const auto element = focusedElement(accessibility, application->pid);
    // Secure fields are refused here and again in isStillFocused.
    if (!element || !hasEditableRole(accessibility, *element) || isSecureTextField(accessibility, *element))
        return std::nullopt;

    InsertionTarget target;
    target.pid = application->pid;
    target.name = application->localizedName.value_or(QStringLiteral("入力先"));
    target.element = *element;
    // Password managers keep their fields to themselves, also when not marked secure.
    if (readSurroundingText && !isSensitiveApp(application->applicationId, application->localizedName))
        target.surroundingText = surroundingText(accessibility, *element);
    // isStillFocused compares the current selection against this one to tell that the caret moved.
    target.initialSelection = selectedTextRange(accessibility, *element);
    // The window title is optional; failing to read the window or its title leaves it empty.
    if (auto window = platform::valueOf(accessibility.focusedWindow(application->pid, readTimeout, readTimeout))) {
        if (auto title = platform::valueOf(accessibility.title(*window, readTimeout)))
            target.windowTitle = *title;
    }
    return target;
}

bool InsertionTarget::isStillFocused(platform::Accessibility& accessibility,
                                     const platform::Workspace& workspace) const
{
    const auto application = workspace.frontmostApplication();
    if (!application || application->pid != pid)
        return false;
    const auto current = focusedElement(accessibility, pid);
    // Besides the capture checks, the focused element must equal the captured one.
    if (!current || !hasEditableRole(accessibility, *current) || isSecureTextField(accessibility, *current)
        || !(*current == element))
        return false;
    if (!initialSelection)
        return true;
    const auto selection = selectedTextRange(accessibility, *current);
    // A selection that cannot be read now counts as unchanged; only a readable, different range
    // fails.
    return !selection || *selection == *initialSelection;
}

} // namespace parlo
