/*
 * Answers accessibility reads from a scripted table of nodes keyed by id, and logs every read.
 * Elements are FakeReference handles that carry only an id, so a handle outlives a removed node
 * and then reads as unreadable. Each read runs onRead, records the attribute and time-out, and
 * only then looks up the node, so a tree change made inside onRead affects that same read. Element
 * reads fail for a missing node, then for a stalled attribute, then for an absent value. Focus
 * reads check a stalled application before the focus entry.
 */
#include "platform/fakes/FakeAccessibility.h"

namespace parlo::platform {

namespace {

struct FakeReference final : AccessibleElement::Reference {
    explicit FakeReference(QString id)
        : id(std::move(id))
    {
    }
    QString identity() const override { return id; }
    QString id;
};

QString idOf(const AccessibleElement& element)
{
    // A null element maps to the empty id, which finds a node only if a test added one under the
    // empty id.
    return element.isNull() ? QString() : element.reference()->identity();
}

} // namespace

FakeAccessibility::Node& FakeAccessibility::add(const QString& id, Node node)
{
    nodes_.insert(id, std::move(node));
    // Hands back the stored node rather than the argument, so a test can keep editing what the
    // fake answers.
    return nodes_[id];
}

FakeAccessibility::Node& FakeAccessibility::node(const QString& id)
{
    // QHash's operator[] inserts a default Node for an unknown id, so this also creates nodes.
    return nodes_[id];
}

AccessibleElement FakeAccessibility::element(const QString& id) const
{
    return AccessibleElement(std::make_shared<FakeReference>(id));
}

void FakeAccessibility::setFocus(qint32 pid, const QString& elementId, const QString& windowId)
{
    // Replaces any earlier focus of the same pid.
    focus_.insert(pid, Focus{elementId, windowId});
}

void FakeAccessibility::stallApplication(qint32 pid, bool stalled)
{
    if (stalled)
        stalledApplications_.insert(pid);
    else
        stalledApplications_.remove(pid);
}

// `which` picks the Focus member to return, so focusedElement and focusedWindow share one path.
AccessibilityResult<AccessibleElement> FakeAccessibility::focus(const QString& attribute, qint32 pid,
                                                                core::Duration timeout, QString Focus::*which)
{
    if (onRead)
        onRead(attribute);
    reads.append(attribute + QStringLiteral("@pid:") + QString::number(pid));
    timeouts.append(timeout);
    // The read has already been logged here, so a stalled application still shows up in reads and
    // timeouts.
    if (stalledApplications_.contains(pid))
        return AccessibilityFailure::cannotComplete;
    const auto found = focus_.constFind(pid);
    // Unreadable when the pid has no focus set, the chosen id is empty, or that id names no node,
    // for instance one removed after setFocus.
    if (found == focus_.constEnd() || (found.value().*which).isEmpty() || !nodes_.contains(found.value().*which))
        return AccessibilityFailure::unreadable;
    return element(found.value().*which);
}

AccessibilityResult<AccessibleElement> FakeAccessibility::focusedElement(qint32 pid, core::Duration timeout,
                                                                         core::Duration searchTimeout)
{
    searchTimeouts.append(searchTimeout);
    return focus(QStringLiteral("focusedElement"), pid, timeout, &Focus::element);
}

AccessibilityResult<AccessibleElement> FakeAccessibility::focusedWindow(qint32 pid, core::Duration timeout,
                                                                        core::Duration searchTimeout)
{
    searchTimeouts.append(searchTimeout);
    return focus(QStringLiteral("focusedWindow"), pid, timeout, &Focus::window);
}

const FakeAccessibility::Node* FakeAccessibility::begin(const QString& attribute, const AccessibleElement& element,
                                                        core::Duration timeout)
{
    if (onRead)
        onRead(attribute);
    const QString id = idOf(element);
    reads.append(attribute + u'@' + id);
    timeouts.append(timeout);
    // The lookup comes after onRead, so a node added or removed there counts for this read. The
    // returned pointer points into nodes_ and is used before anything else changes the table.
    const auto found = nodes_.constFind(id);
    return found == nodes_.constEnd() ? nullptr : &found.value();
}

template<typename T>
AccessibilityResult<T> FakeAccessibility::read(const QString& attribute, const AccessibleElement& element,
                                               core::Duration timeout, std::optional<T> Node::*field)
{
    const Node* node = begin(attribute, element, timeout);
    if (!node)
        return AccessibilityFailure::unreadable;
    // The stall check comes before the presence check, so a stalled attribute answers
    // cannotComplete even when the node has no value for it.
    if (node->stalled.contains(attribute))
        return AccessibilityFailure::cannotComplete;
    if (!(node->*field))
        return AccessibilityFailure::unreadable;
    return *(node->*field);
}

AccessibilityResult<AccessibleRole> FakeAccessibility::role(const AccessibleElement& element, core::Duration timeout)
{
    return read(QStringLiteral("role"), element, timeout, &Node::role);
}

AccessibilityResult<AccessibleElement> FakeAccessibility::parent(const AccessibleElement& element,
                                                                 core::Duration timeout)
{
    const Node* node = begin(QStringLiteral("parent"), element, timeout);
    if (!node)
        return AccessibilityFailure::unreadable;
    if (node->stalled.contains(QStringLiteral("parent")))
        return AccessibilityFailure::cannotComplete;
    // The parent id must name a node that still exists, not merely be set.
    if (node->parent.isEmpty() || !nodes_.contains(node->parent))
        return AccessibilityFailure::unreadable;
    return this->element(node->parent);
}

AccessibilityResult<QString> FakeAccessibility::title(const AccessibleElement& element, core::Duration timeout)
{
    return read(QStringLiteral("title"), element, timeout, &Node::title);
}

AccessibilityResult<QString> FakeAccessibility::value(const AccessibleElement& element, core::Duration timeout)
{
    return read(QStringLiteral("value"), element, timeout, &Node::value);
}

AccessibilityResult<AccessibleRange> FakeAccessibility::selectedRange(const AccessibleElement& element,
                                                                      core::Duration timeout)
{
    return read(QStringLiteral("selectedRange"), element, timeout, &Node::selectedRange);
}

AccessibilityResult<qint64> FakeAccessibility::selectedRangeCount(const AccessibleElement& element,
                                                                  core::Duration timeout)
{
    return read(QStringLiteral("selectedRangeCount"), element, timeout, &Node::selectedRangeCount);
}

AccessibilityResult<QString> FakeAccessibility::selectedText(const AccessibleElement& element, core::Duration timeout)
{
    return read(QStringLiteral("selectedText"), element, timeout, &Node::selectedText);
}

AccessibilityResult<QString> FakeAccessibility::stringForRange(const AccessibleElement& element, AccessibleRange range,
                                                               core::Duration timeout)
{
    const Node* node = begin(QStringLiteral("stringForRange"), element, timeout);
    if (!node)
        return AccessibilityFailure::unreadable;
    if (node->stalled.contains(QStringLiteral("stringForRange")))
        return AccessibilityFailure::cannotComplete;
    // A scripted string is returned for every range, whether or not the range fits.
    if (node->stringForRange)
        return *node->stringForRange;
    // Example: with value "hello", range {1, 3} gives "ell", while {3, 3} ends at 6, past the 5
    // characters, and is unreadable.
    if (!node->value || range.location < 0 || range.length < 0 || range.location + range.length > node->value->size())
        return AccessibilityFailure::unreadable;
    return node->value->mid(range.location, range.length);
}

AccessibilityResult<QString> FakeAccessibility::selectedTextAcrossElements(const AccessibleElement& element,
                                                                           core::Duration timeout)
{
    return read(QStringLiteral("selectedTextAcrossElements"), element, timeout, &Node::selectedTextAcrossElements);
}

AccessibilityResult<QUrl> FakeAccessibility::url(const AccessibleElement& element, core::Duration timeout)
{
    return read(QStringLiteral("url"), element, timeout, &Node::url);
}

AccessibilityResult<QString> FakeAccessibility::document(const AccessibleElement& window, core::Duration timeout)
{
    // The window handle is read like any element, from its node's document field.
    return read(QStringLiteral("document"), window, timeout, &Node::document);
}

} // namespace parlo::platform
