/*
 * Builds the sheet that registers one reading → written form pair and drives it to one of its two
 * exits. The constructor lays out both fields, a hidden problem label and the shared sheet
 * buttons, then ties the term field and the phase to whether "登録" is enabled. registerEntry asks
 * addEntry_: a returned message stays in the form, while no message closes it through finish.
 * Cancel and Escape close it through finish too. finish copies onDone_ before closing, so the
 * callback runs even if it deletes the dialog.
 */
#include "ui/panels/DictionaryEntryPopover.h"

#include "core/Characters.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/StyledLabel.h"
#include "ui/shared/SheetParts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr int formWidth = 360;

StyledLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(text, TextStyle::caption(), PaletteColor::secondaryText, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Only the term is checked; the reading may be empty. A term made only of spaces or line breaks,
// such as " \n", trims to empty and blocks registering.
bool canRegisterDictionaryEntry(const QString& term, VoicePhase phase)
{
    return phase == VoicePhase::idle && !core::Characters::trimmedWhitespaceAndNewlines(term).isEmpty();
}

DictionaryEntryPopover::DictionaryEntryPopover(const QString& reading, const QString& term, AddEntry addEntry,
                                               std::function<void()> onDone, QWidget* parent)
    : QDialog(parent)
    , addEntry_(std::move(addEntry))
    , onDone_(std::move(onDone))
{
    setObjectName(QStringLiteral("dictionaryEntryPopover"));
    setWindowTitle(QStringLiteral("単語辞書に登録"));
    // Window-modal: only the opening window and its ancestors are blocked while the sheet is up.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(formWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // SetMinAndMaxSize lets the height follow the contents, so the dialog grows when the problem
    // label appears; the width stays fixed at formWidth.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);

    column->addWidget(new StyledLabel(QStringLiteral("単語辞書に登録"), TextStyle::headline(), PaletteColor::text, this));
    column->addWidget(caption(QStringLiteral("聞き取られた語（そのまま）"), this));
    reading_ = new QLineEdit(reading, this);
    reading_->setObjectName(QStringLiteral("readingField"));
    reading_->setPlaceholderText(QStringLiteral("聞き取られた語（読み）"));
    reading_->setAccessibleName(QStringLiteral("聞き取られた語（読み）"));
    column->addWidget(reading_);
    column->addWidget(caption(QStringLiteral("本来の表記（こう直したい）"), this));
    term_ = new QLineEdit(term, this);
    term_->setObjectName(QStringLiteral("termField"));
    term_->setPlaceholderText(QStringLiteral("例：視認性"));
    term_->setAccessibleName(QStringLiteral("本来の表記（こう直したい）"));
    column->addWidget(term_);
    column->addWidget(caption(QStringLiteral("例：上「視因性」→ 下「視認性」。次回から上の語を下の表記に置き換えます。"
                                             "上下が同じなら「この語で合っている」という固有名詞のヒントになります。"),
        this));
    // Empty and hidden until addEntry_ refuses; it then carries the refusal text.
    problemLabel_ = new StyledLabel({}, TextStyle::caption(), PaletteColor::warning, this);
    problemLabel_->setObjectName(QStringLiteral("dictionaryProblem"));
    problemLabel_->setWordWrap(true);
    problemLabel_->hide();
    column->addWidget(problemLabel_);

    // The same cancel and confirm buttons as every other sheet.
    const SheetParts::Buttons buttons = SheetParts::addButtons(*this, *column, QStringLiteral("登録"),
                                                               QStringLiteral("registerButton"));
    cancel_ = buttons.cancel;
    register_ = buttons.confirm;

    // Only the term field drives the button, since the reading takes no part in
    // canRegisterDictionaryEntry.
    connect(term_, &QLineEdit::textChanged, this, &DictionaryEntryPopover::updateEnabled);
    connect(cancel_, &QPushButton::clicked, this, &DictionaryEntryPopover::reject);
    connect(register_, &QPushButton::clicked, this, &DictionaryEntryPopover::registerEntry);
    // Sets the first enabled states from the idle starting phase and the term passed in.
    updateEnabled();
}

void DictionaryEntryPopover::setPhase(VoicePhase phase)
{
    // An unchanged phase skips the refresh.
    if (phase == phase_)
        return;
    phase_ = phase;
    updateEnabled();
}

QString DictionaryEntryPopover::reading() const
{
    return reading_->text();
}

QString DictionaryEntryPopover::term() const
{
    return term_->text();
}

void DictionaryEntryPopover::registerEntry()
{
    // registerEntry is public, so this guard also covers calls that bypass the disabled button. An
    // empty addEntry_ is never called, because calling an empty std::function throws.
    if (phase_ != VoicePhase::idle || !addEntry_)
        return;
    // true asks the model to apply the entry to the current text as well.
    const std::optional<QString> refusal = addEntry_(reading(), term(), true);
    if (refusal) {
        problem_ = *refusal;
        problemLabel_->setText(problem_);
        // An empty refusal message still keeps the form open, but leaves the label hidden.
        problemLabel_->setVisible(!problem_.isEmpty());
        return;
    }
    // No refusal means the entry was stored, so the dialog closes as accepted.
    finish(true);
}

void DictionaryEntryPopover::reject()
{
    // Routed through finish so that Escape, "キャンセル" and any direct reject all run onDone.
    finish(false);
}

void DictionaryEntryPopover::updateEnabled()
{
    const bool idle = phase_ == VoicePhase::idle;
    reading_->setEnabled(idle);
    term_->setEnabled(idle);
    // A valid term still leaves the button disabled while the phase is not idle.
    register_->setEnabled(canRegisterDictionaryEntry(term(), phase_));
}

void DictionaryEntryPopover::finish(bool registered)
{
    // `onDone` may delete the form: nothing of it is touched afterwards.
    const std::function<void()> onDone = onDone_;
    // The QDialog base calls set the result code and close the dialog; calling QDialog::reject
    // directly avoids re-entering this class's reject override.
    if (registered)
        QDialog::accept();
    else
        QDialog::reject();
    // Runs last, from the local copy, after the dialog has closed.
    if (onDone)
        onDone();
}

} // namespace parlo::ui
