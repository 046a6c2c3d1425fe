/*
 * Keeps the test clipboard's items in memory and counts change numbers, writes and snapshots so
 * tests can check how often each happened. snapshot can be delayed to imitate a slow background
 * read.
 */
#include "platform/fakes/FakeClipboard.h"

#include "core/Sleep.h"

namespace parlo::platform {

QCoro::Task<QList<ClipboardItem>> FakeClipboard::snapshot()
{
    ++snapshots_;
    // The content when the read begins, as a reader in the background would get it.
    const QList<ClipboardItem> content = items_;
    if (snapshotDelay > core::Duration{0})
        co_await core::sleepFor(snapshotDelay);
    co_return content;
}

QStringList FakeClipboard::types() const
{
    // One entry per type across all items, in order, with duplicates kept.
    QStringList types;
    for (const ClipboardItem& item : items_) {
        for (const auto& entry : item.entries)
            types.append(entry.first);
    }
    return types;
}

std::optional<QString> FakeClipboard::text() const
{
    // The first text/plain entry of any item is the one returned, decoded as UTF-8.
    for (const ClipboardItem& item : items_) {
        for (const auto& [type, data] : item.entries) {
            if (type == u"text/plain")
                return QString::fromUtf8(data);
        }
    }
    return std::nullopt;
}

void FakeClipboard::write(const QList<ClipboardItem>& items)
{
    items_ = items;
    ++changeCount_;
    ++writes_;
}

void FakeClipboard::writeConcealedText(const QString& text)
{
    // One item holds the text, a concealed marker with empty data and a password-manager hint; it
    // goes through write, so it counts as both a change and a write.
    write({ClipboardItem{{{QStringLiteral("text/plain"), text.toUtf8()},
                          {concealedClipboardType, QByteArray()},
                          {passwordManagerHintType, QByteArrayLiteral("secret")}}}});
}

} // namespace parlo::platform
