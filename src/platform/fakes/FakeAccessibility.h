#pragma once

#include "platform/accessibility/Accessibility.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

namespace parlo::platform {

// One element of a scripted tree; every field defaults, so tests name only what they set.
struct FakeAccessibilityNode {
    std::optional<AccessibleRole> role{};
    QString parent{}; // id of the parent node; empty for none
    std::optional<QString> title{};
    std::optional<QString> value{};
    std::optional<AccessibleRange> selectedRange{};
    std::optional<qint64> selectedRangeCount{};
    std::optional<QString> selectedText{};
    std::optional<QString> stringForRange{}; // when absent, cut from `value`
    std::optional<QString> selectedTextAcrossElements{};
    std::optional<QUrl> url{};
    std::optional<QString> document{};
    QSet<QString> stalled{}; // attribute names that time out
};

// The accessibility service of tests: element trees built by the test. Every read of
// an attribute the node does not have answers `unreadable`; attributes listed in
// `stalled` answer `cannotComplete`. `onRead` runs before every read with the
// attribute's name ("focusedElement", "role", "value" …), so a test can move a clock
// or change the tree between two reads.
class FakeAccessibility final : public Accessibility {
public:
    using Node = FakeAccessibilityNode;

    bool trusted = true;

    // Adds or replaces the node with this id.
    Node& add(const QString& id, Node node = {});
    Node& node(const QString& id);
    void remove(const QString& id) { nodes_.remove(id); }
    // A handle of the node (the same element for equal ids).
    AccessibleElement element(const QString& id) const;
    // What the application of `pid` reports as focused (empty id: nothing).
    void setFocus(qint32 pid, const QString& elementId, const QString& windowId = {});
    // Answers `cannotComplete` for the application's focus reads.
    void stallApplication(qint32 pid, bool stalled = true);

    std::function<void(const QString& attribute)> onRead;
    // Every read, as "attribute@node" (or "attribute@pid:N"), with its time-out.
    QStringList reads;
    QList<core::Duration> timeouts;
    // The whole-search time-out of every focus read.
    QList<core::Duration> searchTimeouts;

    bool isTrusted() const override { return trusted; }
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
    struct Focus {
        QString element;
        QString window;
    };

    const Node* begin(const QString& attribute, const AccessibleElement& element, core::Duration timeout);
    template<typename T>
    AccessibilityResult<T> read(const QString& attribute, const AccessibleElement& element, core::Duration timeout,
                                std::optional<T> Node::*field);
    AccessibilityResult<AccessibleElement> focus(const QString& attribute, qint32 pid, core::Duration timeout,
                                                 QString Focus::*which);

    QHash<QString, Node> nodes_;
    QHash<qint32, Focus> focus_;
    QSet<qint32> stalledApplications_;
};

} // namespace parlo::platform
