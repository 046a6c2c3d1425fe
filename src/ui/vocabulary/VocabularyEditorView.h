#pragma once

#include "ui/panels/DictionaryEntryPopover.h"
#include "ui/vocabulary/VocabularyBulkEdit.h"
#include "ui/vocabulary/VocabularyEditorLogic.h"
#include "ui/vocabulary/VocabularyEntryEditSheet.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace parlo::ui {

class FileDialogs;
class ParloSection;
class StyledLabel;
class VocabularyBulkEditor;
class VocabularyModel;
class VocabularySharingView;

// The screen on which the user keeps the personal vocabulary: every entry line with its
// readings, term and origin; adding a word through the entry form, editing one in a
// sheet, deleting one after an inline confirmation; the count against the limit; the
// sharing section; and the whole text in the "まとめて編集" section. Its own writes
// replace the dictionary text (one line at a time for edits and deletions) and record
// no undo. Keeps only presentation state; a new editor starts afresh. Main thread only.
class VocabularyEditorView : public QWidget {
    Q_OBJECT

public:
    VocabularyEditorView(VocabularyModel& model, FileDialogs& dialogs, QWidget* parent = nullptr);

    VocabularySharingView* sharingView() const { return sharing_; }
    ParloSection* bulkSection() const { return bulkSection_; }
    // The bulk editor's content; nothing while the section is collapsed.
    VocabularyBulkEditor* bulkEditor() const;
    const VocabularyBulkEdit& bulkState() const { return bulk_; }

    const std::optional<DictionaryDraft>& addDraft() const { return addDraft_; }
    const std::optional<VocabularyEditDraft>& editDraft() const { return editDraft_; }
    const std::optional<VocabularyEditDraft>& deletion() const { return deletion_; }
    const QString& notice() const { return notice_; }
    DictionaryEntryPopover* addForm() const { return addForm_; }
    VocabularyEntryEditSheet* editSheet() const { return editSheet_; }

    // The list's row widget for a line (object name "wordRow-" + the line index).
    QWidget* wordRow(qsizetype rowId) const;
    // How many rows the list has built so far: it builds them as they scroll into view.
    int builtRowCount() const { return builtRows_; }

    void beginAdd();
    void beginEdit(qsizetype rowId);
    void requestDeletion(qsizetype rowId);
    void confirmDeletion();
    void cancelDeletion();
    void setBulkEditorShown(bool shown);
    void cancelBulkEdit();
    void saveBulkDraft();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeResetNotice();
    QWidget* makeWordCard();
    QWidget* makeDeletionRow();
    QWidget* makeBulkEditor();
    QWidget* makeRow(const WordListRow& row, bool last);
    void buildMoreRows();
    void rebuildList();
    void fitListHeight();
    void modelChanged();
    void refresh();
    void applyColours();
    void revealDeletionConfirmation();
    void setNotice(const QString& notice);
    std::optional<VocabularyEditDraft> pickedRow(qsizetype rowId) const;

    VocabularyModel& model_;
    std::optional<DictionaryDraft> addDraft_;
    std::optional<VocabularyEditDraft> editDraft_;
    std::optional<VocabularyEditDraft> deletion_;
    QString notice_;
    VocabularyBulkEdit bulk_;

    VocabularyEditorContent content_; // what the list shows now
    QString listedDictionary_;
    DictionaryPackLedger listedPacks_;
    int builtRows_ = 0;

    QPushButton* add_;
    QWidget* resetNotice_;
    StyledLabel* resetNoticeText_;
    VocabularySharingView* sharing_;
    QStackedWidget* card_;
    QScrollArea* listScroll_;
    QWidget* listContent_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QList<QWidget*> rowButtons_;
    QWidget* deletionRow_;
    StyledLabel* deletionQuestion_;
    QPushButton* deletionCancel_;
    QPushButton* deletionConfirm_;
    StyledLabel* noticeLabel_;
    StyledLabel* countLabel_;
    StyledLabel* busyLabel_;
    StyledLabel* issueLabel_;
    ParloSection* bulkSection_;
    QPointer<DictionaryEntryPopover> addForm_;
    QPointer<VocabularyEntryEditSheet> editSheet_;
};

} // namespace parlo::ui
