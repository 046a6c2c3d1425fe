#pragma once

#include "core/Clock.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

namespace parlo::platform {

// A UI element of another application, as the accessibility service gives it. Copies
// share one reference. Two handles are equal when they name the same element (not
// merely when they look alike).
class AccessibleElement {
public:
    // What a backend keeps for an element; `identity` decides equality.
    struct Reference {
        virtual ~Reference() = default;
        virtual QString identity() const = 0;
    };

    AccessibleElement() = default;
    explicit AccessibleElement(std::shared_ptr<const Reference> reference)
        : reference_(std::move(reference))
    {
    }

    bool isNull() const { return !reference_; }
    const Reference* reference() const { return reference_.get(); }
    template<typename T>
    const T* as() const
    {
        return dynamic_cast<const T*>(reference_.get());
    }

    bool operator==(const AccessibleElement& other) const
    {
        if (!reference_ || !other.reference_)
            return reference_ == other.reference_;
        return reference_ == other.reference_ || reference_->identity() == other.reference_->identity();
    }

private:
    std::shared_ptr<const Reference> reference_;
};

// What an element is, in the terms the integration needs.
enum class AccessibleRole {
    textField, // a single-line editable text
    textArea, // a multi-line editable text (also rich editors and editable web content)
    comboBox, // an editable combo box
    secureTextField, // a password field: never read, never a paste target
    application,
    window,
    webArea, // a web document
    other,
};

// A selection or caret in an element's text, in UTF-16 units of its value (a caret is
// a range of length 0).
struct AccessibleRange {
    qint64 location = 0;
    qint64 length = 0;

    bool operator==(const AccessibleRange&) const = default;
};

// Why a read gave no value.
enum class AccessibilityFailure {
    unreadable, // an error, no value, or a value of another kind
    cannotComplete, // the application did not answer within the time-out
};

template<typename T>
using AccessibilityResult = std::variant<T, AccessibilityFailure>;

template<typename T>
std::optional<T> valueOf(const AccessibilityResult<T>& result)
{
    if (const T* value = std::get_if<T>(&result))
        return *value;
    return std::nullopt;
}
template<typename T>
bool cannotComplete(const AccessibilityResult<T>& result)
{
    const auto* failure = std::get_if<AccessibilityFailure>(&result);
    return failure && *failure == AccessibilityFailure::cannotComplete;
}

// The accessibility service: focused elements, roles, texts and selections of other
// applications. Every read carries its own time-out, the longest the caller will wait
// for that one answer. Text offsets and lengths are UTF-16 units (a backend whose
// service counts code points converts them).
//
// Contract: main thread only. Calls block for at most their time-out.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether this process may read other applications' elements (the service is
    // running and reachable); asking never shows a prompt. Each call checks afresh, so a
    // service started or allowed after this process counts from the next call.
    virtual bool isTrusted() const = 0;

    // The element with the keyboard focus in the application of `pid`, and that
    // application's focused (active) window. A service without one question for them
    // finds them among the application's elements, which takes many messages, the more
    // the first time an application is asked: each message then waits at most
    // `timeout`, and the whole search at most `searchTimeout` (not less than `timeout`).
    virtual AccessibilityResult<AccessibleElement> focusedElement(qint32 pid, core::Duration timeout,
                                                                  core::Duration searchTimeout)
        = 0;
    virtual AccessibilityResult<AccessibleElement> focusedWindow(qint32 pid, core::Duration timeout,
                                                                 core::Duration searchTimeout)
        = 0;

    virtual AccessibilityResult<AccessibleRole> role(const AccessibleElement& element, core::Duration timeout) = 0;
    virtual AccessibilityResult<AccessibleElement> parent(const AccessibleElement& element, core::Duration timeout) = 0;
    // A window's title.
    virtual AccessibilityResult<QString> title(const AccessibleElement& element, core::Duration timeout) = 0;
    // The element's whole text.
    virtual AccessibilityResult<QString> value(const AccessibleElement& element, core::Duration timeout) = 0;
    // The element's selected range, or its caret as a range of length 0.
    virtual AccessibilityResult<AccessibleRange> selectedRange(const AccessibleElement& element, core::Duration timeout) = 0;
    // The number of separate selected ranges (more than one: a discontiguous selection).
    virtual AccessibilityResult<qint64> selectedRangeCount(const AccessibleElement& element, core::Duration timeout) = 0;
    // The selected text.
    virtual AccessibilityResult<QString> selectedText(const AccessibleElement& element, core::Duration timeout) = 0;
    // The text of `range`.
    virtual AccessibilityResult<QString> stringForRange(const AccessibleElement& element, AccessibleRange range,
                                                        core::Duration timeout)
        = 0;
    // The selected text of a web document read through its own text positions, for
    // documents whose selection spans several elements; may contain U+FFFC for
    // embedded objects.
    virtual AccessibilityResult<QString> selectedTextAcrossElements(const AccessibleElement& element,
                                                                    core::Duration timeout)
        = 0;
    // The address of the document the element shows.
    virtual AccessibilityResult<QUrl> url(const AccessibleElement& element, core::Duration timeout) = 0;
    // The document a window shows, as its path or address text.
    virtual AccessibilityResult<QString> document(const AccessibleElement& window, core::Duration timeout) = 0;
};

} // namespace parlo::platform
