#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace parlo::platform {

// One item of the clipboard: the data it holds for each of its types, in the order
// the clipboard lists them.
struct ClipboardItem {
    QList<std::pair<QString, QByteArray>> entries;

    bool operator==(const ClipboardItem&) const = default;
};

// Marks a clipboard entry as not to be kept or shown by clipboard managers (the
// pasteboard convention other desktops know); written with empty data.
inline const QString concealedClipboardType = QStringLiteral("org.nspasteboard.ConcealedType");
// The Linux clipboard managers' hint (KDE's Klipper and the managers that follow it):
// an entry with this type and the data "secret" is not recorded.
inline const QString passwordManagerHintType = QStringLiteral("x-kde-passwordManagerHint");

// The desktop's general clipboard.
//
// Contract: main thread only. `items` and `text` may wait for the owning application
// to answer (bounded by the toolkit's own time-out); `snapshot` never holds up the main
// thread. `changeCount` grows by at least one with every change of the content, by this
// process or by any other, and never shrinks.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Every item with the types worth keeping that carried content (ClipboardTypes), in
    // order; empty when the clipboard is.
    virtual QList<ClipboardItem> items() const = 0;
    // The same, read for putting it back later without holding up the main thread: an
    // owner that takes long to convert a large picture delays only this task. Resumes
    // on the main thread; a type that is too large or too slow is left out.
    virtual QCoro::Task<QList<ClipboardItem>> snapshot() = 0;
    // The types the clipboard offers, without reading their data.
    virtual QStringList types() const = 0;
    // The plain text, when there is one.
    virtual std::optional<QString> text() const = 0;

    // Replaces the content with `items` (each with every one of its types that the
    // desktop can offer as given); an empty list leaves the clipboard empty.
    virtual void write(const QList<ClipboardItem>& items) = 0;
    // Replaces the content with one item: `text` as plain text, marked concealed and
    // secret so clipboard managers keep no copy of it.
    virtual void writeConcealedText(const QString& text) = 0;

    virtual qint64 changeCount() const = 0;
};

} // namespace parlo::platform
