/*
 * Shows open and save dialogs that do not block the caller. Each request builds a non-modal
 * QFileDialog that deletes itself when closed, filtered by the request's MIME types. When the
 * dialog finishes, the completion receives the chosen path, or nullopt.
 */
#include "ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QMimeDatabase>

namespace parlo::ui {

namespace {

// One filter for all the types, so every acceptable file shows at once.
QString nameFilter(const QString& name, const QStringList& mimeTypes)
{
    const QMimeDatabase database;
    QStringList patterns;
    for (const QString& mimeType : mimeTypes) {
        // A MIME name the database does not know gives an invalid type with no patterns, so it
        // adds nothing. A pattern shared by two types is listed once.
        for (const QString& pattern : database.mimeTypeForName(mimeType).globPatterns()) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QFileDialog* makeDialog(const QString& title, const QString& filter, FileDialogs::Completion done)
{
    // With no parent the dialog is its own top-level window. WA_DeleteOnClose frees it after it
    // closes.
    auto* dialog = new QFileDialog(nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setNameFilter(filter);
    // finished() comes once per accept, reject or close; the dialog deletes itself after it.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QString path = dialog->selectedFiles().value(0);
        // A rejected or closed dialog, or an accepted one with no selected file, reports nullopt.
        if (result == QDialog::Accepted && !path.isEmpty())
            done(path);
        else
            done(std::nullopt);
    });
    return dialog;
}

void present(QFileDialog* dialog)
{
    dialog->show();
    // Raising and activating bring the new window in front of the program's other windows.
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

void QtFileDialogs::beginOpen(const OpenRequest& request, Completion done)
{
    QFileDialog* dialog = makeDialog(request.title, nameFilter(request.filterName, request.mimeTypes), std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAccessibleDescription(request.message);
    dialog->setToolTip(request.message);
    present(dialog);
}

void QtFileDialogs::beginSave(const SaveRequest& request, Completion done)
{
    QFileDialog* dialog = makeDialog(request.title, nameFilter(request.filterName, request.mimeTypes), std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Without MIME types no default suffix is set. Otherwise a name typed without a suffix gets
    // the first type's preferred one.
    if (!request.mimeTypes.isEmpty())
        dialog->setDefaultSuffix(QMimeDatabase().mimeTypeForName(request.mimeTypes.first()).preferredSuffix());
    dialog->selectFile(request.proposedName);
    present(dialog);
}

} // namespace parlo::ui
