#pragma once

#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <QDialog>
#include <QSet>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace parlo::ui {

class FileDialogs;
class StyledLabel;

// The sheet that saves chosen vocabulary entries as an exchange file. It offers the
// entries of the moment its draft was made, validates and encodes the file before the
// save dialog opens, and writes nothing but the file the user picks. It never closes
// itself: the owner closes it on `cancelRequested` and `saved`.
class VocabularyExportSheet : public QDialog {
    Q_OBJECT

public:
    VocabularyExportSheet(VocabularyExportDraft draft, FileDialogs& dialogs, QWidget* parent = nullptr);

    const VocabularyExportDraft& draft() const { return draft_; }
    const QSet<qsizetype>& selected() const { return selected_; }
    bool isSaving() const { return saving_; }

    QLineEdit* nameField() const { return name_; }
    QListWidget* entryList() const { return list_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }
    StyledLabel* countLabel() const { return count_; }
    StyledLabel* problemLabel() const { return problem_; }

    // Escape: asks the owner to close, except while the save dialog is open.
    void reject() override;

signals:
    void cancelRequested();
    // A file holding `count` entries was written.
    void saved(qsizetype count);

private:
    void buildEntryList();
    void setAllChecked(bool checked);
    void save();
    void finishSave(const std::optional<QString>& path, const QByteArray& data, qsizetype count);
    void setSaving(bool saving);
    void setProblem(const QString& message);
    void refresh();

    VocabularyExportDraft draft_;
    FileDialogs& dialogs_;
    QSet<qsizetype> selected_;
    bool saving_ = false;

    QWidget* content_;
    QLineEdit* name_;
    QListWidget* list_;
    QPushButton* selectAll_;
    QPushButton* clear_;
    QPushButton* cancel_;
    QPushButton* save_;
    StyledLabel* count_;
    StyledLabel* problem_;
};

} // namespace parlo::ui
