#pragma once

#include "ui/vocabulary/VocabularyEditorLogic.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace parlo::ui {

class StyledLabel;
class VocabularyModel;

// The sheet that changes the readings and the term of one vocabulary line. It rebuilds
// the line from its two fields and writes it in place of exactly that line, refusing
// when the dictionary changed since the list was drawn or a reading belongs to another
// term. It never closes itself: `done` asks the owner to close it, after a save (which
// `saved` reports first) or on cancel.
class VocabularyEntryEditSheet : public QDialog {
    Q_OBJECT

public:
    VocabularyEntryEditSheet(VocabularyModel& model, VocabularyEditDraft draft, QWidget* parent = nullptr);

    const VocabularyEditDraft& draft() const { return draft_; }
    QString problem() const { return problem_; }

    // "保存": does nothing while a session runs.
    void saveEntryEdit();
    // Escape and "キャンセル".
    void reject() override;

signals:
    // After a save, before `done`: what the edit changed, for the owner's notice.
    void saved(const QString& notice);
    void done();

private:
    void refresh();

    VocabularyModel& model_;
    VocabularyEditDraft draft_;
    QString problem_;
    QWidget* fields_;
    QLineEdit* readings_;
    QLineEdit* term_;
    StyledLabel* busyNote_;
    StyledLabel* problemLabel_;
    QPushButton* save_;
};

} // namespace parlo::ui
