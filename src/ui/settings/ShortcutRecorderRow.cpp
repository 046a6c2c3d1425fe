/*
 * Records a key combination for a settings row and keeps the rest of the application from seeing
 * those keys while it does. A click on the row's button starts a numbered capture session and a
 * ten-second expiry coroutine, and registers the row with the shared ShortcutCaptures.
 * ShortcutCaptures installs itself as an application-wide event filter and hands each key press to
 * the one capturing row. The row runs the key through interpretCapturedKey: some keys leave a
 * note, others cancel the capture, and an accepted combination is written through the binding
 * before the capture ends. showRecorderRow creates or deletes a row as its setting appears or
 * goes.
 */
#include "ui/settings/ShortcutRecorderRow.h"

#include "core/Sleep.h"
#include "core/Task.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloRow.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/ShortcutRecording.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

ShortcutCaptures::ShortcutCaptures(QObject* parent)
    : QObject(parent)
{
}

ShortcutCaptures::~ShortcutCaptures()
{
    // Ending through the row lets it reset its session and stop its expiry timer, and the row's
    // endCapture calls end() to remove this filter.
    cancelCapture();
}

void ShortcutCaptures::cancelCapture()
{
    if (row_)
        row_->endCapture(true);
}

void ShortcutCaptures::begin(ShortcutRecorderRow* row)
{
    // If another row is capturing, it ends as cancelled. That call runs end() for the old row,
    // which clears row_ and removes the filter before the new row is stored. When the same row
    // begins again, nothing is ended.
    if (row_ && row_ != row)
        row_->endCapture(true);
    row_ = row;
    // Installed last, so it sees key presses before any other filter (menu bars among them).
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void ShortcutCaptures::end(ShortcutRecorderRow* row)
{
    // A stale call from a row that was already replaced must not clear the current row's capture.
    if (row_ != row)
        return;
    row_ = nullptr;
    qApp->removeEventFilter(this);
}

bool ShortcutCaptures::eventFilter(QObject*, QEvent* event)
{
    // row_ is a QPointer, so a destroyed row reads as null here and every event passes through.
    if (!row_)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no shortcut or menu action of the application fires for this key;
        // the key press that follows is taken below.
        event->accept();
        return true;
    // A KeyPress event is a QKeyEvent. Returning true keeps the key from the focused widget. Key
    // releases fall to the default case and pass on.
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        row_->handleCapturedKey(key->key(), key->modifiers());
        return true;
    }
    default:
        return false;
    }
}

ShortcutRecorderRow::ShortcutRecorderRow(const QString& title, Binding<std::optional<KeyCombo>> combo,
                                         ShortcutCaptures& captures, QWidget* parent)
    : QWidget(parent)
    , combo_(std::move(combo))
    , captures_(&captures)
    , capture_(new QPushButton(this))
    , clear_(new QPushButton(ShortcutRecorderTexts::clear, this))
    , noteLabel_(new StyledLabel({}, TextStyles::caption(), PaletteColor::warning, this))
{
    clear_->setFlat(true);
    // Neither button becomes the default button when it has focus, so a Return pressed elsewhere
    // in the window doesn't click it.
    capture_->setAutoDefault(false);
    clear_->setAutoDefault(false);

    auto* controls = new QWidget(this);
    auto* buttons = new QHBoxLayout(controls);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(capture_);
    buttons->addWidget(clear_);

    auto* help = new StyledLabel(ShortcutRecorderTexts::help, TextStyles::caption(), PaletteColor::secondaryText, this);
    help->setWordWrap(true);
    noteLabel_->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new ParloRow(title, {}, controls, this));
    column->addWidget(noteLabel_);
    column->addWidget(help);

    connect(capture_, &QPushButton::clicked, this, &ShortcutRecorderRow::toggleCapture);
    // Clearing writes an empty value through the binding. refresh then re-reads it, which shows
    // the empty title and hides the clear button.
    connect(clear_, &QPushButton::clicked, this, [this] {
        combo_.set(std::nullopt);
        refresh();
    });
    // An empty note hides the label until a key or a cancel gives it text.
    setNote({});
    refresh();
}

ShortcutRecorderRow::~ShortcutRecorderRow()
{
    // Stopping the sleep keeps a late wake-up from reaching a dead row. end() only acts if this
    // row is the capturing one.
    expiry_.cancel();
    if (captures_)
        captures_->end(this);
}

void ShortcutRecorderRow::setEditingEnabled(bool enabled)
{
    // Only the buttons change; a capture already running goes on and still receives keys.
    enabled_ = enabled;
    capture_->setEnabled(enabled);
    clear_->setEnabled(enabled);
}

void ShortcutRecorderRow::refresh()
{
    const ShortcutRecorderPresentation shown = presentShortcutRecorder(isCapturing(), combo_.get());
    capture_->setText(mnemonicFree(shown.buttonTitle)); // a stored key's label may be "&"
    clear_->setVisible(shown.showsClear);
}

void ShortcutRecorderRow::toggleCapture()
{
    if (isCapturing())
        endCapture(true);
    else
        beginCapture();
}

void ShortcutRecorderRow::beginCapture()
{
    if (!captures_)
        return;
    setNote({});
    // Session 0 means no capture, so the pre-increment starts at 1. Each capture gets a new
    // number. If the first capture (1) is cancelled and a second (2) starts, a wake-up carrying 1
    // finds session_ at 2 and does nothing.
    session_ = ++lastSession_;
    captures_->begin(this);

    expiry_.cancel();
    expiry_ = core::CancellationSource();
    // The coroutine can outlive the row; the QPointer turns null when the row is destroyed.
    QPointer<ShortcutRecorderRow> self(this);
    core::spawn([self, session = session_, token = expiry_.token()]() -> QCoro::Task<void> {
        // A false result from the sleep ends the coroutine without touching the row.
        if (!co_await core::sleepFor(core::seconds(expirySeconds), token))
            co_return;
        if (self)
            self->expireCapture(session);
    });
    refresh();
}

void ShortcutRecorderRow::endCapture(bool cancelled)
{
    // A second end is a no-op, so Escape, hiding, a second click and the captures' destructor can
    // each end the capture without conflict.
    if (!isCapturing())
        return;
    if (captures_)
        captures_->end(this);
    session_ = 0;
    expiry_.cancel();
    // Example: Escape with no stored combination shows the unchanged note. A cancel with a
    // combination stored, or an accepted key, keeps whatever note was shown.
    setNote(noteAfterCapture(note_, cancelled, combo_.get().has_value()));
    refresh();
}

void ShortcutRecorderRow::handleCapturedKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Shift alone is ignored and Escape cancels. A key missing from the key table gets the
    // unusable note. A table key that KeyCombo won't record gets the refused note, and the capture
    // continues.
    const CapturedKey key = interpretCapturedKey(qtKey, modifiers);
    switch (key.kind) {
    case CapturedKey::Kind::modifierOnly:
        return;
    case CapturedKey::Kind::cancel:
        endCapture(true);
        return;
    case CapturedKey::Kind::refused:
        setNote(ShortcutRecorderTexts::refused);
        return;
    case CapturedKey::Kind::unusableKey:
        setNote(ShortcutRecorderTexts::unusableKey);
        return;
    case CapturedKey::Kind::accepted:
        // Writing before ending lets noteAfterCapture see a stored combination and lets refresh
        // show the new label.
        combo_.set(key.combo);
        endCapture(false);
        return;
    }
}

void ShortcutRecorderRow::expireCapture(quint64 session)
{
    // Only the capture this timer was started for may expire.
    if (session_ == session)
        endCapture(true);
}

void ShortcutRecorderRow::hideEvent(QHideEvent* event)
{
    // A window minimised keeps its capture; a row taken off the screen does not.
    if (!event->spontaneous())
        endCapture(true);
    QWidget::hideEvent(event);
}

void ShortcutRecorderRow::setNote(const QString& note)
{
    note_ = note;
    noteLabel_->setText(note);
    noteLabel_->setVisible(!note.isEmpty());
}

void showRecorderRow(ShortcutRecorderRow*& row, bool shown, bool idle, QVBoxLayout& column, int index,
                     const std::function<ShortcutRecorderRow*()>& make)
{
    // A row is made only when none exists, so repeated calls while shown keep the same row and its
    // state. Deleting runs the destructor, which ends any capture.
    if (shown && !row) {
        row = make();
        column.insertWidget(index, row);
    } else if (!shown && row) {
        delete row;
        row = nullptr;
    }
    // Every call re-reads the model into a surviving row and sets its editability from idle.
    if (row) {
        row->setEditingEnabled(idle);
        row->refresh();
    }
}

} // namespace parlo::ui
