#pragma once

#include "platform/accessibility/Accessibility.h"

namespace parlo::platform {

// The accessibility service of the Linux desktop, AT-SPI, over its own D-Bus bus.
// Applications are found by process id among the registry's applications; the
// focused element is the focused descendant of the application's active window.
// AT-SPI counts text offsets in code points; they are converted to UTF-16 here.
// Caching is turned off for every application read, since nothing here processes
// AT-SPI's change events. Text-marker selections and window documents are not part of
// AT-SPI and read as unreadable. "Trusted" means the accessibility bus answers; until it
// has, each trust check asks it again, while the other calls use the last answer.
class AtspiAccessibility final : public Accessibility {
public:
    AtspiAccessibility();
    ~AtspiAccessibility() override;

    bool isTrusted() const override;
    AccessibilityResult<AccessibleElement> focusedElement(qint32 pid, core::Duration timeout,
                                                          core::Duration searchTimeout) override;
    AccessibilityResult<AccessibleElement> focusedWindow(qint32 pid, core::Duration timeout,
                                                         core::Duration searchTimeout) override;
    AccessibilityResult<AccessibleRole> role(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<AccessibleElement> parent(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<QString> title(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<QString> value(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<AccessibleRange> selectedRange(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<qint64> selectedRangeCount(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<QString> selectedText(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<QString> stringForRange(const AccessibleElement& element, AccessibleRange range,
                                                core::Duration timeout) override;
    AccessibilityResult<QString> selectedTextAcrossElements(const AccessibleElement& element,
                                                            core::Duration timeout) override;
    AccessibilityResult<QUrl> url(const AccessibleElement& element, core::Duration timeout) override;
    AccessibilityResult<QString> document(const AccessibleElement& window, core::Duration timeout) override;

private:
    bool ready() const;

    mutable int initialised_ = -1; // -1 not tried, 0 failed (tried again by isTrusted), 1 ready
};

} // namespace parlo::platform
