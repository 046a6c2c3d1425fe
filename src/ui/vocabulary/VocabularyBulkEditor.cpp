/*
 * Lays out the bulk editing section and keeps it in step with the shared VocabularyBulkEdit state.
 * The text editor starts from the state's working copy, and every later edit writes back into the
 * state through inLineEndingsOf. refresh shows the state's problem and enables saving only when
 * idle and the copy differs from its source. The cancel and save buttons only emit signals; the
 * owner changes the state and then calls refresh.
 */
#include "ui/vocabulary/VocabularyBulkEditor.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/vocabulary/VocabularyBulkEdit.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

VocabularyBulkEditor::VocabularyBulkEditor(VocabularyBulkEdit& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
{
    setObjectName(QStringLiteral("bulkEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(8);
    column->addWidget(wrappingLabel(QStringLiteral("1行に1件。複数の読みは「|」で区切ります。読みを省くと、固有名詞のヒントになります。"),
                                    TextStyles::caption(), PaletteColor::secondaryText, this));

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("bulkTextEditor"));
    editor_->setAccessibleName(QStringLiteral("単語辞書をまとめて編集"));
    editor_->setFont(monospaced(systemFont(12)));
    editor_->setFixedHeight(180);
    // Tab moves focus instead of inserting a tab character into the dictionary text.
    editor_->setTabChangesFocus(true);
    editor_->document()->setDocumentMargin(8);
    editor_->setPlainText(state_.bulkDraft);
    column->addWidget(editor_);

    column->addWidget(new StyledLabel(QStringLiteral("例：コーデックス|こーでっくす=Codex"), TextStyles::caption(),
                                      PaletteColor::secondaryText, this));
    problem_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::warning, this);
    problem_->setObjectName(QStringLiteral("bulkProblemLabel"));
    column->addWidget(problem_);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("bulkCancelButton"));
    save_ = new QPushButton(QStringLiteral("変更を保存"), this);
    save_->setObjectName(QStringLiteral("bulkSaveButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {cancel, save_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    // Only the user's edits write the working copy, in the line endings of the text it
    // was loaded from: loading it into the editor must not rewrite its line ends.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        // The whole document is converted again on every change. refresh reuses the last idle
        // value, so an edit never re-enables saving during a session.
        state_.bulkDraft = inLineEndingsOf(state_.bulkSource, typedText(*editor_->document()));
        refresh(idle_);
    });
    connect(cancel, &QPushButton::clicked, this, &VocabularyBulkEditor::cancelRequested);
    connect(save_, &QPushButton::clicked, this, &VocabularyBulkEditor::saveRequested);
    // Starts in the idle state; an owner that opens the section while a session runs must call
    // refresh(false).
    refresh(true);
}

void VocabularyBulkEditor::refresh(bool idle)
{
    idle_ = idle;
    // Busy makes the editor both read-only and disabled.
    editor_->setReadOnly(!idle);
    editor_->setEnabled(idle);
    problem_->setText(state_.bulkProblem);
    problem_->setVisible(!state_.bulkProblem.isEmpty());
    // Saving needs both idleness and a copy that differs from its source, so reverting every edit
    // disables the button again.
    save_->setEnabled(idle && state_.hasChanges());
}

} // namespace parlo::ui
