/*
 * Builds the bar under the settings page: a row with the phase indicator, the status text clamped
 * to three lines and a red recording clock, above a row with the recording-window button at the
 * left and the cancel button at the right. setStatus runs each SettingsStatus through
 * presentSettingsStatusBar and copies the result onto these widgets, and the two buttons' clicks
 * are passed on as the bar's own signals. Colours are applied at construction and again on every
 * palette change.
 */
#include "ui/settings/SettingsStatusBar.h"

#include "ui/design/ClampedText.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/PhaseIndicator.h"
#include "ui/design/TextStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

SettingsStatusBar::SettingsStatusBar(QWidget* parent)
    : QWidget(parent)
    , indicator_(new PhaseIndicator(this))
    , status_(new ClampedText(3, PaletteColor::text, this))
    , elapsed_(plainLabel({}, TextStyles::caption(), this))
    , mainWindow_(new QPushButton(u"録音画面を開く"_s, this))
    , cancel_(new QPushButton(this))
{
    setAutoFillBackground(true);
    status_->setFont(TextStyles::caption());
    status_->setSelectable(true);
    status_->setFullTextOnHover(true);
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mainWindow_->setFlat(true);
    mainWindow_->setFont(systemFont(12));
    cancel_->setFont(systemFont(12));
    mainWindow_->setAutoDefault(false);
    // Neither button becomes a dialog's default button when it takes focus.
    cancel_->setAutoDefault(false);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addWidget(indicator_, 0, Qt::AlignVCenter);
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(elapsed_, 0, Qt::AlignVCenter);

    auto* actions = new QHBoxLayout;
    actions->addWidget(mainWindow_);
    actions->addStretch(1);
    actions->addWidget(cancel_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 12, 22, 12);
    column->setSpacing(8);
    column->addLayout(statusRow);
    column->addLayout(actions);

    connect(mainWindow_, &QPushButton::clicked, this, &SettingsStatusBar::mainWindowRequested);
    connect(cancel_, &QPushButton::clicked, this, &SettingsStatusBar::cancelRequested);
    applyColours();
    // A default status is idle, so the clock and the cancel button start hidden.
    setStatus({});
}

void SettingsStatusBar::setStatus(const SettingsStatus& status)
{
    const SettingsStatusBarPresentation shown = presentSettingsStatusBar(status);
    indicator_->setPhase(status.phase);
    status_->setText(status.status);
    elapsed_->setVisible(shown.elapsed.has_value());
    // Outside recording the label is also emptied, so no earlier time is left in it.
    elapsed_->setText(shown.elapsed.value_or(QString()));
    cancel_->setVisible(shown.showsCancel);
    cancel_->setText(shown.cancelTitle);
    cancel_->setEnabled(shown.cancelEnabled);
}

void SettingsStatusBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void SettingsStatusBar::applyColours()
{
    // The panel colour and the clock's red both depend on the current scheme, which is why
    // changeEvent reapplies them on each palette change.
    setPaletteRole(*this, QPalette::Window, PaletteColor::panel);
    QPalette red = elapsed_->palette();
    // The red is chosen from the scheme of the bar's own palette and set only on the clock's copy
    // of its palette.
    red.setColor(QPalette::WindowText, systemRed(schemeOf(palette())));
    elapsed_->setPalette(red);
}

} // namespace parlo::ui
