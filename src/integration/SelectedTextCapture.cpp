/*
 * Captures the text selected in the frontmost application through the accessibility interface,
 * with its window title, page address and an identity. capture checks trust and skips its own
 * process and applications isSensitiveApp flags. A SelectionAXReader then walks from the focused
 * element through at most five ancestors and takes the first that holds a selection. The reads of
 * one capture share a 0.25-second deadline, each held to 0.04 seconds. A passed deadline, an
 * unanswered read, an oversize selection, or a snapshot that differs on a second read throws
 * CaptureFailure, which captureSelectedText turns into an error value.
 */
#include "integration/SelectedTextCapture.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Regex.h"
#include "integration/IntegrationTexts.h"
#include "integration/Logging.h"
#include "integration/WindowContextTarget.h"
#include "platform/desktop/Workspace.h"

#include <algorithm>

namespace parlo {

using platform::AccessibilityResult;
using platform::AccessibleElement;
using platform::AccessibleRange;
using platform::AccessibleRole;

// tooLong quotes the maximum it carries; notTrusted reuses the shared accessibility notice.
QString SelectedTextCaptureError::description() const
{
    switch (kind) {
    case Kind::tooLong:
        return QStringLiteral("選択した文章が長すぎます。") + QString::number(maximum)
            + QStringLiteral("文字以内を選択してください。");
    case Kind::timedOut:
        return QStringLiteral("選択した文章の取得が時間切れになりました。選択し直してお試しください。");
    case Kind::selectionChanged:
        return QStringLiteral("文章の選択または入力先が変わったため、選択した文章を取得できませんでした。");
    case Kind::notTrusted:
        return IntegrationTexts::selectionNeedsAccessibility();
    }
    return {};
}

// An unknown role compares unequal, so only a known secure text field counts.
bool isSecureNode(std::optional<AccessibleRole> role)
{
    return role == AccessibleRole::secureTextField;
}

QString cleanWindowTitle(const QString& title)
{
    // First removes a memory-usage notice such as " - <notice> - 1.5 GB". Then it removes
    // everything from a dash-separated browser name to the end, so "Inbox - <browser> - Profile"
    // becomes "Inbox".
    static const core::Regex memoryNotice = core::Regex::compile(QStringLiteral(
        "\\s[-–—]\\s(?:メモリを大量に使用|High memory usage)\\s[-–—]\\s[\\d.,]+\\s?[MG]B"));
    static const core::Regex browserName = core::Regex::compile(QStringLiteral(
        "\\s[-–—]\\s(?:Google Chrome|Microsoft Edge|Brave|Vivaldi|Arc|Firefox|Mozilla Firefox|Safari)\\b.*$"));
    QString cleaned = memoryNotice.replaceAllLiteral(title, QString());
    cleaned = browserName.replaceAllLiteral(cleaned, QString());
    return core::Characters::trimmedWhitespace(cleaned);
}

namespace {

// The whole capture, including its confirming second read, must fit in this.
constexpr core::Duration budget = core::seconds(0.25);
// A read gets this or whatever remains of the budget, whichever is less.
constexpr core::Duration perCall = core::seconds(0.04);

bool isTextEntryRole(std::optional<AccessibleRole> role)
{
    return role == AccessibleRole::textField || role == AccessibleRole::textArea || role == AccessibleRole::comboBox;
}

// Ends the capture with an error; caught at its top.
struct CaptureFailure {
    SelectedTextCaptureError error;
};

struct Node {
    AccessibleElement element;
    std::optional<AccessibleRole> role;
};

struct Selection {
    QString text;
    std::optional<AccessibleRange> range;
};

// A text the capture may return; throws tooLong for a selection past the maximum.
std::optional<QString> acceptedSelectionText(const QString& text, std::optional<AccessibleRange> range)
{
    // A known range must match the text's length in UTF-16 units, so a range of length 3 with the
    // text "abcd" is rejected.
    if (range && (range->location < 0 || range->length < 1 || range->length != text.size()))
        return std::nullopt;
    if (core::Characters::trimmedWhitespaceAndNewlines(text).isEmpty())
        return std::nullopt;
    // This throws instead of returning nothing, so the whole capture ends and no ancestor is
    // tried.
    if (core::Graphemes::count(text) > maximumSelectionLength)
        throw CaptureFailure{SelectedTextCaptureError::tooLong(maximumSelectionLength)};
    return text;
}

std::optional<QString> substringForRange(const QString& value, AccessibleRange range)
{
    const qint64 length = value.size();
    // The last test uses a subtraction, so location plus length cannot overflow. For an 11-unit
    // value, range {6, 5} passes and yields the last five units, while {8, 5} fails because 5 > 11
    // - 8.
    if (range.location < 0 || range.length <= 0 || range.location > length || range.length > length - range.location)
        return std::nullopt;
    return acceptedSelectionText(value.mid(range.location, range.length), range);
}

// The reads of one capture, all bound to one deadline.
class SelectionAXReader {
public:
    // deadline_ reads now_ after it has been moved in, which works only while now_ is declared
    // before deadline_.
    SelectionAXReader(platform::Accessibility& accessibility, const platform::Workspace& workspace, MonotonicClock now)
        : accessibility_(accessibility)
        , workspace_(workspace)
        , now_(std::move(now))
        , deadline_(now_() + budget)
    {
    }

    // One read under the deadline: throws timedOut when it has passed or the
    // application does not answer; nothing for any other failure.
    template<typename T, typename Read>
    std::optional<T> attribute(Read read)
    {
        // Example: with 0.1 s left a read gets 0.04 s, and with 0.01 s left it gets 0.01 s.
        const core::Duration remaining = deadline_ - now_();
        if (remaining <= core::Duration::zero())
            throw CaptureFailure{SelectedTextCaptureError::timedOut()};
        const AccessibilityResult<T> result = read(std::min(remaining, perCall));
        // Only a read the application could not complete becomes timedOut; any other failure, such
        // as an attribute the element lacks, gives nothing through valueOf.
        if (platform::cannotComplete(result))
            throw CaptureFailure{SelectedTextCaptureError::timedOut()};
        return platform::valueOf(result);
    }

    // A read of the application's focus, which a service may have to search for: each of
    // its messages is held to one read's time-out, the search as a whole only to the
    // capture's deadline. The first read of an application whose accessibility is still
    // cold takes many answers, none of them late.
    template<typename Search>
    std::optional<AccessibleElement> focus(Search search)
    {
        const core::Duration remaining = deadline_ - now_();
        if (remaining <= core::Duration::zero())
            throw CaptureFailure{SelectedTextCaptureError::timedOut()};
        const AccessibilityResult<AccessibleElement> result = search(std::min(remaining, perCall), remaining);
        if (platform::cannotComplete(result))
            throw CaptureFailure{SelectedTextCaptureError::timedOut()};
        return platform::valueOf(result);
    }

    // A read that never fails the capture: a passed deadline or time-out is a missing value.
    template<typename T, typename Read>
    std::optional<T> optionalAttribute(Read read)
    {
        const core::Duration remaining = deadline_ - now_();
        if (remaining <= core::Duration::zero())
            return std::nullopt;
        // Used for the title and page address, which are extras and never end a capture.
        return platform::valueOf(read(std::min(remaining, perCall)));
    }

    std::optional<AccessibleElement> focusedElement(qint32 pid)
    {
        return focus([&](auto t, auto whole) { return accessibility_.focusedElement(pid, t, whole); });
    }
    std::optional<AccessibleElement> focusedWindow(qint32 pid)
    {
        return focus([&](auto t, auto whole) { return accessibility_.focusedWindow(pid, t, whole); });
    }

    // The element and its ancestors, at most 5, up to the window; empty inside a secure field.
    QList<Node> ancestors(const AccessibleElement& start)
    {
        QList<Node> nodes;
        AccessibleElement element = start;
        while (nodes.size() < 5) {
            // A repeated element means the parent chain loops, so the walk stops.
            if (std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.element == element; }))
                break;
            const auto role = attribute<AccessibleRole>([&](auto t) { return accessibility_.role(element, t); });
            // A secure field anywhere in the chain returns no nodes, so nothing is read from it or
            // its surroundings.
            if (isSecureNode(role))
                return {};
            // The window or application itself is no candidate and ends the walk. An element whose
            // role gave nothing is still kept.
            if (role == AccessibleRole::application || role == AccessibleRole::window)
                break;
            nodes.append(Node{element, role});
            const auto parent = attribute<AccessibleElement>([&](auto t) { return accessibility_.parent(element, t); });
            if (!parent)
                break;
            element = *parent;
        }
        return nodes;
    }

    std::optional<AccessibleRange> selectedRange(const AccessibleElement& element)
    {
        auto range = attribute<AccessibleRange>([&](auto t) { return accessibility_.selectedRange(element, t); });
        // A negative location or length counts as no range. A zero length is kept, so selection
        // can recognise a bare caret.
        if (range && (range->location < 0 || range->length < 0))
            return std::nullopt;
        return range;
    }

    std::optional<Selection> selection(const Node& node)
    {
        const AccessibleElement& element = node.element;
        // The first step that decides wins. Several ranges or a caret give nothing. Non-empty
        // selected text is accepted or rejected with no further try. With no range, text markers
        // are read; otherwise the text for the range, then, for text-entry roles, the part of the
        // value the range covers.
        const auto count = attribute<qint64>([&](auto t) { return accessibility_.selectedRangeCount(element, t); });
        if (count && *count > 1)
            return std::nullopt; // a discontiguous selection
        const auto range = selectedRange(element);
        if (range && range->length == 0)
            return std::nullopt; // a bare caret
        const auto selected = attribute<QString>([&](auto t) { return accessibility_.selectedText(element, t); });
        if (selected && !selected->isEmpty()) {
            if (auto text = acceptedSelectionText(*selected, range))
                return Selection{*text, range};
            return std::nullopt;
        }
        if (!range || range->length < 1)
            return textMarkerSelection(element);
        if (auto text = attribute<QString>([&](auto t) { return accessibility_.stringForRange(element, *range, t); })) {
            if (auto accepted = acceptedSelectionText(*text, range))
                return Selection{*accepted, range};
        }
        if (isTextEntryRole(node.role)) {
            if (auto value = attribute<QString>([&](auto t) { return accessibility_.value(element, t); })) {
                if (auto text = substringForRange(*value, *range))
                    return Selection{*text, range};
            }
        }
        return std::nullopt;
    }

    std::optional<Selection> textMarkerSelection(const AccessibleElement& element)
    {
        auto text = attribute<QString>([&](auto t) { return accessibility_.selectedTextAcrossElements(element, t); });
        if (!text)
            return std::nullopt;
        // U+FFFC object replacement characters are removed. No range is recorded, so
        // acceptedSelectionText skips its length test.
        text->remove(QChar(0xFFFC));
        if (auto accepted = acceptedSelectionText(*text, std::nullopt))
            return Selection{*accepted, std::nullopt};
        return std::nullopt;
    }

    QString windowTitle(const std::optional<AccessibleElement>& window)
    {
        if (!window)
            return {};
        const auto title = optionalAttribute<QString>([&](auto t) { return accessibility_.title(*window, t); });
        return title ? cleanWindowTitle(*title) : QString();
    }

    QString pageURL(const AccessibleElement& start, const std::optional<AccessibleElement>& window)
    {
        AccessibleElement element = start;
        // Climbs at most 12 elements looking for an http or https address, passing over other
        // schemes. It then tries the window's document text with the same prefixes, and otherwise
        // returns empty.
        for (int visited = 0; visited < 12; ++visited) {
            const auto url = optionalAttribute<QUrl>([&](auto t) { return accessibility_.url(element, t); });
            if (url) {
                const QString scheme = url->scheme().toLower();
                if (scheme == u"http" || scheme == u"https")
                    return url->toString(QUrl::FullyEncoded);
            }
            const auto parent = optionalAttribute<AccessibleElement>([&](auto t) { return accessibility_.parent(element, t); });
            if (!parent)
                break;
            element = *parent;
        }
        if (window) {
            const auto document = optionalAttribute<QString>([&](auto t) { return accessibility_.document(*window, t); });
            if (document && (document->startsWith(u"http://") || document->startsWith(u"https://")))
                return *document;
        }
        return {};
    }

    bool confirmUnchanged(const SelectedTextSnapshot& snapshot)
    {
        // Repeats the capture's checks against the snapshot. It needs the same trusted,
        // non-sensitive frontmost process, the same focus, and the same window when one was
        // recorded. The recorded element must again be among the focus's ancestors, with the same
        // text and the same range, or no range on both sides. It shares the capture's deadline, so
        // a slow second read throws timedOut.
        if (!accessibility_.isTrusted() || !snapshot.identity)
            return false;
        const SelectionAXIdentity& identity = *snapshot.identity;
        const auto application = workspace_.frontmostApplication();
        if (!application || application->pid != snapshot.pid
            || isSensitiveApp(application->applicationId, application->localizedName))
            return false;
        const auto focus = focusedElement(snapshot.pid);
        if (!focus || !(*focus == identity.focus))
            return false;
        if (identity.window) {
            const auto window = focusedWindow(snapshot.pid);
            if (!window || !(*window == *identity.window))
                return false;
        }
        const QList<Node> nodes = ancestors(*focus);
        const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.element == identity.element; });
        if (node == nodes.end())
            return false;
        const auto again = selection(*node);
        if (!again || again->text != snapshot.text)
            return false;
        if (!identity.range)
            return !again->range;
        return again->range && *again->range == *identity.range;
    }

private:
    platform::Accessibility& accessibility_;
    const platform::Workspace& workspace_;
    MonotonicClock now_;
    core::Clock::TimePoint deadline_;
};

std::optional<SelectedTextSnapshot> capture(platform::Accessibility& accessibility, const platform::Workspace& workspace,
                                            const MonotonicClock& now)
{
    if (!accessibility.isTrusted())
        throw CaptureFailure{SelectedTextCaptureError::notTrusted()};
    const auto application = workspace.frontmostApplication();
    // Its own process is never captured, so a selection in its own windows gives nothing.
    if (!application || application->pid == workspace.ownProcessId())
        return std::nullopt;
    if (isSensitiveApp(application->applicationId, application->localizedName))
        return std::nullopt;

    SelectionAXReader reader(accessibility, workspace, now);
    const auto focus = reader.focusedElement(application->pid);
    if (!focus)
        return std::nullopt;
    // When the window is nothing, the title stays empty and the identity records no window, so
    // confirmUnchanged skips that comparison.
    const auto window = reader.focusedWindow(application->pid);
    for (const Node& node : reader.ancestors(*focus)) {
        const auto selection = reader.selection(node);
        if (!selection) {
            if (isTextEntryRole(node.role))
                return std::nullopt; // a caret in a text field: its ancestors hold nothing of it
            continue;
        }
        SelectedTextSnapshot snapshot;
        snapshot.text = selection->text;
        snapshot.appName = application->localizedName.value_or(QStringLiteral("選択元"));
        snapshot.pid = application->pid;
        snapshot.windowTitle = reader.windowTitle(window);
        snapshot.pageURL = reader.pageURL(*focus, window);
        snapshot.identity = SelectionAXIdentity{*focus, node.element, window, selection->range};
        // A selection or focus that changed during the first reads fails as selectionChanged,
        // never as a snapshot of mixed data.
        if (!reader.confirmUnchanged(snapshot))
            throw CaptureFailure{SelectedTextCaptureError::selectionChanged()};
        return snapshot;
    }
    return std::nullopt;
}

} // namespace

SelectedTextCapture captureSelectedText(platform::Accessibility& accessibility, const platform::Workspace& workspace,
                                        const MonotonicClock& now)
{
    try {
        return capture(accessibility, workspace, now);
    } catch (const CaptureFailure& failure) {
        // The kind is logged as its integer value, and the failure becomes the error result.
        qCDebug(integrationLog, "no selection captured (reason %d)", int(failure.error.kind));
        return core::unexpected(failure.error);
    }
}

std::optional<SelectedTextSnapshot> readSelectedText(platform::Accessibility& accessibility,
                                                     const platform::Workspace& workspace, const MonotonicClock& now)
{
    auto result = captureSelectedText(accessibility, workspace, now);
    // An error and an empty capture both become nothing here.
    return result ? *result : std::nullopt;
}

} // namespace parlo
