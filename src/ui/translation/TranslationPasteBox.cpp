/*
 * Implements the translation window's paste box: a one-line button that opens it, and a form with
 * a fold control, an editor, two translate buttons and a notice. All visible state is worked out
 * in one place. TranslationPasteBoxState::of turns the last snapshot and the user's expanded flag
 * into a state value, and apply() pushes that value onto the widgets. setSnapshot and setExpanded
 * therefore only change these two inputs and then call apply(). Edits and clicks leave as signals,
 * and the owner sends the model's new values back through setSnapshot.
 */
#include "ui/translation/TranslationPasteBox.h"

#include "core/Characters.h"
#include "translation/TranslationStatusTexts.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloCard.h"
#include "ui/design/ProminentButton.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/Symbols.h"
#include "ui/shared/TranscriptEditor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

// Fixed editor height, so the box keeps its size however much text is pasted.
constexpr int editorHeight = 60;

// A plain button drawn as a symbol and an optional title in the secondary colour; the
// whole of it takes clicks.
class SymbolTitleButton : public QAbstractButton {
public:
    SymbolTitleButton(Symbol symbol, int symbolSize, const QString& title, const QFont& font, QWidget* parent)
        : QAbstractButton(parent)
        , symbol_(symbol)
        , symbolSize_(symbolSize)
    {
        setText(title);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The gap and the text width count only when there is a title. Example: the fold button,
        // with symbol size 11 and no title, is 13 wide and max(11, font height) + 2 high.
        const int textWidth = text().isEmpty() ? 0 : spacing + fontMetrics().horizontalAdvance(text());
        // The extra 2 pixels match the one-pixel inset that paintEvent leaves before the symbol.
        return {symbolSize_ + textWidth + 2, std::max(symbolSize_, fontMetrics().height()) + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Pressed draws at 0.6 opacity, disabled at 0.4, and otherwise fully opaque.
        painter.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
        const QColor color = paletteColor(PaletteColor::secondaryText, *this);
        const qreal middle = height() / 2.0;
        // The symbol is centred vertically, one pixel in from the left edge; any title starts
        // after it plus the spacing.
        paintSymbol(painter, symbol_, QRectF(1, middle - symbolSize_ / 2.0, symbolSize_, symbolSize_), color);
        if (!text().isEmpty()) {
            painter.setPen(color);
            painter.drawText(QRect(1 + symbolSize_ + spacing, 0, width(), height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        }
        // Keyboard focus is marked only by a line along the bottom edge.
        if (hasFocus())
            painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    }

private:
    static constexpr int spacing = 6;
    Symbol symbol_;
    int symbolSize_;
};

} // namespace

bool canTranslatePastedText(const QString& pastedEnglish, VoicePhase phase)
{
    return phase == VoicePhase::idle && !core::Characters::trimmedWhitespaceAndNewlines(pastedEnglish).isEmpty();
}

TranslationPasteBoxState TranslationPasteBoxState::of(const TranslationWindowSnapshot& snapshot, bool expanded)
{
    TranslationPasteBoxState state;
    // The model can force the box open; the user's flag matters only when it does not.
    state.open = snapshot.showsPasteBox || expanded;
    // No fold control while the model requires the box, because folding would not hide it.
    state.showsFoldControl = !snapshot.showsPasteBox;
    // Where nothing can be translated both buttons stay off and say why, so the text
    // stays in the editor instead of going into a translation that cannot run.
    const bool available = !snapshot.translationUnavailable;
    state.translateEnabled = available && canTranslatePastedText(snapshot.pastedEnglish, snapshot.phase);
    state.clipboardEnabled = available && snapshot.phase == VoicePhase::idle;
    // The clipboard button becomes the suggested action after a failure in which no source was
    // captured.
    state.clipboardProminent = available && snapshot.translationFailedWithoutSource;
    // The unsupported status text serves as the reason on both buttons.
    const QString reason = TranslationStatusTexts::modelStatus(TranslationAvailability::unsupported);
    state.translateToolTip = available ? QStringLiteral("欄の英文を翻訳します（Ctrl+Return）") : reason;
    state.clipboardToolTip = available ? QStringLiteral("Ctrl+Cでコピーした英文を翻訳します") : reason;
    state.notice = snapshot.pasteNotice;
    return state;
}

TranslationPasteBox::TranslationPasteBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("translationPasteBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    openButton_ = new SymbolTitleButton(Symbol::chevronRight, 10, QStringLiteral("英文を貼り付けて翻訳…"), systemFont(12), this);
    openButton_->setObjectName(QStringLiteral("openPasteBox"));
    openButton_->setToolTip(QStringLiteral("選択を取得できないアプリの英文も、貼り付けやコピーで翻訳できます"));
    column->addWidget(openButton_);

    form_ = new QWidget(this);
    auto* form = new QVBoxLayout(form_);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new StyledLabel(QStringLiteral("翻訳する英文（貼り付け・入力）"), systemFont(12, QFont::Medium),
        PaletteColor::secondaryText, form_));
    header->addStretch(1);
    header->addSpacing(4);
    foldButton_ = new SymbolTitleButton(Symbol::chevronUp, 11, {}, systemFont(11), form_);
    foldButton_->setObjectName(QStringLiteral("foldPasteBox"));
    foldButton_->setToolTip(QStringLiteral("貼り付け欄をたたみます"));
    foldButton_->setAccessibleName(QStringLiteral("貼り付け欄をたたむ"));
    header->addWidget(foldButton_);
    form->addLayout(header);

    auto* field = new ParloCard(form_);
    field->setCornerRadius(8);
    field->contentLayout()->setContentsMargins(8, 8, 8, 8);
    editor_ = new TranscriptEditor({}, systemFont(13), QStringLiteral("翻訳する英文"),
        QStringLiteral("英文をここに貼り付けるか、入力してください。"), field);
    editor_->setFixedHeight(editorHeight);
    // Escape in the editor asks to close the whole translation view, not just to fold the box.
    editor_->setOnCancel([this] { emit closeRequested(); });
    field->addWidget(editor_);
    form->addWidget(field);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    translate_ = new QPushButton(QStringLiteral("翻訳する"), form_);
    translate_->setObjectName(QStringLiteral("translatePastedText"));
    buttons->addWidget(translate_);
    // Starts as not prominent; apply() sets prominence from the state.
    clipboard_ = new ProminentButton(QStringLiteral("クリップボードの英文を翻訳"), false, form_);
    clipboard_->setObjectName(QStringLiteral("translateClipboard"));
    buttons->addWidget(clipboard_);
    buttons->addStretch(1);
    form->addLayout(buttons);

    notice_ = new StyledLabel({}, TextStyle::caption(), PaletteColor::warning, form_);
    notice_->setObjectName(QStringLiteral("pasteNotice"));
    notice_->setWordWrap(true);
    form->addWidget(notice_);
    column->addWidget(form_);

    // Ctrl+Return anywhere in the window while the box is open; the shortcuts belong to
    // the form, so they are off while it is folded away.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, form_);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The visibility and enabled checks mirror the button itself. click() emits the same
            // clicked signal as a mouse press, so the shortcut reaches
            // translatePastedTextRequested by the same path.
            if (translate_->isVisibleTo(this) && translate_->isEnabled())
                translate_->click();
        });
    }

    connect(openButton_, &QAbstractButton::clicked, this, [this] { setExpanded(true); });
    connect(foldButton_, &QAbstractButton::clicked, this, [this] { setExpanded(false); });
    // Edits are only reported here; the editor text is set again from the model on the next
    // setSnapshot.
    connect(editor_, &TranscriptEditor::textEdited, this, &TranslationPasteBox::pastedEnglishEdited);
    connect(translate_, &QPushButton::clicked, this, &TranslationPasteBox::translatePastedTextRequested);
    connect(clipboard_, &QPushButton::clicked, this, &TranslationPasteBox::translateClipboardRequested);
    // Brings the widgets in line with the default snapshot before any real one arrives.
    apply();
}

void TranslationPasteBox::setSnapshot(const TranslationWindowSnapshot& snapshot)
{
    // The first snapshot has nothing to compare against, so it never folds the box and always
    // checks for focus.
    const bool first = !hasSnapshot_;
    // The old snapshot is copied before it is overwritten, for the comparisons below.
    const TranslationWindowSnapshot previous = snapshot_;
    snapshot_ = snapshot;
    hasSnapshot_ = true;

    // A selection translated from another application folds a box the user opened.
    if (!first && snapshot.translationSource != previous.translationSource && !snapshot.showsPasteBox)
        expanded_ = false;
    // The editor is overwritten on every snapshot, so the model's pastedEnglish stays the text of
    // record.
    editor_->setText(snapshot.pastedEnglish);
    // apply() runs before focusing so that a form opening now is visible when the queued focus
    // arrives. Focus moves only on the change into a failure without a source, not on each later
    // snapshot of the same failure.
    apply();
    // No selection could be captured: the caret goes where the English can be pasted.
    if (snapshot.translationFailedWithoutSource
        && (first || !previous.translationFailedWithoutSource))
        focusEditor();
}

void TranslationPasteBox::setExpanded(bool expanded)
{
    // Repeating the current choice does nothing, so it does not pull focus again.
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    apply();
    if (expanded)
        focusEditor();
}

void TranslationPasteBox::focusEditor()
{
    // With editor_ as the context object, the queued call is dropped if the editor is destroyed
    // before it runs.
    QTimer::singleShot(0, editor_, [editor = editor_] { editor->takeKeyboardFocus(); });
}

QPushButton* TranslationPasteBox::clipboardButton() const
{
    return clipboard_;
}

void TranslationPasteBox::apply()
{
    state_ = TranslationPasteBoxState::of(snapshot_, expanded_);
    // The open button and the form are never visible together: one shows exactly when the other is
    // hidden.
    openButton_->setVisible(!state_.open);
    form_->setVisible(state_.open);
    foldButton_->setVisible(state_.showsFoldControl);
    translate_->setEnabled(state_.translateEnabled);
    clipboard_->setEnabled(state_.clipboardEnabled);
    clipboard_->setProminent(state_.clipboardProminent);
    translate_->setToolTip(plainToolTip(state_.translateToolTip));
    clipboard_->setToolTip(plainToolTip(state_.clipboardToolTip));
    notice_->setText(state_.notice);
    // The notice takes no room while it is empty.
    notice_->setVisible(!state_.notice.isEmpty());
}

} // namespace parlo::ui
