#pragma once

#include "platform/accessibility/Accessibility.h"

#include <QString>

#include <optional>

namespace parlo::platform {
class Workspace;
} // namespace parlo::platform

namespace parlo {

// The text field of another application that had the keyboard focus when a dictation
// began; the finished text is pasted into it.
struct InsertionTarget {
    qint32 pid = 0;
    QString name; // the application's name; "入力先" when it has none
    platform::AccessibleElement element;
    QString surroundingText; // up to 500 characters around the caret; empty when not read
    std::optional<platform::AccessibleRange> initialSelection; // absent when unreadable
    QString windowTitle; // empty when unreadable

    // Whether the same field of the same application still has the focus with the
    // caret and selection where they were (an unreadable selection counts as unchanged).
    bool isStillFocused(platform::Accessibility& accessibility, const platform::Workspace& workspace) const;
};

// The focused editable field of the frontmost other application; nothing when
// accessibility is not available, Parlo itself is frontmost, or the focus is not on an
// editable, non-secure text field. The surrounding text is read only when asked for
// and never from password managers.
std::optional<InsertionTarget> captureInsertionTarget(platform::Accessibility& accessibility,
                                                      const platform::Workspace& workspace, bool readSurroundingText);

// Element readers, tolerant of every failure.
std::optional<platform::AccessibleElement> focusedElement(platform::Accessibility& accessibility, qint32 pid);
bool hasEditableRole(platform::Accessibility& accessibility, const platform::AccessibleElement& element);
bool isSecureTextField(platform::Accessibility& accessibility, const platform::AccessibleElement& element);
std::optional<platform::AccessibleRange> selectedTextRange(platform::Accessibility& accessibility,
                                                           const platform::AccessibleElement& element);
QString surroundingText(platform::Accessibility& accessibility, const platform::AccessibleElement& element);

// The part of `value` around `caret` (UTF-16; none: the end): 300 units before it and
// 150 after, widened to whole characters, then at most 500 characters.
QString surroundingWindow(const QString& value, std::optional<qint64> caret);

} // namespace parlo
