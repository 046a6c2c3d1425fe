/*
 * Shows the microphone status: a header with the device name and a device menu, notes for a
 * missing or Bluetooth microphone and a quiet last take, and a level bar with state text.
 * setSnapshot stores the model's values, and apply recomputes a MicrophoneStatusPresentation and
 * pushes it into every widget, rebuilding the menu only when its items change. While recording
 * with a reading source set, a timer polls that source and applies each new reading. User choices
 * leave as signals: inputDeviceSelected with a UID, and soundInputSettingsRequested.
 */
#include "ui/panels/MicrophoneStatusView.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/shared/ViewTexts.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr qreal cornerRadius = 7;

// One line of plain text in the primary colour, cut in the middle when too long.
class DeviceNameLabel : public QWidget {
public:
    // Used for the header's device name, so a long name is cut to fit the header instead of
    // widening it.
    explicit DeviceNameLabel(QWidget* parent)
        : QWidget(parent)
    {
        setFont(systemFont(12, QFont::Medium));
        // The height is fixed to one line, while the width follows the layout.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setText(const QString& text)
    {
        // The same text skips the geometry update and the repaint.
        if (text == text_)
            return;
        text_ = text;
        // The accessible name keeps the full text, even when the painted text is elided.
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QString text() const { return text_; }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()}; }
    // A minimum width of 0 lets the header squeeze the name to any width; paintEvent then elides
    // it to what is left.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(paletteColor(PaletteColor::text, *this));
        // Line breaks become spaces before eliding, so a multi-line name stays on one line.
        // ElideMiddle keeps the start and end of a long name with "…" between them.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(QString(text_).replace(u'\n', u' '), Qt::ElideMiddle, width()));
    }

private:
    QString text_;
};

QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(systemFont(11));
    // A fixed size keeps the button at its text width beside a stretching note.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

StyledLabel* note(PaletteColor color, QWidget* parent)
{
    // Starts empty; apply sets the text and hides the note while that text is empty.
    auto* label = new StyledLabel({}, systemFont(10), color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

MicrophoneLevelBar::MicrophoneLevelBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("マイク入力レベル"));
}

void MicrophoneLevelBar::setLevel(double level, bool problem)
{
    // Any change of level or of the problem colour repaints, while a repeated pair does not.
    if (level == level_ && problem == problem_)
        return;
    level_ = level;
    problem_ = problem;
    update();
}

void MicrophoneLevelBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    // A radius of half the height gives fully round ends.
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, paletteColor(PaletteColor::hairline, *this));
    // A level of 0 or below shows only the track.
    if (level_ <= 0)
        return;
    QPainterPath fill;
    // The fill's width is the track width times level_; for example, 0.25 on a track 120 wide
    // fills 30. Intersecting with the track clips a short fill to the track's round left end.
    fill.addRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * level_, track.height())), radius, radius);
    painter.fillPath(fill.intersected(trackPath),
        paletteColor(problem_ ? PaletteColor::warning : PaletteColor::accent, *this));
}

// The microphone's name, the recording label and the menu of microphones.
QHBoxLayout* MicrophoneStatusView::buildHeader()
{
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolView(Symbol::microphone, 14, PaletteColor::secondaryText, this));
    deviceName_ = new DeviceNameLabel(this);
    deviceName_->setObjectName(QStringLiteral("microphoneDeviceName"));
    // Stretch 1 gives the name all spare width, so the menu button keeps its size.
    header->addWidget(deviceName_, 1);
    header->addSpacing(8);
    // Shown in place of the menu button while recording; apply switches the two.
    recordingLabel_ = new StyledLabel(QStringLiteral("録音中のマイク"), systemFont(10), PaletteColor::secondaryText, this);
    header->addWidget(recordingLabel_);
    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName(QStringLiteral("microphoneMenu"));
    menuButton_->setFont(systemFont(11));
    // InstantPopup opens the menu on a press, with no separate click action.
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menuButton_->setToolTip(ViewTexts::microphoneMenuToolTip);
    menuButton_->setAccessibleName(QStringLiteral("使用するマイク"));
    // The button is the menu's parent, so the menu is deleted with the button.
    menu_ = new QMenu(menuButton_);
    menuButton_->setMenu(menu_);
    header->addWidget(menuButton_);
    return header;
}

// The notes under the header: a missing microphone, a Bluetooth microphone, a quiet last
// take, and the live level.
void MicrophoneStatusView::buildRows(QVBoxLayout* column)
{
    missingNote_ = note(PaletteColor::warning, this);
    missingNote_->setObjectName(QStringLiteral("missingMicrophoneNote"));
    column->addWidget(missingNote_);

    // The warning and the switch button share one row widget, so hiding the row hides both at
    // once.
    bluetoothRow_ = new QWidget(this);
    auto* bluetooth = new QHBoxLayout(bluetoothRow_);
    bluetooth->setContentsMargins(0, 0, 0, 0);
    bluetooth->setSpacing(8);
    bluetoothWarning_ = note(PaletteColor::warning, bluetoothRow_);
    bluetoothWarning_->setObjectName(QStringLiteral("bluetoothWarning"));
    // Stretch 1 lets the warning wrap in the space left by the button, and both are aligned to the
    // top.
    bluetooth->addWidget(bluetoothWarning_, 1, Qt::AlignTop);
    switch_ = smallButton({}, bluetoothRow_);
    switch_->setObjectName(QStringLiteral("switchToBuiltIn"));
    bluetooth->addWidget(switch_, 0, Qt::AlignTop);
    column->addWidget(bluetoothRow_);

    quietRow_ = new QWidget(this);
    auto* quiet = new QHBoxLayout(quietRow_);
    quiet->setContentsMargins(0, 0, 0, 0);
    quiet->setSpacing(8);
    quiet->addWidget(new StyledLabel(QStringLiteral("前回の録音は入力が小さめでした。"), systemFont(10),
        PaletteColor::secondaryText, quietRow_));
    soundSettings_ = smallButton(QStringLiteral("音量設定を開く"), quietRow_);
    soundSettings_->setObjectName(QStringLiteral("openSoundSettings"));
    quiet->addWidget(soundSettings_);
    // The trailing stretch keeps the text and button packed to the left.
    quiet->addStretch(1);
    column->addWidget(quietRow_);

    levelRow_ = new QWidget(this);
    auto* level = new QHBoxLayout(levelRow_);
    level->setContentsMargins(0, 0, 0, 0);
    level->setSpacing(10);
    // The bar keeps a fixed size, and the state text takes the rest of the row.
    levelBar_ = new MicrophoneLevelBar(levelRow_);
    level->addWidget(levelBar_);
    inputState_ = new StyledLabel({}, systemFont(10), PaletteColor::secondaryText, levelRow_);
    inputState_->setObjectName(QStringLiteral("inputState"));
    level->addWidget(inputState_, 1);
    column->addWidget(levelRow_);
}

// compact drops the margins and the background tint, and stays fixed for the view's lifetime.
MicrophoneStatusView::MicrophoneStatusView(bool compact, QWidget* parent)
    : QWidget(parent)
    , compact_(compact)
    , levelTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("microphoneStatusView"));
    setAccessibleName(QStringLiteral("使用するマイク"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(7);
    if (compact)
        column->setContentsMargins(0, 0, 0, 0);
    else
        column->setContentsMargins(12, 10, 12, 10);

    column->addLayout(buildHeader());
    buildRows(column);

    // Reads shown_ at click time, so the UID comes from the latest apply; with no switch option
    // nothing is emitted.
    connect(switch_, &QPushButton::clicked, this, [this] {
        if (shown_.switchOption)
            emit inputDeviceSelected(shown_.switchOption->uid);
    });
    connect(soundSettings_, &QPushButton::clicked, this, &MicrophoneStatusView::soundInputSettingsRequested);

    // The timer is set up here, but only updateLevelTimer starts or stops it.
    levelTimer_->setInterval(levelRefreshMilliseconds);
    connect(levelTimer_, &QTimer::timeout, this, &MicrophoneStatusView::refreshLevel);

    // Applies the default idle snapshot, so every widget starts in a consistent state before the
    // model sends one.
    apply();
}

void MicrophoneStatusView::setSnapshot(const MicrophoneStatusSnapshot& snapshot)
{
    snapshot_ = snapshot;
    apply();
}

void MicrophoneStatusView::setReadingSource(ReadingSource source)
{
    // Re-checks the timer at once, so setting or clearing the source during a recording starts or
    // stops polling.
    readingSource_ = std::move(source);
    updateLevelTimer();
}

void MicrophoneStatusView::refreshLevel()
{
    // Also guards a timeout that was already queued before the phase left recording or the source
    // was cleared.
    if (!readingSource_ || snapshot_.phase != VoicePhase::recording)
        return;
    std::optional<MicrophoneReading> reading = readingSource_();
    // An unchanged reading skips apply, so polling alone does not redo the widgets.
    if (reading == snapshot_.microphoneReading)
        return;
    // The polled reading replaces the snapshot's until the next setSnapshot overwrites it.
    snapshot_.microphoneReading = std::move(reading);
    apply();
}

void MicrophoneStatusView::apply()
{
    const MicrophoneStatusPresentation shown = MicrophoneStatusPresentation::of(snapshot_, compact_);
    // shown_ is kept for the switch button's click handler.
    shown_ = shown;

    // The cast holds because buildHeader always creates deviceName_ as a DeviceNameLabel.
    static_cast<DeviceNameLabel*>(deviceName_)->setText(shown.headerText);
    deviceName_->setToolTip(plainToolTip(shown.deviceNameText));
    recordingLabel_->setVisible(!shown.showsMenu);
    menuButton_->setVisible(shown.showsMenu);
    menuButton_->setEnabled(shown.menuEnabled);
    menuButton_->setText(mnemonicFree(shown.choiceLabel));
    // The accessible description gets choiceLabel unaltered, while the button text goes through
    // mnemonicFree.
    menuButton_->setAccessibleDescription(shown.choiceLabel);
    // The menu is rebuilt only when its items change, so applies that change other parts leave the
    // existing actions in place.
    if (shown.menuItems != menuItems_) {
        menuItems_ = shown.menuItems;
        rebuildMenu();
    }

    missingNote_->setText(shown.missingNote);
    missingNote_->setVisible(!shown.missingNote.isEmpty());
    bluetoothWarning_->setText(shown.bluetoothWarning);
    bluetoothRow_->setVisible(!shown.bluetoothWarning.isEmpty());
    // Inside a visible Bluetooth row, the button shows only when there is an option to switch to.
    switch_->setVisible(shown.switchOption.has_value());
    switch_->setText(mnemonicFree(shown.switchTitle));
    switch_->setEnabled(shown.switchEnabled);
    quietRow_->setVisible(shown.showsQuietNote);

    levelRow_->setVisible(shown.showsLevelRow);
    levelBar_->setLevel(shown.level, shown.hasProblem);
    levelBar_->setAccessibleDescription(shown.levelAccessibilityValue);
    inputState_->setText(shown.inputStateText);
    // A problem colours both the bar (through setLevel) and the state text with the warning
    // colour.
    inputState_->setColor(shown.hasProblem ? PaletteColor::warning : PaletteColor::secondaryText);

    // Every apply re-checks the timer, so a snapshot that leaves recording stops the polling.
    updateLevelTimer();
}

void MicrophoneStatusView::rebuildMenu()
{
    // The old entries go later: a choice may rebuild the menu from inside its own
    // triggered signal.
    for (QAction* old : menu_->actions()) {
        menu_->removeAction(old);
        // Removing the action takes it out of the menu at once, while deleteLater keeps the object
        // alive until control returns to the event loop.
        old->deleteLater();
    }
    for (const MicrophoneMenuItem& item : menuItems_) {
        if (item.kind == MicrophoneMenuItem::Kind::separator) {
            menu_->addSeparator();
            continue;
        }
        // Device names are shown as they are: "&" is not a mnemonic.
        QAction* action = menu_->addAction(mnemonicFree(item.title));
        // Every choice is checkable so the mark can be drawn, the default entry included.
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        // The entry for a missing device has no uid and gets no handler; the uid is captured by
        // value for the lambda.
        if (const std::optional<QString> uid = item.uid)
            connect(action, &QAction::triggered, this, [this, action, checked = item.checked, uid] {
                // The check stays where the model puts it, not where the click toggled it.
                action->setChecked(checked);
                // The model decides; a later snapshot moves the check through a menu rebuild.
                emit inputDeviceSelected(*uid);
            });
    }
}

void MicrophoneStatusView::updateLevelTimer()
{
    // The timer runs only while recording and only with a reading source set.
    const bool runs = readingSource_ && snapshot_.phase == VoicePhase::recording;
    // The timer is started only when inactive, because QTimer::start restarts a running timer's
    // interval, and frequent applies would otherwise keep postponing the timeout.
    if (runs && !levelTimer_->isActive())
        levelTimer_->start();
    else if (!runs)
        levelTimer_->stop();
}

void MicrophoneStatusView::paintEvent(QPaintEvent*)
{
    // The compact form paints no background.
    if (compact_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = paletteColor(PaletteColor::accent, *this);
    // A faint accent tint at 3.5% opacity, filled inside corners of radius cornerRadius.
    fill.setAlphaF(0.035);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, fill);
}

} // namespace parlo::ui
