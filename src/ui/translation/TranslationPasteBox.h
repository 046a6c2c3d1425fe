#pragma once

#include "ui/translation/TranslationWindowState.h"

#include <QWidget>

class QAbstractButton;
class QPushButton;
class QShortcut;

namespace parlo::ui {

class ParloCard;
class ProminentButton;
class StyledLabel;
class TranscriptEditor;

// "翻訳する" is possible: the pasted text is more than white space and line breaks, and
// the session is idle.
bool canTranslatePastedText(const QString& pastedEnglish, VoicePhase phase);

// What the paste box shows, from the window's snapshot and whether the user opened it.
struct TranslationPasteBoxState {
    bool open = false; // else the one-line button that opens it
    bool showsFoldControl = false; // only when the model does not require the box
    bool translateEnabled = false;
    bool clipboardEnabled = false;
    bool clipboardProminent = false; // drawn as the suggested action
    QString translateToolTip; // what the button does, or why it cannot
    QString clipboardToolTip;
    QString notice; // not shown when empty

    bool operator==(const TranslationPasteBoxState&) const = default;

    static TranslationPasteBoxState of(const TranslationWindowSnapshot& snapshot, bool expanded);
};

// The translation window's box for English that did not come as a selection: a small
// editor bound to the model's pasted text, "翻訳する" (also Ctrl+Return) and
// "クリップボードの英文を翻訳", and the model's notice. Folded to a one-line button unless
// the user opens it or the model requires it. It keeps the window's rules for its
// form and focus: the caret goes into the editor when the user opens the box and when
// a translation fails with no source; a new source captured elsewhere folds the box.
// It shows the snapshot it is given and reports edits and requests to the owner.
class TranslationPasteBox : public QWidget {
    Q_OBJECT

public:
    explicit TranslationPasteBox(QWidget* parent = nullptr);

    void setSnapshot(const TranslationWindowSnapshot& snapshot);
    const TranslationPasteBoxState& state() const { return state_; }

    // The user's choice to open or fold the box (it stays open while the model
    // requires it). Opening puts the caret into the editor.
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    bool isOpen() const { return state_.open; }
    // Puts the keyboard focus into the editor one turn of the event loop later, once an
    // editor that just appeared is shown.
    void focusEditor();

    TranscriptEditor* editor() const { return editor_; }
    QAbstractButton* openButton() const { return openButton_; }
    QAbstractButton* foldButton() const { return foldButton_; }
    QPushButton* translateButton() const { return translate_; }
    QPushButton* clipboardButton() const;

signals:
    // The user edited the text: the model's pastedEnglish becomes `text`.
    void pastedEnglishEdited(const QString& text);
    // The model's translatePastedText and translateClipboard.
    void translatePastedTextRequested();
    void translateClipboardRequested();
    // Escape in the editor (outside a composition): close the translation view.
    void closeRequested();

private:
    void apply();

    TranslationWindowSnapshot snapshot_;
    bool hasSnapshot_ = false;
    bool expanded_ = false;
    TranslationPasteBoxState state_;

    QAbstractButton* openButton_;
    QWidget* form_;
    QAbstractButton* foldButton_;
    TranscriptEditor* editor_;
    QPushButton* translate_;
    ProminentButton* clipboard_;
    StyledLabel* notice_;
};

} // namespace parlo::ui
