#pragma once

#include "core/Clock.h"
#include "platform/desktop/Clipboard.h"

namespace parlo::platform {

// The clipboard of tests: holds items in memory and counts changes. `simulateCopy`
// stands for another application writing to it.
class FakeClipboard final : public Clipboard {
public:
    QList<ClipboardItem> items() const override { return items_; }
    // The items after `snapshotDelay` (a core sleep); counted.
    QCoro::Task<QList<ClipboardItem>> snapshot() override;
    QStringList types() const override;
    std::optional<QString> text() const override;
    void write(const QList<ClipboardItem>& items) override;
    void writeConcealedText(const QString& text) override;
    qint64 changeCount() const override { return changeCount_; }

    void simulateCopy(const QList<ClipboardItem>& items) { write(items); }
    int writes() const { return writes_; }
    int snapshots() const { return snapshots_; }

    core::Duration snapshotDelay{0};

private:
    QList<ClipboardItem> items_;
    qint64 changeCount_ = 0;
    int writes_ = 0;
    int snapshots_ = 0;
};

} // namespace parlo::platform
