#pragma once

#include "platform/desktop/Clipboard.h"

#include <QObject>

namespace parlo::platform {

// The desktop clipboard through Qt (X11 selections or the Wayland data device). The
// clipboard holds one item with any number of types; writing several items puts all
// their types into that one item (the first item's data wins for a repeated type).
// The change count follows Qt's change notifications, which cover this process's
// writes and every other application's. On X11 a snapshot of another application's
// clipboard is read on a thread of its own (X11SelectionReader); this process's own
// content, and other window systems', is read through Qt.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    QtClipboard();

    QList<ClipboardItem> items() const override;
    QCoro::Task<QList<ClipboardItem>> snapshot() override;
    QStringList types() const override;
    std::optional<QString> text() const override;
    void write(const QList<ClipboardItem>& items) override;
    void writeConcealedText(const QString& text) override;
    qint64 changeCount() const override { return changeCount_; }

private:
    qint64 changeCount_ = 0;
};

} // namespace parlo::platform
