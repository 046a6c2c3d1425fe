/*
 * Exposes the desktop clipboard through Qt's QClipboard, in its Clipboard mode only. Every method
 * first fetches the clipboard with clipboard(), and each one returns nothing or does nothing when
 * that is null. types() and items() read the current QMimeData; items() gathers the kept types
 * that carry content into a single item. snapshot() hands off to X11SelectionReader on a dedicated
 * thread when another client owns the clipboard under xcb. The change counter is raised only by
 * QClipboard::changed for Clipboard mode.
 */
#include "platform/desktop/QtClipboard.h"

#include "core/Background.h"
#include "platform/desktop/ClipboardTypes.h"
#include "platform/desktop/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSet>

namespace parlo::platform {

namespace {

QClipboard* clipboard()
{
    // Only a QGuiApplication has a clipboard, so a process running just a QCoreApplication gets
    // null here.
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

// Another application's clipboard on X11, which X11SelectionReader can read.
bool readsOverX11(const QClipboard& board)
{
    // When this process owns the clipboard, Qt already holds the content, so only a foreign owner
    // goes over X11.
    return QGuiApplication::platformName() == QLatin1String("xcb") && !board.ownsClipboard();
}

} // namespace

QtClipboard::QtClipboard()
{
    if (QClipboard* board = clipboard()) {
        connect(board, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // changed also fires for the Selection and FindBuffer modes; those do not count.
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
    // kept() picks and orders the types that are read; an entry whose bytes fail carriesContent is
    // dropped.
    for (const QString& type : ClipboardTypes::kept(types())) {
        QByteArray bytes = data->data(type);
        if (ClipboardTypes::carriesContent(type, bytes))
            item.entries.append({type, std::move(bytes)});
    }
    // An item with no entries is reported as an empty list, not as an item with nothing in it.
    if (item.entries.isEmpty())
        return {};
    return {item};
}

QCoro::Task<QList<ClipboardItem>> QtClipboard::snapshot()
{
    QClipboard* board = clipboard();
    if (!board || !readsOverX11(*board))
        co_return items();
    // The coroutine may resume after this object is gone; the QPointer turns the fallback into an
    // empty list in that case.
    const QPointer<QtClipboard> self(this);
    auto read = co_await core::onDedicatedThread([] { return X11SelectionReader::read({}); });
    // A reachable X server that yields nothing still returns its empty list; only nullopt, meaning
    // no X connection, falls back to Qt.
    if (read)
        co_return std::move(*read);
    // No X server of our own to ask: through the toolkit.
    co_return self ? self->items() : QList<ClipboardItem>();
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
            // When a type repeats across items, the first item's bytes are kept and later ones are
            // skipped.
            if (ClipboardTypes::writableAsGiven(type) && !written.contains(type)) {
                data->setData(type, bytes);
                written.insert(type);
            }
        }
    }
    // Nothing writable clears the clipboard. The QMimeData is deleted here because it was never
    // handed to QClipboard, which owns it only after setMimeData.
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
    // Two marker types travel beside the text: an empty concealed type, and the password-manager
    // hint with the value "secret".
    data->setData(concealedClipboardType, QByteArray());
    data->setData(passwordManagerHintType, QByteArrayLiteral("secret"));
    board->setMimeData(data, QClipboard::Clipboard);
}

} // namespace parlo::platform
