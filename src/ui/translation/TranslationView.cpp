/*
 * Builds the translation panel inside a scroll area, from top to bottom: header, paste box, source
 * section, status row, history notice, result card, glossary tip, buttons, caption and history
 * list. Each make* helper also stores its widgets in members. User actions from the paste box,
 * buttons and history list go straight to TranslationViewModel. Every displayed value comes back
 * through refresh(), which takes one snapshot, turns it into a TranslationWindowState with
 * TranslationWindowState::of, and applies that state to the widgets. refresh runs once at
 * construction and afterwards through the coalescer watching the model. Each resize recomputes the
 * result area's maximum height.
 */
#include "ui/translation/TranslationView.h"

#include "core/Observable.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/FittingScrollArea.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Palette.h"
#include "ui/design/ParloCard.h"
#include "ui/design/PhaseIndicator.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/settings/SettingsControls.h"
#include "ui/shared/PageLink.h"
#include "ui/shared/ViewTexts.h"
#include "ui/translation/TranslationHistoryList.h"
#include "ui/translation/TranslationPasteBox.h"
#include "ui/translation/TranslationViewModel.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

// The size-12 system font shared by the badge, source caption, status line and history notice.
QFont callout()
{
    return systemFont(12);
}

// A column without margins for the content of a scroll area.
QWidget* scrollContent(QWidget* child)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    return content;
}

} // namespace

TranslationView::TranslationView(TranslationViewModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , coalescer_(new core::RefreshCoalescer([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("translationView"));
    setMinimumWidth(minimumWidth);
    // Click focus lets a click anywhere in the view put the focus inside it, which the
    // WidgetWithChildrenShortcut Escape below needs.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    // changeEvent applies this canvas colour again after every palette change.
    setPaletteRole(*this, QPalette::Window, PaletteColor::canvas);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("translationScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // A resizable widget tracks the viewport's width, and with the horizontal bar off, wrapping
    // labels break lines instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the viewport transparent so the view's canvas fill shows behind the content.
    scroll_->viewport()->setAutoFillBackground(false);
    settingsColumn(this, 0)->addWidget(scroll_);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);

    // Each helper must run before the first refresh(), because refresh dereferences every widget
    // pointer these helpers store.
    stack->addWidget(makeHeader());
    pasteBox_ = new TranslationPasteBox(content);
    stack->addWidget(pasteBox_);
    stack->addWidget(makeSourceSection());
    stack->addWidget(makeStatusRow());
    // Starts empty; refresh hides it whenever the state's history notice is empty.
    historyNotice_ = wrappingLabel({}, callout(), PaletteColor::warning, content);
    historyNotice_->setObjectName(QStringLiteral("translationHistoryNotice"));
    stack->addWidget(historyNotice_);
    stack->addWidget(makeResultArea());
    // The tip's text never changes; only state_.showsGlossaryTip decides whether it is visible.
    glossaryTip_ = wrappingLabel(
        QStringLiteral("人名・地名などの固有名詞は訳し間違えることがあります。原文と見比べてください。"
                       "設定 › 翻訳 › 翻訳の用語 に「Sorano=空野」のように登録すると、次回から正しく訳します。"),
        TextStyle::caption(), PaletteColor::secondaryText, content);
    glossaryTip_->setObjectName(QStringLiteral("translationGlossaryTip"));
    stack->addWidget(glossaryTip_);
    stack->addWidget(makeActions());
    caption_ = wrappingLabel({}, TextStyle::caption(), PaletteColor::secondaryText, content);
    caption_->setObjectName(QStringLiteral("translationCaption"));
    stack->addWidget(caption_);
    historyList_ = new TranslationHistoryList(content);
    stack->addWidget(historyList_);
    // The trailing stretch keeps the sections at the top when the content is shorter than the
    // viewport.
    stack->addStretch(1);
    scroll_->setWidget(content);

    // Every edit is sent to the model, and the text comes back to the paste box through
    // setSnapshot in refresh.
    connect(pasteBox_, &TranslationPasteBox::pastedEnglishEdited, this,
            [this](const QString& text) { model_.setPastedEnglish(text); });
    connect(pasteBox_, &TranslationPasteBox::translatePastedTextRequested, this,
            [this] { model_.translatePastedText(); });
    connect(pasteBox_, &TranslationPasteBox::translateClipboardRequested, this,
            [this] { model_.translateClipboard(); });
    connect(pasteBox_, &TranslationPasteBox::closeRequested, this, &TranslationView::closeRequested);
    // Opening a record goes through openHistoryRecord so the scroll positions can be reset.
    // Deleting goes straight to the model, and the list only changes when a later refresh finds a
    // different history.
    connect(historyList_, &TranslationHistoryList::openRecord, this, &TranslationView::openHistoryRecord);
    connect(historyList_, &TranslationHistoryList::deleteRecord, this,
            [this](const QUuid& id) { model_.deleteTranslationRecord(id); });

    // Escape anywhere in the view closes it; the paste editor claims Escape first while
    // it composes (and closes the view itself otherwise).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Escape clicks the close button so it follows the same path to closeRequested. This needs
    // close_, which makeActions creates earlier in this constructor.
    connect(escape, &QShortcut::activated, close_, &QPushButton::click);

    // After the model is watched, the coalescer calls refresh(). The direct call below fills the
    // widgets now, without waiting for a first model change.
    coalescer_->watch(&model_);
    refresh();
}

TranslationView::~TranslationView() = default;

QWidget* TranslationView::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolView(Symbol::translate, 20, PaletteColor::accent, header));
    row->addWidget(new StyledLabel(QStringLiteral("英語 → 日本語"), systemFont(17, QFont::Bold), PaletteColor::text, header));
    row->addStretch(1);
    // Starts with the default badge text; each refresh replaces its text and colour with
    // state_.badge and state_.badgeColor.
    badge_ = new StyledLabel(ViewTexts::translationBadge, callout(), PaletteColor::secondaryText, header);
    badge_->setObjectName(QStringLiteral("translationBadge"));
    row->addWidget(badge_);
    return header;
}

QWidget* TranslationView::makeSourceSection()
{
    // Kept as a member so refresh can hide the whole section, caption and divider included, when
    // there is no source.
    sourceSection_ = new QWidget;
    sourceSection_->setObjectName(QStringLiteral("translationSourceSection"));
    auto* column = settingsColumn(sourceSection_, 16);

    auto* caption = new QHBoxLayout;
    caption->setSpacing(8);
    sourceLabel_ = new StyledLabel({}, callout(), PaletteColor::secondaryText, sourceSection_);
    sourceLabel_->setObjectName(QStringLiteral("translationSourceLabel"));
    caption->addWidget(sourceLabel_);
    sourceLink_ = new PageLink(sourceSection_);
    sourceLink_->setObjectName(QStringLiteral("translationSourceLink"));
    sourceLink_->setFont(callout());
    caption->addWidget(sourceLink_, 1);
    caption->addStretch(0);
    column->addLayout(caption);

    // Created without a parent; adding it to the column in scrollContent reparents it to that
    // column's widget.
    sourceText_ = new SelectableText(systemFont(12), 0, PaletteColor::secondaryText);
    sourceText_->setObjectName(QStringLiteral("translationSourceText"));
    sourceScroll_ = new FittingScrollArea(sourceSection_);
    sourceScroll_->setObjectName(QStringLiteral("translationSourceArea"));
    sourceScroll_->setMaximumHeight(translationSourceMaximumHeight);
    // The source text is wrapped in a margin-free column before it becomes the FittingScrollArea's
    // content.
    sourceScroll_->setContent(scrollContent(sourceText_));
    column->addWidget(sourceScroll_);
    column->addWidget(new HairlineDivider(Qt::Horizontal, sourceSection_));
    return sourceSection_;
}

QWidget* TranslationView::makeStatusRow()
{
    auto* statusRow = new QWidget;
    auto* row = new QHBoxLayout(statusRow);
    row->setContentsMargins(0, 0, 0, 0);
    progress_ = new PhaseIndicator(statusRow);
    progress_->setObjectName(QStringLiteral("translationProgress"));
    // The phase is set only once here. refresh only shows or hides the indicator, so it is always
    // shown in the translating phase.
    progress_->setPhase(VoicePhase::translating);
    row->addWidget(progress_);
    status_ = wrappingLabel({}, callout(), PaletteColor::secondaryText, statusRow);
    status_->setObjectName(QStringLiteral("translationStatus"));
    row->addWidget(status_, 1);
    return statusRow;
}

QWidget* TranslationView::makeResultArea()
{
    auto* card = new ParloCard;
    card->setObjectName(QStringLiteral("translationResultCard"));
    card->setCornerRadius(12);
    card->contentLayout()->setContentsMargins(16, 16, 16, 16);

    auto* content = new QWidget;
    auto* column = settingsColumn(content, 0);
    resultText_ = new SelectableText(systemFont(16), 3, PaletteColor::text, content);
    resultText_->setObjectName(QStringLiteral("translationResult"));
    column->addWidget(resultText_);
    resultHint_ = wrappingLabel({}, systemFont(14), PaletteColor::secondaryText, content);
    resultHint_->setObjectName(QStringLiteral("translationResultHint"));
    resultHint_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(resultHint_);
    column->addStretch(1);

    resultScroll_ = new FittingScrollArea(card);
    resultScroll_->setObjectName(QStringLiteral("translationResultArea"));
    // The minimum is fixed at 120. applyResultHeight sets the maximum from the view's height on
    // every resize.
    resultScroll_->setMinimumHeight(TranslationResultHeight::minimum);
    resultScroll_->setContent(content);
    card->addWidget(resultScroll_);
    return card;
}

QWidget* TranslationView::makeActions()
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    copy_ = new QPushButton(QStringLiteral("訳文をコピー"), actions);
    copy_->setObjectName(QStringLiteral("copyTranslation"));
    row->addWidget(copy_);
    export_ = new QPushButton(QStringLiteral("書き出す…"), actions);
    export_->setObjectName(QStringLiteral("exportTranslation"));
    export_->setToolTip(QStringLiteral("題名・リンク・訳文・原文をテキストファイルに保存します"));
    row->addWidget(export_);
    cancel_ = new QPushButton(QStringLiteral("中止"), actions);
    cancel_->setObjectName(QStringLiteral("cancelTranslation"));
    row->addWidget(cancel_);
    row->addStretch(1);
    close_ = new QPushButton(QStringLiteral("閉じる"), actions);
    close_->setObjectName(QStringLiteral("closeTranslation"));
    row->addWidget(close_);

    // Copy goes through copyTranslation; export and cancel go straight to the model. refresh sets
    // every button's enabled and visible state.
    connect(copy_, &QPushButton::clicked, this, &TranslationView::copyTranslation);
    connect(export_, &QPushButton::clicked, this, [this] { model_.exportTranslation(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.cancelOperation(); });
    connect(close_, &QPushButton::clicked, this, &TranslationView::closeRequested);
    return actions;
}

void TranslationView::copyTranslation()
{
    // Reads a fresh snapshot instead of resultText_, so it copies the model's text even while the
    // result area shows a hint. setText replaces whatever the clipboard held.
    QGuiApplication::clipboard()->setText(model_.snapshot().translationText);
}

void TranslationView::openHistoryRecord(const QUuid& id)
{
    // When the model refuses (busy, or no such record), the revision, the display and the scroll
    // positions all stay as they were.
    if (!model_.showTranslationRecord(id))
        return;
    ++historyDisplayRevision_;
    // refresh runs synchronously here, so the record's texts are in place before the scroll bars
    // are moved to the top.
    refresh();
    // A fresh display: both text areas and the window start at their tops.
    for (QScrollArea* area : {static_cast<QScrollArea*>(sourceScroll_), static_cast<QScrollArea*>(resultScroll_), scroll_})
        area->verticalScrollBar()->setValue(0);
}

void TranslationView::refresh()
{
    // One snapshot per refresh, so every widget and the derived state come from the same values.
    const TranslationWindowSnapshot snapshot = model_.snapshot();
    state_ = TranslationWindowState::of(snapshot);

    badge_->setText(state_.badge);
    badge_->setColor(state_.badgeColor);
    pasteBox_->setSnapshot(snapshot);

    sourceSection_->setVisible(state_.showsSource);
    sourceLabel_->setText(state_.sourceLabel);
    sourceLink_->setVisible(state_.sourceLink.has_value());
    // The link is set only when the state found a valid http(s) address. The page receives the
    // snapshot's raw URL string along with the derived title.
    if (state_.sourceLink)
        sourceLink_->setPage(state_.sourceLinkTitle, snapshot.translationPageURL);
    sourceText_->setText(snapshot.translationSource);
    // Tells the layout that the size hint may have changed, so the fitting area can grow or shrink
    // to the new text.
    sourceScroll_->updateGeometry();

    progress_->setVisible(state_.showsProgress);
    status_->setText(state_.status);
    status_->setColor(state_.statusColor);
    historyNotice_->setText(state_.historyNotice);
    historyNotice_->setVisible(!state_.historyNotice.isEmpty());

    const bool showsTranslation = state_.result == TranslationResultContent::translation;
    resultText_->setVisible(showsTranslation);
    // While a hint is shown, the result text is emptied, so the hidden widget holds no stale
    // translation.
    resultText_->setText(showsTranslation ? snapshot.translationText : QString());
    resultHint_->setVisible(!showsTranslation);
    resultHint_->setText(state_.resultHint);
    resultScroll_->updateGeometry();

    copy_->setEnabled(state_.copyEnabled);
    export_->setEnabled(state_.exportEnabled);
    // Cancel is visible only while translating, and is disabled once a cancellation is already
    // under way.
    cancel_->setVisible(state_.showsCancel);
    cancel_->setEnabled(state_.cancelEnabled);
    caption_->setText(state_.caption);
    caption_->setVisible(!state_.caption.isEmpty());
    glossaryTip_->setVisible(state_.showsGlossaryTip);

    historyList_->setVisible(state_.showsHistoryList);
    if (state_.showsHistoryList) {
        // The history is fetched only while the list is shown.
        std::vector<TranslationRecord> history = model_.translationHistory();
        // The list is rebuilt only when the history differs from the last one shown. The flag is
        // needed because an empty first history equals the default empty shownHistory_, and
        // without it would never be passed to the list.
        if (!hasShownHistory_ || history != shownHistory_) {
            historyList_->setRecords(history);
            shownHistory_ = std::move(history);
            hasShownHistory_ = true;
        }
        // The phase is passed on every refresh, even when the records are unchanged.
        historyList_->setPhase(snapshot.phase);
    }
}

void TranslationView::applyResultHeight()
{
    // For example, a view 600 high gives 0.45 × 600 = 270, while a view 300 high gives 135, which
    // is raised to the floor of 180.
    resultScroll_->setMaximumHeight(TranslationResultHeight::maximum(height()));
}

void TranslationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyResultHeight();
}

void TranslationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Whether this computer can translate at all is said before the user tries.
    model_.refreshTranslationAvailability();
    // Escape reaches the view only while the focus is inside it; with no selection
    // captured the caret goes into the paste editor instead.
    if (model_.snapshot().translationFailedWithoutSource)
        pasteBox_->focusEditor();
    else if (!isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != this)
        setFocus(Qt::OtherFocusReason);
}

void TranslationView::changeEvent(QEvent* event)
{
    // The canvas role is reapplied before the base handling, so a palette change does not replace
    // the window colour.
    if (event->type() == QEvent::PaletteChange)
        setPaletteRole(*this, QPalette::Window, PaletteColor::canvas);
    QWidget::changeEvent(event);
}

QSize TranslationView::sizeHint() const
{
    // Ideal width 600 with a height of 520.
    return {idealWidth, 520};
}

} // namespace parlo::ui
