#include "ui/shared/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace parlo::ui {

namespace {

QFileDialog* makeDialog(const QString& title, const QString& filter, const QString& folder,
                        std::shared_ptr<QString> lastFolder, FileDialogs::Completion done)
{
    auto* dialog = new QFileDialog(nullptr, title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setNameFilter(filter);
    // finished() comes once per accept, reject or close; the dialog deletes itself after it.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, lastFolder = std::move(lastFolder), done = std::move(done)](int result) {
                         const QString path = dialog->selectedFiles().value(0);
                         if (result == QDialog::Accepted && !path.isEmpty()) {
                             *lastFolder = QFileInfo(path).absolutePath();
                             done(path);
                         } else {
                             done(std::nullopt);
                         }
                     });
    return dialog;
}

// Qt's own dialog opens at a small default with its names, sizes and dates cut: it opens
// at a size for its columns, and they fit what they show as a folder is listed. A
// desktop's native dialog (no list of ours) keeps its own size.
void fitToColumns(QFileDialog* dialog)
{
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog->findChild<QFileSystemModel*>();
    if (!list || !files)
        return;
    dialog->setViewMode(QFileDialog::Detail);
    if (const QScreen* screen = dialog->screen())
        dialog->resize(QtFileDialogs::openingSize(screen->availableSize()));
    auto fit = [list] {
        for (int column = 0; column < list->header()->count(); ++column)
            list->resizeColumnToContents(column);
    };
    QObject::connect(files, &QFileSystemModel::directoryLoaded, list, fit);
    QObject::connect(files, &QAbstractItemModel::rowsInserted, list, fit);
}

void present(QFileDialog* dialog)
{
    fitToColumns(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

QString QtFileDialogs::nameFilter(const QString& name, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QSize QtFileDialogs::openingSize(QSize available)
{
    return {std::min(900, available.width() * 9 / 10), std::min(600, available.height() * 9 / 10)};
}

QString QtFileDialogs::startFolder() const
{
    // A folder removed since it was used sends the user home rather than nowhere.
    if (!lastFolder_->isEmpty() && QFileInfo(*lastFolder_).isDir())
        return *lastFolder_;
    return QDir::homePath();
}

void QtFileDialogs::beginOpen(const OpenRequest& request, Completion done)
{
    QFileDialog* dialog = makeDialog(request.title, nameFilter(request.filterName, request.extensions), startFolder(),
                                     lastFolder_, std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAccessibleDescription(request.message);
    dialog->setToolTip(request.message);
    present(dialog);
}

void QtFileDialogs::beginSave(const SaveRequest& request, Completion done)
{
    QFileDialog* dialog = makeDialog(request.title, nameFilter(request.filterName, request.extensions), startFolder(),
                                     lastFolder_, std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.extensions.isEmpty())
        dialog->setDefaultSuffix(request.extensions.first());
    dialog->selectFile(request.proposedName);
    present(dialog);
}

} // namespace parlo::ui
