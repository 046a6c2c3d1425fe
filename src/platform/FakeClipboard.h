#pragma once

#include "platform/Clipboard.h"

namespace parlo::platform {

// The clipboard of tests: holds items in memory and counts changes. `simulateCopy`
// stands for another application writing to it.
class FakeClipboard final : public Clipboard {
public:
    QList<ClipboardItem> items() const override { return items_; }
    QStringList types() const override;
    std::optional<QString> text() const override;
    void write(const QList<ClipboardItem>& items) override;
    void writeConcealedText(const QString& text) override;
    qint64 changeCount() const override { return changeCount_; }

    void simulateCopy(const QList<ClipboardItem>& items) { write(items); }
    int writes() const { return writes_; }

private:
    QList<ClipboardItem> items_;
    qint64 changeCount_ = 0;
    int writes_ = 0;
};

} // namespace parlo::platform
