/*
 * Wraps a `QPlainTextEdit` subclass and binds it to an owner's string. `apply` writes owner values
 * in under the `applying_` guard, and `publish` sends user edits out after filtering out
 * compositions, self-writes and the disabled state. `agreed_` holds the bound value and
 * `agreedShown_` holds how the document shows it. Two flags decide whether an outside write clears
 * the undo history or becomes an undo step. The nested view calls back into the editor on Escape,
 * input method events, focus loss and enable changes.
 */
#include "ui/shared/TranscriptEditor.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/Palette.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

// The placeholder keeps this size whatever the editor's font.
constexpr int placeholderSize = 13;

bool isPlainEscape(const QKeyEvent& event)
{
    // Only a bare Escape counts; the keypad flag is masked out, and any other modifier
    // disqualifies the key.
    return event.key() == Qt::Key_Escape && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TranscriptEditor::TranscriptEditor(const QString& text, const QFont& font, const QString& accessibilityLabel,
                                   const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , view_(new TextView(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Focusing the editor passes the focus on to the text view.
    setFocusProxy(view_);

    view_->setFont(font);
    view_->setAccessibleName(accessibilityLabel);
    view_->setPlaceholder(placeholder);
    // Every document change reaches `publish`, which decides whether the owner hears of it.
    connect(view_, &QPlainTextEdit::textChanged, this, &TranscriptEditor::publish);
    // No user edits exist yet, so this first write replaces the text and empties the undo history.
    apply(text);
}

void TranscriptEditor::setText(const QString& text)
{
    // An unchanged value is normally ignored, but on a disabled editor with an open composition it
    // is written again to discard the preedit.
    if (text != agreed_)
        apply(text);
    else if (!view_->isEnabled() && hasMarkedText())
        apply(text); // ends the composition
}

void TranscriptEditor::setEditorFont(const QFont& font)
{
    if (view_->font() != font)
        view_->setFont(font);
}

QFont TranscriptEditor::editorFont() const
{
    return view_->font();
}

void TranscriptEditor::setPlaceholder(const QString& placeholder)
{
    if (view_->placeholder() != placeholder)
        view_->setPlaceholder(placeholder);
}

QString TranscriptEditor::placeholder() const
{
    return view_->placeholder();
}

void TranscriptEditor::setOnCancel(std::function<void()> onCancel)
{
    onCancel_ = std::move(onCancel);
}

void TranscriptEditor::takeKeyboardFocus()
{
    // Each condition leaves the focus where it is: disabled, read-only, hidden window or already
    // focused.
    if (!view_->isEnabled() || view_->isReadOnly() || !view_->window()->isVisible() || view_->hasFocus())
        return;
    view_->setFocus(Qt::OtherFocusReason);
}

bool TranscriptEditor::hasMarkedText() const
{
    return view_->hasMarkedText();
}

bool TranscriptEditor::isPlaceholderVisible() const
{
    return view_->isPlaceholderVisible();
}

QString TranscriptEditor::shownText() const
{
    return typedText(*view_->document());
}

void TranscriptEditor::publish()
{
    // Nothing reaches the owner during a composition, while the editor writes itself,
    // or while it is disabled (a composition committed on the way out is dropped).
    if (applying_ || hasMarkedText() || !view_->isEnabled())
        return;
    const QString shown = shownText();
    // Compared in shown form, so a write that only differs in how the document stores line breaks
    // is not echoed back as an edit.
    if (shown == agreedShown_)
        return;
    agreed_ = shown;
    agreedShown_ = shown;
    // From the first user edit on, outside writes keep the history; clearing `outsideStep_` makes
    // the next one start its own undo step.
    historyHoldsEdits_ = true;
    outsideStep_ = false;
    emit textEdited(shown);
}

void TranscriptEditor::apply(const QString& value)
{
    // Set before any document change so that the resulting `textChanged` is ignored by `publish`.
    applying_ = true;
    if (hasMarkedText()) {
        view_->discardComposition();
        if (view_->hasFocus())
            QGuiApplication::inputMethod()->reset();
    }
    QTextDocument* document = view_->document();
    if (historyHoldsEdits_) {
        // The history holds what the user typed: replacing the text is one more undo step,
        // which later writes from outside join, so one undo brings the typed text back.
        QTextCursor cursor(document);
        // Consecutive outside writes share one undo step: after typing, two writes from the owner
        // undo together back to the typed text.
        if (outsideStep_)
            cursor.joinPreviousEditBlock();
        else
            cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(value);
        cursor.endEditBlock();
        outsideStep_ = true;
    } else {
        view_->setPlainText(value);
        // Without user edits the history is emptied, so undo cannot return to text the owner
        // replaced.
        document->clearUndoRedoStacks();
    }
    QTextCursor end = view_->textCursor();
    end.movePosition(QTextCursor::End);
    view_->setTextCursor(end);
    view_->viewport()->update();
    agreed_ = value;
    // Read back from the document rather than copied from `value`, because the document may store
    // line breaks differently.
    agreedShown_ = shownText();
    applying_ = false;
}

void TranscriptEditor::enabledChanged()
{
    if (view_->isEnabled())
        return;
    // On disable, an open composition or an unpublished difference is rolled back to the agreed
    // value.
    if (hasMarkedText() || shownText() != agreedShown_)
        apply(agreed_);
}

bool TranscriptEditor::handleEscape()
{
    // Returning true consumes the key.
    if (hasMarkedText())
        return true; // the composition keeps the key
    // Without a cancel action the key is left for the window.
    if (!onCancel_)
        return false;
    onCancel_();
    return true;
}

TranscriptEditor::TextView::TextView(TranscriptEditor& editor)
    : QPlainTextEdit(&editor)
    , editor_(editor)
{
    setObjectName(QStringLiteral("transcriptTextView"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    // Zero margin and a transparent viewport let the surrounding widget's background show through;
    // `applyColours` also makes the base transparent.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    applyColours();
}

bool TranscriptEditor::TextView::hasMarkedText() const
{
    const QTextLayout* layout = textCursor().block().layout();
    // The preedit lives in the layout of the caret's block, so composition elsewhere in the
    // document is not seen here.
    return layout && !layout->preeditAreaText().isEmpty();
}

void TranscriptEditor::TextView::discardComposition()
{
    QInputMethodEvent discard; // no preedit, nothing committed
    // An event with no preedit and no commit string makes the base class clear the preedit without
    // inserting anything.
    QPlainTextEdit::inputMethodEvent(&discard);
    viewport()->update();
}

void TranscriptEditor::TextView::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    viewport()->update();
}

bool TranscriptEditor::TextView::isPlaceholderVisible() const
{
    // A composition counts as text.
    return document()->isEmpty() && !hasMarkedText();
}

bool TranscriptEditor::TextView::event(QEvent* event)
{
    // Escape is claimed before window shortcuts see it when the editor has a use for it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver Escape as a key press to this view instead of to
        // a window shortcut.
        if (isPlainEscape(*key) && (hasMarkedText() || editor_.onCancel_)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TranscriptEditor::TextView::keyPressEvent(QKeyEvent* event)
{
    if (isPlainEscape(*event) && editor_.handleEscape()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TranscriptEditor::TextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isEnabled()) {
        event->ignore(); // a late commit must not edit a disabled editor
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
    viewport()->update();
    // No preedit left after the event means the composition was committed or abandoned, so the
    // result can now be published.
    if (!hasMarkedText())
        editor_.publish(); // the composition was committed or abandoned
}

void TranscriptEditor::TextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Leaving the editor publishes whatever `publish` still lets through.
    editor_.publish();
}

void TranscriptEditor::TextView::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // Drawn over the base class's painting, only when the document is empty, no composition is
    // open and there is a placeholder.
    if (!isPlaceholderVisible() || placeholder_.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(systemFont(placeholderSize));
    painter.setPen(paletteColor(PaletteColor::secondaryText, *this));
    painter.drawText(viewport()->rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
}

void TranscriptEditor::TextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    else if (event->type() == QEvent::EnabledChange)
        editor_.enabledChanged();
}

void TranscriptEditor::TextView::applyColours()
{
    QPalette palette = this->palette();
    const QColor text = paletteColor(PaletteColor::text, *this);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        // Selected text keeps the normal text colour on the selection colour; only the active and
        // inactive groups are set, so the disabled group keeps its colours.
        palette.setColor(group, QPalette::HighlightedText, text);
        palette.setColor(group, QPalette::Highlight, paletteColor(PaletteColor::selection, *this));
    }
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

} // namespace parlo::ui
