/*
 * Assembles the settings screen and keeps its presentation state. The constructor stacks the
 * header, a hidden notice, the window-choice card and one collapsible section per group in a
 * scrolled column, with the status bar fixed below the scroll area; each section is bound to its
 * entry in open_ and builds its content through the caller's factory. setStatus feeds the status
 * bar and reapplies the busy state, which disables the presentation picker and the whole content
 * of the writing and dictionary groups while not idle. Reveal requests open a group first and
 * scroll on a later turn of the event loop, animated only when the view is visible and animations
 * are on.
 */
#include "ui/settings/SettingsView.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/Motion.h"
#include "ui/design/ParloCard.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/ParloRow.h"
#include "ui/design/ParloSection.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsStatusBar.h"
#include "ui/settings/ShortcutRecorderRow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

// Duration of the animated scroll to an anchor.
constexpr int scrollMilliseconds = 350;

// The container a group's content sits in: a margin above and, for some groups, a
// spacing of their own.
QWidget* contained(QWidget* page, int spacing, QWidget* parent)
{
    auto* container = new QWidget(parent);
    auto* column = new QVBoxLayout(container);
    // Only a top margin of 12 separates a group's content from its title.
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(page);
    return container;
}

} // namespace

// showDetails_ starts from the navigation's current value, so navigationChanged reveals only on a
// later switch to the details; a request already set at construction is handled by the first
// showEvent.
SettingsView::SettingsView(AppNavigation& navigation, Pages pages, Version version, QWidget* parent)
    : QWidget(parent)
    , navigation_(navigation)
    , captures_(new ShortcutCaptures(this))
    , showDetails_(navigation.showDetails.get())
    , scrollAnimation_(new QVariantAnimation(this))
{
    setFont(systemFont(13));
    setAutoFillBackground(true);
    setMinimumSize(minimumWidth, minimumHeight);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(makeHeader(version));
    notice_ = new SelectableText(TextStyles::caption(), 0, PaletteColor::warning, content);
    notice_->setObjectName(u"settingsNotice"_s);
    notice_->hide();
    column->addWidget(notice_);
    column->addWidget(makeWindowChoices());
    // Each open flag is set before its section is made, because makeGroup binds the section to
    // open_[group]; a group missing from pages gets an empty factory and so never has content.
    for (SettingsGroup group : allSettingsGroups) {
        open_[group] = startsOpen(group);
        auto page = pages.find(group);
        column->addWidget(makeGroup(group, page == pages.end() ? PageFactory() : page->second));
    }

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Neither the viewport nor the content fills its background, so the canvas colour that
    // applyColours sets on the view shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);

    statusBar_ = new SettingsStatusBar(this);
    connect(statusBar_, &SettingsStatusBar::mainWindowRequested, this, &SettingsView::mainWindowRequested);
    connect(statusBar_, &SettingsStatusBar::cancelRequested, this, &SettingsView::cancelRequested);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(scroll_, 1);
    // The status bar sits outside the scroll area, so it stays in view while the page scrolls.
    page->addWidget(statusBar_);

    // The animation moves nothing itself; each value it produces is written to the scroll bar.
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });
    connect(&navigation_, &AppNavigation::changed, this, &SettingsView::navigationChanged);

    // applyBusyState must come after makeWindowChoices and the groups, since it touches
    // presentation_ and every section.
    applyColours();
    applyBusyState();
}

SettingsView::~SettingsView()
{
    // The recorder rows go with the groups; end their capture while they still exist.
    captures_->cancelCapture();
}

QWidget* SettingsView::makeHeader(const Version& version)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 2);
    row->addWidget(new StyledLabel(u"設定"_s, systemFont(24, QFont::DemiBold), PaletteColor::text, header));
    row->addStretch(1);
    version_ = new StyledLabel(settingsVersionText(version.shortVersion), monospaced(TextStyles::caption()),
                               PaletteColor::secondaryText, header);
    version_->setToolTip(version.label.toHtmlEscaped());
    version_->setAccessibleName(version.label);
    row->addWidget(version_);
    return header;
}

QWidget* SettingsView::makeWindowChoices()
{
    auto* card = new ParloCard;
    presentation_ = settingsPicker(u"設定・翻訳の開き方"_s, 210, card);
    addChoices(*presentation_, allAuxiliaryPresentations, [](auto choice) { return settingsLabel(choice); });
    appearance_ = settingsPicker(u"見た目"_s, 230, card);
    addChoices(*appearance_, allAppAppearances, [](auto choice) { return settingsLabel(choice); });
    card->addWidget(new ParloRow(u"設定・翻訳の開き方"_s, {}, presentation_, card));
    card->addWidget(new ParloRow(u"見た目"_s, {}, appearance_, card));

    connect(presentation_, &QComboBox::activated, this, [this](int index) {
        // A choice made while a session runs is ignored; the picker shows what holds.
        if (status_.phase != VoicePhase::idle) {
            // Resetting the picker is needed because the combo box already shows the rejected
            // entry when activated fires.
            showChoice(*presentation_, navigation_.presentation.get());
            return;
        }
        // The change replaces this screen (the docked pane goes, a window opens, or the
        // reverse): nothing of it is touched afterwards. While it lives, the navigation's
        // change shows the new choice in the picker.
        AppNavigation& navigation = navigation_;
        navigation.changePresentation(AuxiliaryPresentation(presentation_->itemData(index).toInt()),
                                      AuxiliaryPane::settings);
    });
    connect(appearance_, &QComboBox::activated, this,
            [this](int index) { emit appearanceChosen(AppAppearance(appearance_->itemData(index).toInt())); });
    showChoice(*presentation_, navigation_.presentation.get());
    return card;
}

QWidget* SettingsView::makeGroup(SettingsGroup group, PageFactory page)
{
    auto* card = new ParloCard;
    // The factory is moved into the builder, which may run again whenever the section builds its
    // content anew; an empty factory yields no content.
    auto build = [this, group, page = std::move(page)]() -> QWidget* {
        if (!page)
            return nullptr;
        QWidget* built = page(*this);
        switch (group) {
        case SettingsGroup::voiceInput:
        case SettingsGroup::writing:
        case SettingsGroup::dictionary:
            built = contained(built, 12, nullptr);
            break;
        case SettingsGroup::translation:
            break;
        case SettingsGroup::app:
            built = contained(built, 16, nullptr);
            break;
        }
        // Content built while busy starts disabled if its whole group is disabled while busy;
        // content that already exists is handled by applyBusyState.
        built->setEnabled(!disabledWhileBusy(group) || status_.phase == VoicePhase::idle);
        return built;
    };
    // std::map keeps element addresses stable, so the binding to open_[group] stays valid as later
    // groups are inserted.
    auto* section = new ParloSection(title(group), bindingTo(open_[group]), TextStyles::headline(), std::move(build), card);
    sections_[group] = section;
    card->addWidget(section);
    return card;
}

void SettingsView::setStatus(const SettingsStatus& status)
{
    status_ = status;
    statusBar_->setStatus(status);
    applyBusyState();
}

void SettingsView::setNotice(const QString& notice)
{
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
}

void SettingsView::setAppearance(AppAppearance appearance)
{
    showChoice(*appearance_, appearance);
}

void SettingsView::setAnimationsEnabled(bool enabled)
{
    animationsEnabled_ = enabled;
    for (auto& [group, section] : sections_)
        section->setAnimationsEnabled(enabled);
}

bool SettingsView::isGroupOpen(SettingsGroup group) const
{
    // The constructor inserts all five groups, so at() finds an entry for each of them.
    return open_.at(group);
}

ParloSection* SettingsView::section(SettingsGroup group) const
{
    return sections_.at(group);
}

void SettingsView::revealAdvancedSettings()
{
    open_[SettingsGroup::app] = true;
    // The flag is set before the refresh so the section opens and builds its content now; the
    // scroll waits a turn for the layout requests this posts.
    sections_.at(SettingsGroup::app)->refresh();
    QTimer::singleShot(0, this, &SettingsView::scrollToAdvancedSettings);
}

void SettingsView::revealRequestedSettings()
{
    if (navigation_.showDetails.get())
        revealAdvancedSettings();
}

void SettingsView::settingsClosed()
{
    captures_->cancelCapture();
}

void SettingsView::revealHelp()
{
    open_[SettingsGroup::voiceInput] = true;
    sections_.at(SettingsGroup::voiceInput)->refresh();
    QTimer::singleShot(0, this, &SettingsView::scrollToHelp);
}

void SettingsView::scrollToAdvancedSettings()
{
    QWidget* content = sections_.at(SettingsGroup::app)->content();
    // An unbuilt app group or a missing widget with that object name leaves the page where it is,
    // as scrollTo ignores null.
    scrollTo(content ? content->findChild<QWidget*>(advancedSettingsAnchor) : nullptr);
}

void SettingsView::scrollToHelp()
{
    QWidget* content = sections_.at(SettingsGroup::voiceInput)->content();
    auto* help = content ? content->findChild<ParloFoldout*>(settingsHelpAnchor) : nullptr;
    if (!help)
        return;
    help->open();
    // A last position of -1 forces at least one more turn: if the help first sits at y 480 and is
    // still at 480 on the next turn, the page scrolls then; the 5 caps the waiting at five further
    // turns, after which it scrolls regardless.
    scrollWhenSettled(help, -1, 5);
}

void SettingsView::scrollWhenSettled(QPointer<QWidget> anchor, int lastY, int turnsLeft)
{
    // The QPointer turns null if the anchor was destroyed while waiting for a later turn.
    if (!anchor)
        return;
    // Text that was just built wraps to its width over a few turns, moving what is
    // below it: the page scrolls once the anchor stays where it is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int y = anchor->mapTo(scroll_->widget(), QPoint()).y();
    if (y != lastY && turnsLeft > 0) {
        QTimer::singleShot(0, this, [this, anchor, y, turnsLeft] { scrollWhenSettled(anchor, y, turnsLeft - 1); });
        return;
    }
    scrollTo(anchor);
}

void SettingsView::scrollTo(QWidget* anchor)
{
    if (!anchor)
        return;
    // The group was opened a moment ago: let the page and its scroll range catch up
    // (nested layouts pass their requests up one level at a time).
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* page = scroll_->widget();
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The target is clamped to the bar's range: an anchor at y 900 with a maximum of 700 only
    // brings the bar to 700.
    const int target = qBound(bar->minimum(), anchor->mapTo(page, QPoint()).y(), bar->maximum());
    // A reveal already in flight is stopped so the new target replaces it.
    scrollAnimation_->stop();
    // Hidden, or with animations off, the page jumps straight to the target.
    if (!animationsEnabled_ || !isVisible()) {
        bar->setValue(target);
        return;
    }
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->setDuration(scrollMilliseconds);
    scrollAnimation_->setEasingCurve(Motion::easeInOut());
    scrollAnimation_->start();
}

void SettingsView::navigationChanged()
{
    // The picker follows the navigation's presentation, including after a choice was refused while
    // busy.
    showChoice(*presentation_, navigation_.presentation.get());
    const bool showDetails = navigation_.showDetails.get();
    // Comparing with the last seen value reveals the advanced settings only when details switch
    // from off to on, not on every other navigation change.
    const bool changed = showDetails != showDetails_;
    showDetails_ = showDetails;
    if (changed && showDetails)
        revealAdvancedSettings();
}

void SettingsView::applyBusyState()
{
    const bool idle = status_.phase == VoicePhase::idle;
    presentation_->setEnabled(idle);
    for (SettingsGroup group : allSettingsGroups) {
        if (!disabledWhileBusy(group))
            continue;
        // A closed group has no content yet; when built, makeGroup gives it the same enabled
        // state.
        if (QWidget* content = sections_.at(group)->content())
            content->setEnabled(idle);
    }
}

QSize SettingsView::sizeHint() const
{
    // The preferred width is the ideal width, wider than the minimum the constructor sets.
    return {idealWidth, minimumHeight};
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show reveals requested settings; later reveals come from navigationChanged or
    // from callers of revealRequestedSettings.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    revealRequestedSettings();
}

void SettingsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void SettingsView::applyColours()
{
    // The view's window colour is the canvas, which the transparent scroll area and content let
    // through.
    setPaletteRole(*this, QPalette::Window, PaletteColor::canvas);
}

} // namespace parlo::ui
