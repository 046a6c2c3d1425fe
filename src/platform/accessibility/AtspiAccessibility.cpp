// AT-SPI (GLib) headers first: Qt's `signals` keyword macro breaks GLib's headers.
#include <atspi/atspi.h>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/system/Logging.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <variant>

namespace parlo::platform {

namespace {

// Owns one GObject reference to an AT-SPI element and releases it on destruction. Copies of an
// AccessibleElement share this object, so the release happens once, when the last copy goes.
struct AtspiReference final : AccessibleElement::Reference {
    explicit AtspiReference(AtspiAccessible* accessible)
        : accessible(accessible)
    {
    }
    ~AtspiReference() override { g_object_unref(accessible); }

    QString identity() const override
    {
        const AtspiObject* object = ATSPI_OBJECT(accessible);
        const char* bus = object->app ? object->app->bus_name : nullptr;
        // Identity is the owning application's bus name and the object path joined by '|', e.g.
        // ":1.42|/org/a11y/atspi/accessible/7". Two proxies fetched separately for one element
        // therefore compare equal; a missing bus or path becomes an empty part.
        return QString::fromUtf8(bus ? bus : "") + u'|' + QString::fromUtf8(object->path ? object->path : "");
    }

    AtspiAccessible* accessible;
};

// Takes over one reference.
AccessibleElement wrap(AtspiAccessible* accessible)
{
    return AccessibleElement(std::make_shared<AtspiReference>(accessible));
}

AtspiAccessible* unwrap(const AccessibleElement& element)
{
    // as<> uses dynamic_cast, so a null handle or a handle from another backend gives null.
    const auto* reference = element.as<AtspiReference>();
    return reference ? reference->accessible : nullptr;
}

void setTimeout(core::Duration timeout)
{
    // Rounding up turns a sub-millisecond time-out into 1 ms rather than 0, and the clamp keeps it
    // within 1 ms to 60 s, which fits an int. The setting is process-wide in libatspi, so it holds
    // for every call until the next setTimeout.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    atspi_set_timeout(int(std::clamp<long long>(ms, 1, 60000)), -1);
}

// The element behind a handle, with the time-out set for the next call; null for a
// handle of another backend.
AtspiAccessible* prepared(const AccessibleElement& element, core::Duration timeout)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible)
        setTimeout(timeout);
    return accessible;
}

// An error of a call: a D-Bus time-out means the application did not answer. The log
// names the call and the bus's error, never the text read.
AccessibilityFailure failureOf(const char* call, GError* error)
{
    // Without a GError the failure stays unreadable. A time-out is recognised from the lowercased
    // message text, e.g. "Timeout was reached" matches "timeout". The error is freed here, so
    // callers must not touch it afterwards.
    AccessibilityFailure failure = AccessibilityFailure::unreadable;
    if (error) {
        qCWarning(platformLog, "AT-SPI %s failed: %s", call, error->message);
        const QString message = QString::fromUtf8(error->message).toLower();
        if (message.contains(u"timeout") || message.contains(u"timed out") || message.contains(u"no reply")
            || message.contains(u"did not receive a reply"))
            failure = AccessibilityFailure::cannotComplete;
        g_error_free(error);
    }
    return failure;
}

QString takeText(gchar* text)
{
    // Takes ownership of a g_malloc'd string and frees it; a null pointer gives an empty QString.
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Code-point offset → UTF-16 offset in `text`; -1 past its end.
qint64 utf16Offset(const QString& text, qint64 codePoints)
{
    qint64 units = 0;
    // Walks one code point at a time, counting a valid surrogate pair as 2 units and a lone
    // surrogate as 1. E.g. in "a😀b", code point 2 is unit 3. An offset equal to the code-point
    // count returns text.size().
    for (qint64 i = 0; i < codePoints; ++i) {
        if (units >= text.size())
            return -1;
        units += (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()) ? 2 : 1;
    }
    return units;
}

// UTF-16 offset → code points; -1 when it splits a pair or lies past the end.
qint64 codePointOffset(const QString& text, qint64 units)
{
    // An offset equal to the size is valid: it is the end of the text.
    if (units < 0 || units > text.size())
        return -1;
    // A position between a high and a low surrogate has no code-point offset.
    if (units > 0 && units < text.size() && text[units].isLowSurrogate() && text[units - 1].isHighSurrogate())
        return -1;
    // Counts the code points in the prefix; e.g. 3 units of "a😀b" gives 2.
    return QStringView(text).left(units).toUcs4().size();
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    // A missing state set counts as lacking the state.
    const bool has = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return has;
}

AtspiAccessible* childAt(AtspiAccessible* parent, int index)
{
    GError* error = nullptr;
    AtspiAccessible* child = atspi_accessible_get_child_at_index(parent, index, &error);
    // Errors are dropped: a failed read gives a null child, which every caller skips.
    if (error)
        g_error_free(error);
    return child;
}

int childCount(AtspiAccessible* parent)
{
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(parent, &error);
    // A failed count becomes 0, so loops over the children end at once.
    if (error) {
        g_error_free(error);
        return 0;
    }
    return count;
}

// Elapsed time against the whole search's limit.
struct SearchClock {
    QElapsedTimer clock;
    qint64 limitMs = 0;

    // The limit is rounded up to whole milliseconds, and timing starts at construction.
    explicit SearchClock(core::Duration limit)
        : limitMs(std::chrono::ceil<std::chrono::milliseconds>(limit).count())
    {
        clock.start();
    }
    bool expired() const { return clock.elapsed() > limitMs; }
};

// The registered application of `pid`, within the search's limit. The first look at an
// application is slow (its connection is set up), so `expired` tells a late answer from
// an absent application.
AtspiAccessible* applicationOf(qint32 pid, const SearchClock& search)
{
    // Applications are the desktop's children; each is asked for its process id until one matches.
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible* found = nullptr;
    const int count = childCount(desktop);
    // The loop stops at the first match or when the search's time runs out. A late stop leaves
    // `found` null, and the caller tells that case apart through expired().
    for (int i = 0; i < count && !found && !search.expired(); ++i) {
        AtspiAccessible* application = childAt(desktop, i);
        if (!application)
            continue;
        GError* error = nullptr;
        const guint applicationPid = atspi_accessible_get_process_id(application, &error);
        if (!error && qint32(applicationPid) == pid) {
            // Turns off libatspi's cache for this application, so reads of its elements are
            // fetched afresh rather than served from cached state.
            atspi_accessible_set_cache_mask(application, ATSPI_CACHE_NONE);
            found = application;
        } else {
            // Applications that do not match are released; only the match's reference goes back to
            // the caller.
            g_object_unref(application);
        }
        if (error)
            g_error_free(error);
    }
    g_object_unref(desktop);
    return found;
}

// The application's active window (or its only window).
AtspiAccessible* activeWindowOf(AtspiAccessible* application)
{
    const int count = childCount(application);
    AtspiAccessible* only = nullptr;
    for (int i = 0; i < count; ++i) {
        AtspiAccessible* window = childAt(application, i);
        if (!window)
            continue;
        // An active window is returned at once, and any fallback already held is released.
        if (hasState(window, ATSPI_STATE_ACTIVE)) {
            if (only)
                g_object_unref(only);
            return window;
        }
        // With no active window, an application's single window is kept as a fallback. With two or
        // more windows and none active, the result is null.
        if (count == 1 && !only)
            only = window;
        else
            g_object_unref(window);
    }
    return only;
}

// The active window of `pid`'s application (a reference the caller releases), or why
// there is none.
std::variant<AtspiAccessible*, AccessibilityFailure> activeWindowOfProcess(qint32 pid, const SearchClock& search)
{
    AtspiAccessible* application = applicationOf(pid, search);
    if (!application)
        return search.expired() ? AccessibilityFailure::cannotComplete : AccessibilityFailure::unreadable;
    AtspiAccessible* window = activeWindowOf(application);
    g_object_unref(application);
    if (!window)
        return AccessibilityFailure::unreadable;
    return window;
}

// The focused descendant of `root`, searched depth-first through shown elements,
// within the search's limit and at most a few thousand elements.
AtspiAccessible* focusedDescendant(AtspiAccessible* root, const SearchClock& search, bool& timedOut)
{
    // A stack of owned references. Every popped node is released exactly once, including nodes
    // drained after the search ends, except the focused node, which is returned.
    std::vector<AtspiAccessible*> pending{static_cast<AtspiAccessible*>(g_object_ref(root))};
    AtspiAccessible* found = nullptr;
    int visited = 0;
    while (!pending.empty()) {
        AtspiAccessible* node = pending.back();
        pending.pop_back();
        // Once the element is found, time is up, or 5,000 nodes have been seen, the remaining
        // entries are only released. `timedOut` is set only by the clock, so hitting the 5,000 cap
        // alone is reported as unreadable.
        if (found || search.expired() || ++visited > 5000) {
            timedOut = timedOut || (!found && search.expired());
            g_object_unref(node);
            continue;
        }
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        const bool focused = states && atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
        // Elements without a state set are searched anyway, and the root is entered even when it
        // is not showing.
        const bool showing = !states || atspi_state_set_contains(states, ATSPI_STATE_SHOWING) || node == root;
        // Children of an element that manages its descendants are not walked, which keeps such
        // containers out of the search.
        const bool manages = states && atspi_state_set_contains(states, ATSPI_STATE_MANAGES_DESCENDANTS);
        if (states)
            g_object_unref(states);
        if (focused) {
            found = node;
            continue;
        }
        if (showing && !manages) {
            // In document order: the first child is searched first. A wide element does
            // not hold the search past its limit.
            const int count = childCount(node);
            std::vector<AtspiAccessible*> children;
            for (int i = 0; i < count && !search.expired(); ++i) {
                if (AtspiAccessible* child = childAt(node, i))
                    children.push_back(child);
            }
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        g_object_unref(node);
    }
    return found;
}

AccessibleRole roleOf(AtspiAccessible* accessible, AtspiRole role)
{
    // Maps AT-SPI roles onto the few the integration uses. Editable or multi-line state splits the
    // generic roles, and each hasState is one more call under the current time-out. Unlisted roles
    // are `other`.
    switch (role) {
    case ATSPI_ROLE_PASSWORD_TEXT:
        return AccessibleRole::secureTextField;
    case ATSPI_ROLE_ENTRY:
        return AccessibleRole::textField;
    case ATSPI_ROLE_TEXT:
        return hasState(accessible, ATSPI_STATE_MULTI_LINE) ? AccessibleRole::textArea : AccessibleRole::textField;
    case ATSPI_ROLE_COMBO_BOX:
        return hasState(accessible, ATSPI_STATE_EDITABLE) ? AccessibleRole::comboBox : AccessibleRole::other;
    case ATSPI_ROLE_APPLICATION:
        return AccessibleRole::application;
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
        return AccessibleRole::window;
    case ATSPI_ROLE_DOCUMENT_WEB:
        return AccessibleRole::webArea;
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_DOCUMENT_TEXT:
        // Rich editors and editable web content.
        return hasState(accessible, ATSPI_STATE_EDITABLE) ? AccessibleRole::textArea : AccessibleRole::other;
    default:
        return AccessibleRole::other;
    }
}

// The element's whole text through its Text interface.
AccessibilityResult<QString> wholeText(AtspiAccessible* accessible)
{
    AtspiText* text = atspi_accessible_get_text_iface(accessible);
    if (!text)
        return AccessibilityFailure::unreadable;
    GError* error = nullptr;
    // The count is in code points, so fetching 0 to count returns the whole text as UTF-8.
    const gint count = atspi_text_get_character_count(text, &error);
    if (error) {
        g_object_unref(text);
        return failureOf("atspi_text_get_character_count", error);
    }
    gchar* content = atspi_text_get_text(text, 0, count, &error);
    g_object_unref(text);
    if (error) {
        g_free(content);
        return failureOf("atspi_text_get_text", error);
    }
    return takeText(content);
}

// Offsets in code points, as AT-SPI gives them; end is never below start.
struct CodePointRange {
    gint start = 0;
    gint end = 0;
};

// The first selection, or the caret as an empty range, in code points.
AccessibilityResult<CodePointRange> selectionOf(AtspiAccessible* accessible, bool& isSelection)
{
    AtspiText* text = atspi_accessible_get_text_iface(accessible);
    if (!text)
        return AccessibilityFailure::unreadable;
    GError* error = nullptr;
    const gint selections = atspi_text_get_n_selections(text, &error);
    CodePointRange range;
    isSelection = false;
    // Only the first of several selections is used. A backward selection is ordered by min and
    // max, e.g. start 9 and end 4 give 4 to 9.
    if (!error && selections > 0) {
        AtspiRange* selection = atspi_text_get_selection(text, 0, &error);
        // A null selection with no error leaves the range at 0 to 0 and isSelection false.
        if (selection) {
            range = {std::min(selection->start_offset, selection->end_offset),
                     std::max(selection->start_offset, selection->end_offset)};
            g_free(selection);
            isSelection = true;
        }
    } else if (!error) {
        const gint caret = atspi_text_get_caret_offset(text, &error);
        range = {caret, caret};
    }
    g_object_unref(text);
    // An error from either path is reported only after the Text interface has been released.
    if (error)
        return failureOf("reading the selection or the caret", error);
    return range;
}

} // namespace

AtspiAccessibility::AtspiAccessibility() = default;
AtspiAccessibility::~AtspiAccessibility() = default;

bool AtspiAccessibility::ready() const
{
    // initialised_ has three states: -1 not tried, 0 the bus did not answer, 1 connected. Only -1
    // leads to a try, so a failed check is not repeated until isTrusted resets it.
    if (initialised_ < 0) {
        initialised_ = 0;
        if (accessibilityBusAnswers()) {
            // Before atspi_init, calls get a 250 ms time-out and a 1,000 ms start-up allowance;
            // setTimeout replaces these for later calls.
            atspi_set_timeout(250, 1000);
            const int result = atspi_init();
            // atspi_init returns 1 when it is already initialised, so that also counts as success.
            initialised_ = (result == 0 || result == 1) ? 1 : 0;
        }
    }
    return initialised_ == 1;
}

bool AtspiAccessibility::isTrusted() const
{
    // A bus that did not answer is asked again: the user may turn it on while Parlo runs,
    // and the next check (the guide's, "状態を更新") is to see it. Once connected, stays so.
    if (initialised_ == 0)
        initialised_ = -1;
    if (!ready())
        return false;
    // A desktop object must also be obtainable; the reference is dropped at once.
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return false;
    g_object_unref(desktop);
    return true;
}

AccessibilityResult<AccessibleElement> AtspiAccessibility::focusedElement(qint32 pid, core::Duration timeout,
                                                                          core::Duration searchTimeout)
{
    if (!ready())
        return AccessibilityFailure::unreadable;
    // The search's budget is never shorter than the time-out of a single message.
    const SearchClock search(std::max(timeout, searchTimeout));
    // The per-message time-out holds for every call made by the search below.
    setTimeout(timeout);
    const auto found = activeWindowOfProcess(pid, search);
    if (const auto* failure = std::get_if<AccessibilityFailure>(&found))
        return *failure;
    AtspiAccessible* window = std::get<AtspiAccessible*>(found);
    bool timedOut = false;
    AtspiAccessible* focused = focusedDescendant(window, search, timedOut);
    g_object_unref(window);
    // No focused element: a time-out if the clock stopped the walk, otherwise unreadable (nothing
    // focused, or the 5,000-element cap reached).
    if (!focused)
        return timedOut ? AccessibilityFailure::cannotComplete : AccessibilityFailure::unreadable;
    // The reference from focusedDescendant passes into the handle.
    return wrap(focused);
}

AccessibilityResult<AccessibleElement> AtspiAccessibility::focusedWindow(qint32 pid, core::Duration timeout,
                                                                         core::Duration searchTimeout)
{
    if (!ready())
        return AccessibilityFailure::unreadable;
    const SearchClock search(std::max(timeout, searchTimeout));
    setTimeout(timeout);
    const auto found = activeWindowOfProcess(pid, search);
    if (const auto* failure = std::get_if<AccessibilityFailure>(&found))
        return *failure;
    // The window's reference passes into the handle; the caller's copies keep it alive.
    return wrap(std::get<AtspiAccessible*>(found));
}

AccessibilityResult<AccessibleRole> AtspiAccessibility::role(const AccessibleElement& element, core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(accessible, &error);
    if (error)
        return failureOf("atspi_accessible_get_role", error);
    // roleOf may ask for the state set, one more call under the same time-out.
    return roleOf(accessible, role);
}

AccessibilityResult<AccessibleElement> AtspiAccessibility::parent(const AccessibleElement& element,
                                                                  core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    GError* error = nullptr;
    AtspiAccessible* parent = atspi_accessible_get_parent(accessible, &error);
    // A parent reference returned together with an error is released before the failure is
    // reported.
    if (error) {
        if (parent)
            g_object_unref(parent);
        return failureOf("atspi_accessible_get_parent", error);
    }
    // An element with no parent gives unreadable, never a null handle.
    if (!parent)
        return AccessibilityFailure::unreadable;
    return wrap(parent);
}

AccessibilityResult<QString> AtspiAccessibility::title(const AccessibleElement& element, core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(accessible, &error);
    if (error) {
        g_free(name);
        return failureOf("atspi_accessible_get_name", error);
    }
    // A null name with no error gives an empty string.
    return takeText(name);
}

AccessibilityResult<QString> AtspiAccessibility::value(const AccessibleElement& element, core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    return wholeText(accessible);
}

AccessibilityResult<AccessibleRange> AtspiAccessibility::selectedRange(const AccessibleElement& element,
                                                                       core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    bool isSelection = false;
    const auto range = selectionOf(accessible, isSelection);
    const auto* codePoints = std::get_if<CodePointRange>(&range);
    if (!codePoints)
        return std::get<AccessibilityFailure>(range);
    // The whole text is read to convert code-point offsets to UTF-16. An end past the text gives
    // -1, which the end < start test also catches.
    const auto text = wholeText(accessible);
    const auto* content = std::get_if<QString>(&text);
    if (!content)
        return std::get<AccessibilityFailure>(text);
    const qint64 start = utf16Offset(*content, codePoints->start);
    const qint64 end = utf16Offset(*content, codePoints->end);
    if (start < 0 || end < start)
        return AccessibilityFailure::unreadable;
    // Example: in "a😀b", code points 1 to 2 become location 1, length 2.
    return AccessibleRange{start, end - start};
}

AccessibilityResult<qint64> AtspiAccessibility::selectedRangeCount(const AccessibleElement& element,
                                                                   core::Duration timeout)
{
    // The time-out is set only once a Text interface is found; an element without one is
    // unreadable.
    AtspiAccessible* accessible = unwrap(element);
    AtspiText* text = accessible ? atspi_accessible_get_text_iface(accessible) : nullptr;
    if (!text)
        return AccessibilityFailure::unreadable;
    setTimeout(timeout);
    GError* error = nullptr;
    const gint count = atspi_text_get_n_selections(text, &error);
    g_object_unref(text);
    if (error)
        return failureOf("atspi_text_get_n_selections", error);
    // A caret with no selection gives 0.
    return qint64(count);
}

AccessibilityResult<QString> AtspiAccessibility::selectedText(const AccessibleElement& element, core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    bool isSelection = false;
    const auto range = selectionOf(accessible, isSelection);
    const auto* codePoints = std::get_if<CodePointRange>(&range);
    if (!codePoints)
        return std::get<AccessibilityFailure>(range);
    // A caret only gives an empty string, not a failure.
    if (!isSelection)
        return QString();
    AtspiText* text = atspi_accessible_get_text_iface(accessible);
    if (!text)
        return AccessibilityFailure::unreadable;
    GError* error = nullptr;
    // Offsets stay in code points, as the Text interface expects them.
    gchar* selected = atspi_text_get_text(text, codePoints->start, codePoints->end, &error);
    g_object_unref(text);
    if (error) {
        g_free(selected);
        return failureOf("atspi_text_get_text", error);
    }
    return takeText(selected);
}

AccessibilityResult<QString> AtspiAccessibility::stringForRange(const AccessibleElement& element,
                                                                AccessibleRange range, core::Duration timeout)
{
    AtspiAccessible* accessible = prepared(element, timeout);
    if (!accessible)
        return AccessibilityFailure::unreadable;
    const auto whole = wholeText(accessible);
    const auto* content = std::get_if<QString>(&whole);
    if (!content)
        return std::get<AccessibilityFailure>(whole);
    // The code-point conversion only rejects a range that splits a surrogate pair, runs past the
    // end, or is negative; the text is then cut with the UTF-16 offsets. E.g. location 1, length 1
    // in "a😀b" splits the pair and fails.
    const qint64 start = codePointOffset(*content, range.location);
    const qint64 end = codePointOffset(*content, range.location + range.length);
    if (start < 0 || end < start)
        return AccessibilityFailure::unreadable;
    return content->mid(range.location, range.length);
}

AccessibilityResult<QString> AtspiAccessibility::selectedTextAcrossElements(const AccessibleElement&, core::Duration)
{
    // Always unreadable in this backend.
    return AccessibilityFailure::unreadable;
}

AccessibilityResult<QUrl> AtspiAccessibility::url(const AccessibleElement& element, core::Duration timeout)
{
    AtspiAccessible* accessible = unwrap(element);
    AtspiDocument* document = accessible ? atspi_accessible_get_document_iface(accessible) : nullptr;
    if (!document)
        return AccessibilityFailure::unreadable;
    setTimeout(timeout);
    // Starts as unreadable, so a document whose attributes are both empty reports that.
    AccessibilityResult<QUrl> result = AccessibilityFailure::unreadable;
    // Firefox names it DocURL, WebKit URI.
    for (const char* attribute : {"DocURL", "URI"}) {
        GError* error = nullptr;
        // The const_cast is there only because the C signature takes a non-const gchar*.
        gchar* value = atspi_document_get_document_attribute_value(document, const_cast<gchar*>(attribute), &error);
        // An error on the first attribute ends the loop; the second name is not tried.
        if (error) {
            g_free(value);
            result = failureOf("atspi_document_get_document_attribute_value", error);
            break;
        }
        const QString text = takeText(value);
        // The first non-empty attribute decides the result: a value that is not a valid URL in
        // strict mode gives unreadable, without trying the other name.
        if (!text.isEmpty()) {
            const QUrl address(text, QUrl::StrictMode);
            if (address.isValid())
                result = address;
            break;
        }
    }
    // The Document interface is released on every path after the loop.
    g_object_unref(document);
    return result;
}

AccessibilityResult<QString> AtspiAccessibility::document(const AccessibleElement&, core::Duration)
{
    // Always unreadable in this backend.
    return AccessibilityFailure::unreadable;
}

} // namespace parlo::platform
