#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace parlo::ui {

// The multi-line plain-text editor of the screens where the user types or pastes longer
// text (the dictation transcript, the translation paste box). Its owner binds it to a
// model string: `setText` carries the model's value in, `textEdited` carries the user's
// edits out. While an input method is composing, nothing is published: the preedit
// never counts as text, and the binding learns the committed text once the composition
// ends (an abandoned one leaves the binding as it was). Text is published exactly as
// typed (no space or line-break folding). The editor keeps its own undo history. A
// write from outside clears it, except when it replaces what the user typed: then the
// write is one more undo step (later writes from outside join it), so typed text is
// never lost without undo. Main thread only.
class TranscriptEditor : public QWidget {
    Q_OBJECT

public:
    class TextView;

    TranscriptEditor(const QString& text, const QFont& font, const QString& accessibilityLabel,
                     const QString& placeholder, QWidget* parent = nullptr);

    // The bound value: the last text both the owner and the editor agree on.
    QString text() const { return agreed_; }
    // The owner's value. A value other than the agreed one replaces the editor's text:
    // a composition is discarded, the caret goes to the end and the undo history is
    // emptied, unless it holds the user's edits (see above). The agreed value does
    // nothing at all.
    void setText(const QString& text);

    void setEditorFont(const QFont& font);
    QFont editorFont() const;
    void setPlaceholder(const QString& placeholder);
    QString placeholder() const;
    // Run on Escape when no composition is open; the key is then consumed. Without an
    // action Escape goes on to the surrounding window as usual.
    void setOnCancel(std::function<void()> onCancel);

    // Puts the keyboard focus into the editor when it is editable, shown in a window and
    // does not have it already.
    void takeKeyboardFocus();

    TextView* textView() const { return view_; }
    // An input method is composing (preedit shown, not yet committed).
    bool hasMarkedText() const;
    bool isPlaceholderVisible() const;

signals:
    // The user changed the text: the owner's value becomes `text`.
    void textEdited(const QString& text);

private:
    friend class TextView;

    void publish();
    void apply(const QString& value);
    void enabledChanged();
    bool handleEscape();
    // The text view's text as typed (its raw text, paragraph breaks as line feeds).
    QString shownText() const;

    TextView* view_;
    QString agreed_;
    // How the text view shows `agreed_` (line breaks folded by the document).
    QString agreedShown_;
    bool applying_ = false;
    // The undo history holds the user's edits (kept by writes from outside from then on).
    bool historyHoldsEdits_ = false;
    // The newest undo step is a write from outside (which the next one joins).
    bool outsideStep_ = false;
    std::function<void()> onCancel_;
};

// The text view inside the editor: a plain-text edit that draws its own placeholder and
// tells the editor when a composition ends, when editing ends and about Escape.
// (No Q_OBJECT: it adds no signals, and nested classes cannot carry one.)
class TranscriptEditor::TextView : public QPlainTextEdit {
public:
    explicit TextView(TranscriptEditor& editor);

    bool hasMarkedText() const;
    // Drops the preedit without committing anything.
    void discardComposition();
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    bool isPlaceholderVisible() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    TranscriptEditor& editor_;
    QString placeholder_;
};

} // namespace parlo::ui
