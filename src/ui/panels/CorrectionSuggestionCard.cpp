/*
 * Builds the card that asks whether to remember a correction. It has two editable fields prefilled
 * with the heard and written words, a remember button that is enabled only while both fields are
 * non-blank after trimming, and a dismiss button. `setSuggestion` replaces the fields only when a
 * different suggestion arrives, so repeated equal updates keep the user's edits. `remember`
 * commits any open input-method composition, then reads the fields one event-loop turn later. It
 * emits `acceptRequested` only if the card still holds the suggestion that was pressed.
 * `shownCorrectionSuggestion` withholds any suggestion outside the idle phase.
 */
#include "ui/panels/CorrectionSuggestionCard.h"

#include "core/Characters.h"
#include "ui/design/BorderlessButton.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/shared/ViewTexts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr qreal cornerRadius = 8;

// The placeholder doubles as the accessible name, so an empty field is still named for screen
// readers.
QLineEdit* wordField(const QString& text, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(false);
    return field;
}

} // namespace

std::optional<CorrectionLearner::Suggestion> shownCorrectionSuggestion(
    const std::optional<CorrectionLearner::Suggestion>& suggestion, VoicePhase phase)
{
    // Any phase other than idle hides the suggestion, even if there is one.
    if (phase != VoicePhase::idle)
        return std::nullopt;
    return suggestion;
}

bool canRememberCorrection(const QString& heard, const QString& written)
{
    using core::Characters::trimmedWhitespace;
    // Whitespace-only counts as empty: "  " with "x" gives false.
    return !trimmedWhitespace(heard).isEmpty() && !trimmedWhitespace(written).isEmpty();
}

CorrectionSuggestionCard::CorrectionSuggestionCard(const CorrectionLearner::Suggestion& suggestion, QWidget* parent)
    : QWidget(parent)
    , suggestion_(suggestion)
{
    setObjectName(QStringLiteral("correctionSuggestionCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* question = new QHBoxLayout;
    question->setSpacing(8);
    question->addWidget(new SymbolView(Symbol::textBadgePlus, 14, PaletteColor::accent, this));
    question->addWidget(new StyledLabel(QStringLiteral("次からも同じように直しますか？"), systemFont(13),
        PaletteColor::text, this));
    question->addStretch(1);
    column->addLayout(question);

    auto* words = new QHBoxLayout;
    words->setSpacing(6);
    heard_ = wordField(suggestion.heard, QStringLiteral("聞き取られた語"), this);
    heard_->setObjectName(QStringLiteral("heardField"));
    words->addWidget(heard_, 1);
    words->addWidget(new SymbolView(Symbol::arrowRight, 12, PaletteColor::secondaryText, this));
    written_ = wordField(suggestion.written, ViewTexts::spellingHeading, this);
    written_->setObjectName(QStringLiteral("writtenField"));
    words->addWidget(written_, 1);
    column->addLayout(words);

    auto* actions = new QHBoxLayout;
    auto* hint = new StyledLabel(QStringLiteral("違っていたら書き換えてから覚えてください。"), TextStyle::caption(),
        PaletteColor::secondaryText, this);
    hint->setWordWrap(true);
    actions->addWidget(hint, 1);
    remember_ = new QPushButton(QStringLiteral("覚える"), this);
    remember_->setObjectName(QStringLiteral("rememberButton"));
    actions->addWidget(remember_);
    dismiss_ = new BorderlessButton(QStringLiteral("今回は不要"), this);
    dismiss_->setObjectName(QStringLiteral("dismissButton"));
    actions->addWidget(dismiss_);
    column->addLayout(actions);

    connect(heard_, &QLineEdit::textChanged, this, &CorrectionSuggestionCard::updateRememberEnabled);
    connect(written_, &QLineEdit::textChanged, this, &CorrectionSuggestionCard::updateRememberEnabled);
    connect(remember_, &QPushButton::clicked, this, &CorrectionSuggestionCard::remember);
    connect(dismiss_, &QPushButton::clicked, this, &CorrectionSuggestionCard::dismissRequested);
    // The fields got their texts before these connections existed, so the button's first state is
    // set here.
    updateRememberEnabled();
}

void CorrectionSuggestionCard::setSuggestion(const CorrectionLearner::Suggestion& suggestion)
{
    // An equal suggestion leaves the fields, and any edits in them, untouched.
    if (suggestion == suggestion_)
        return;
    suggestion_ = suggestion;
    // `setText` emits `textChanged`, so the remember button's state follows through the
    // connections above.
    heard_->setText(suggestion.heard);
    written_->setText(suggestion.written);
}

QString CorrectionSuggestionCard::heard() const
{
    return heard_->text();
}

QString CorrectionSuggestionCard::written() const
{
    return written_->text();
}

void CorrectionSuggestionCard::updateRememberEnabled()
{
    remember_->setEnabled(canRememberCorrection(heard(), written()));
}

void CorrectionSuggestionCard::remember()
{
    // A composition still open in a field is committed first, and the words are read a
    // turn later, once the field has taken the committed text.
    QGuiApplication::inputMethod()->commit();
    // A copy taken at press time, so the deferred check compares against the suggestion that was
    // pressed.
    const CorrectionLearner::Suggestion pressedFor = suggestion_;
    // With the card as context, the callback is dropped if the card is destroyed before the next
    // turn.
    QTimer::singleShot(0, this, [this, pressedFor] {
        // The card moved on to another suggestion: the fields no longer hold the edits
        // made for the one pressed.
        if (suggestion_ != pressedFor)
            return;
        // Emits the fields' current, possibly edited, words together with the suggestion they were
        // edited for.
        emit acceptRequested(pressedFor, heard(), written());
    });
}

void CorrectionSuggestionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-wide stroke is centred on the outline; keep it inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    // Filled first and stroked after on the same path, so the hairline outline lies on top of the
    // fill.
    painter.fillPath(path, paletteColor(PaletteColor::panel, *this));
    painter.setPen(QPen(paletteColor(PaletteColor::hairline, *this), 1));
    painter.drawPath(path);
}

} // namespace parlo::ui
