/*
 * Implements the clipboard over Qt's system clipboard in its Clipboard mode only. A `changed`
 * signal for that mode bumps a counter that callers poll. Reads drop X11 selection-protocol
 * targets, so only content formats are listed or copied. Writes merge all items into one
 * QMimeData. Without a GUI application, every call does nothing or returns empty.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

namespace parlo::platform {

namespace {

QClipboard* clipboard()
{
    // qobject_cast fails under a plain QCoreApplication, where QGuiApplication::clipboard must not
    // be called; the null result then turns every method into a no-op.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Selection-protocol targets that describe the transfer, not the content.
bool isProtocolTarget(const QString& type)
{
    static const QSet<QString> targets{QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"),
                                       QStringLiteral("TIMESTAMP"), QStringLiteral("SAVE_TARGETS"),
                                       QStringLiteral("DELETE"), QStringLiteral("INCR")};
    return targets.contains(type);
}

} // namespace

QtClipboard::QtClipboard()
{
    if (QClipboard* board = clipboard()) {
        connect(board, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // Selection and find-buffer changes are ignored, so only the regular clipboard
            // advances the count.
            if (mode == QClipboard::Clipboard)
                ++changeCount_;
        });
    }
}

QStringList QtClipboard::types() const
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return {};
    QStringList types;
    for (const QString& type : data->formats()) {
        if (!isProtocolTarget(type))
            types.append(type);
    }
    return types;
}

QList<ClipboardItem> QtClipboard::items() const
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return {};
    ClipboardItem item;
    // All formats go into a single item, because Qt exposes one set of formats per clipboard.
    for (const QString& type : types())
        item.entries.append({type, data->data(type)});
    if (item.entries.isEmpty())
        return {};
    return {item};
}

std::optional<QString> QtClipboard::text() const
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void QtClipboard::write(const QList<ClipboardItem>& items)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    auto* data = new QMimeData;
    QSet<QString> written;
    for (const ClipboardItem& item : items) {
        for (const auto& [type, bytes] : item.entries) {
            // When two items carry the same type, the first item's bytes win and later duplicates
            // are dropped.
            if (!written.contains(type)) {
                data->setData(type, bytes);
                written.insert(type);
            }
        }
    }
    // With nothing to write, e.g. an empty list, the clipboard is cleared instead of given empty
    // data. The unused QMimeData is deleted here, because only setMimeData would take ownership of
    // it.
    if (written.isEmpty()) {
        delete data;
        board->clear(QClipboard::Clipboard);
        return;
    }
    board->setMimeData(data, QClipboard::Clipboard);
}

void QtClipboard::writeConcealedText(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    // Besides the plain text, two marker types are written: one with empty bytes, one holding
    // "secret".
    data->setData(concealedClipboardType, QByteArray());
    data->setData(passwordManagerHintType, QByteArrayLiteral("secret"));
    board->setMimeData(data, QClipboard::Clipboard);
}

} // namespace parlo::platform
