#pragma once

#include "ui/shared/FileDialogs.h"

#include <QSize>

#include <memory>

namespace parlo::ui {

// The desktop's dialogs through QFileDialog (the platform theme's native dialog where
// there is one, Qt's own otherwise).
class QtFileDialogs final : public FileDialogs {
public:
    // One name filter listing every extension: "辞書ファイル (*.json *.csv *.txt)".
    static QString nameFilter(const QString& name, const QStringList& extensions);

    void beginOpen(const OpenRequest& request, Completion done) override;
    void beginSave(const SaveRequest& request, Completion done) override;

    // Qt's own dialog opens at 900 × 600, or nine tenths of the screen's free area where
    // that is smaller.
    static QSize openingSize(QSize available);

    // Where the next dialog opens.
    QString startFolder() const;

private:
    // Shared with the open dialogs, which may outlive this object.
    std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

} // namespace parlo::ui
