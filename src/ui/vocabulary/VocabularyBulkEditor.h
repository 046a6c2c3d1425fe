#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace parlo::ui {

class StyledLabel;
struct VocabularyBulkEdit;

// The content of the editor's "まとめて編集" section: the working copy of the whole
// dictionary text in a plain-text editor, with its problem line and buttons. The
// state lives in the editor (`VocabularyBulkEdit`), which outlives this content: the
// section builds it anew every time it opens.
class VocabularyBulkEditor : public QWidget {
    Q_OBJECT

public:
    VocabularyBulkEditor(VocabularyBulkEdit& state, QWidget* parent = nullptr);

    // Shows the state's problem and the buttons' states; `idle`: no session runs.
    void refresh(bool idle);

    QPlainTextEdit* textEditor() const { return editor_; }

signals:
    void cancelRequested();
    void saveRequested();

private:
    VocabularyBulkEdit& state_;
    bool idle_ = true;
    QPlainTextEdit* editor_;
    StyledLabel* problem_;
    QPushButton* save_;
};

} // namespace parlo::ui
