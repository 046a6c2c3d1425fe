/*
 * Builds the dictation screen once in the constructor, then redraws it from a MainViewState.
 * setState stores the state and apply runs each apply pass in turn. Each pass copies values
 * derived by the presentation helpers (actionBar, readinessButtons, paneHeader and others) onto
 * the widgets built by the make functions. Clicks become signals, except that the second button
 * and the sample button first switch the text pane off the original. An event filter on the scroll
 * viewport ties the canvas minimum height to the viewport height, and a palette change reruns the
 * top column so the clock is recoloured.
 */
#include "ui/mainwindow/MainView.h"

#include "ui/design/BorderlessButton.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/FilledBox.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloCard.h"
#include "ui/design/ParloToolbarButton.h"
#include "ui/design/PhaseIndicator.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/mainwindow/DictationCanvasLayout.h"
#include "ui/panels/MicrophoneStatusView.h"
#include "ui/shared/TranscriptEditor.h"
#include "ui/shared/ViewTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

// Used both as the action bar's side margins and as the page margins, so the bar's buttons line up
// with the page content.
constexpr int pagePadding = 28;
constexpr int editorMinimum = 185;
constexpr int canvasGap = 16;

// The button is owned by `parent`, and its object name lets it be found by name.
QPushButton* pushButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    // Fixed titles; an "&" would turn into a mnemonic.
    button->setText(mnemonicFree(title));
    button->setObjectName(name);
    return button;
}

} // namespace

MainView::MainView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainView"));
    setMinimumSize(minimumWidth, minimumHeight);
    setFont(systemFont(13));
    setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeActionBar());
    layout->addWidget(makePage(), 1);

    // Permissions granted elsewhere while Parlo was in the background show at once.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        // Only the switch to active triggers a refresh. Becoming inactive, hidden or suspended
        // does nothing.
        if (applicationState == Qt::ApplicationActive)
            emit refreshCapabilitiesRequested();
    });
    // Runs once with the default state so every widget shows something before the first setState.
    // hasState_ stays false until then.
    apply();
}

// ----- Action bar ----------------------------------------------------------------------

QWidget* MainView::makeActionBar()
{
    auto* bar = new FilledBox(PaletteColor::panel, 1.0, 0, false, this);
    bar->setObjectName(QStringLiteral("actionBar"));
    bar->setFixedHeight(actionBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(pagePadding, 0, pagePadding, 0);
    row->setSpacing(12);

    record_ = new ParloToolbarButton(QString(), true, bar);
    record_->setObjectName(QStringLiteral("recordButton"));
    connect(record_, &QPushButton::clicked, this, &MainView::recordToggled);
    row->addWidget(record_);

    second_ = new ParloToolbarButton(QString(), false, bar);
    second_->setObjectName(QStringLiteral("secondButton"));
    connect(second_, &QPushButton::clicked, this, [this] {
        // secondPolishes_ is read at click time, so the button follows whichever role the last
        // applyActionBar gave it. Polishing first takes the pane off the original text.
        if (secondPolishes_) {
            setShowOriginal(false);
            emit polishRequested();
        } else {
            emit cancelRequested();
        }
    });
    row->addWidget(second_);
    row->addStretch(1);

    auto* settings = new ParloToolbarButton(QStringLiteral("設定・単語辞書"), false, bar);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setSymbol(Symbol::gear);
    connect(settings, &QPushButton::clicked, this, &MainView::settingsRequested);
    row->addWidget(settings);
    return bar;
}

void MainView::applyActionBar()
{
    // One value derives the titles, symbol and enabled flags of both buttons from phase,
    // cancelling, transcript and style.
    const ActionBar bar = actionBar(state_.phase, state_.isCancelling, state_.transcript, state_.style);
    record_->setText(bar.recordTitle);
    record_->setSymbol(bar.recordStops ? Symbol::stop : Symbol::microphone);
    record_->setEnabled(bar.recordEnabled);
    // Text and symbol change the button's size hint, so the row is asked to measure it again.
    record_->updateGeometry();
    second_->setText(bar.secondTitle);
    second_->setEnabled(bar.secondEnabled);
    secondPolishes_ = bar.secondPolishes;
    second_->updateGeometry();
}

// ----- Page ----------------------------------------------------------------------------

QWidget* MainView::makePage()
{
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("mainScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport width. With the horizontal bar off, the page only
    // ever scrolls vertically.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Viewport resizes are what keep the canvas floor current; see eventFilter.
    scroll_->viewport()->installEventFilter(this);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);

    auto* canvasHost = new QWidget(page);
    canvasHost->setObjectName(QStringLiteral("canvas"));
    canvasHost->setMaximumWidth(pageWidthCap);
    canvasHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The floor starts at 0 and is set by updateCanvasMinimum on the first viewport resize.
    canvas_ = new DictationCanvasLayout(0, editorMinimum, canvasGap, canvasHost);
    // The order matters: the canvas layout treats item 0 as the top block, item 1 as the editor
    // that takes the leftover height, and item 2 as the bottom block.
    canvas_->addWidget(makeTopColumn());
    canvas_->addWidget(makeEditorPane());
    canvas_->addWidget(makeBottomColumn());
    // A wide window keeps the capped page in the middle.
    pageLayout->addWidget(canvasHost, 1, Qt::AlignHCenter | Qt::AlignTop);

    scroll_->setWidget(page);
    return scroll_;
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    // setMinimumHeight ignores an unchanged value, so repeated resizes to the same height do not
    // invalidate the layout.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        updateCanvasMinimum();
    // The event is passed on and never swallowed.
    return QWidget::eventFilter(watched, event);
}

void MainView::updateCanvasMinimum()
{
    canvas_->setMinimumHeight(canvasMinimumHeight(scroll_->viewport()->height()));
}

QWidget* MainView::makeTopColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("topColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(makeShortcutPill());
    // Left alignment lets the card keep its own width instead of stretching across the column.
    layout->addWidget(makeMicrophoneCard(), 0, Qt::AlignLeft);
    layout->addWidget(makeReadinessChecklist());
    layout->addWidget(makePolishPicker());
    layout->addWidget(makeStatusLine());
    layout->addWidget(makePaneHeader());
    return column;
}

QWidget* MainView::makeShortcutPill()
{
    auto* pill = new FilledBox(PaletteColor::accent, 0.055, 8, false);
    pill->setObjectName(QStringLiteral("shortcutPill"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(new SymbolView(Symbol::keyboard, 14, PaletteColor::accent, pill));
    shortcutLabel_ = new StyledLabel(QString(), monospaced(systemFont(13, QFont::DemiBold)), PaletteColor::text, pill);
    shortcutLabel_->setObjectName(QStringLiteral("shortcutLabel"));
    row->addWidget(shortcutLabel_);
    row->addWidget(new StyledLabel(QStringLiteral("・"), systemFont(12), PaletteColor::secondaryText, pill));
    modeHint_ = new StyledLabel(QString(), systemFont(12), PaletteColor::secondaryText, pill);
    modeHint_->setObjectName(QStringLiteral("modeHint"));
    // The stretch gives the mode hint whatever width the key label leaves.
    row->addWidget(modeHint_, 1);
    return pill;
}

QWidget* MainView::makeMicrophoneCard()
{
    auto* card = new ParloCard;
    card->setObjectName(QStringLiteral("microphoneCard"));
    card->contentLayout()->setContentsMargins(16, 16, 16, 16);
    card->contentLayout()->setSpacing(12);
    microphone_ = new MicrophoneStatusView(true, card);
    card->addWidget(microphone_);
    return card;
}

QWidget* MainView::makeReadinessChecklist()
{
    checklist_ = new QWidget;
    checklist_->setObjectName(QStringLiteral("readinessChecklist"));
    auto* layout = new QVBoxLayout(checklist_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new SymbolView(Symbol::exclamationCircle, 14, PaletteColor::warning, checklist_));
    title->addWidget(new StyledLabel(QStringLiteral("音声入力の準備を確認してください"), systemFont(13),
                                     PaletteColor::warning, checklist_),
                     1);
    layout->addLayout(title);

    auto* row = new QHBoxLayout;
    prepare_ = pushButton(QStringLiteral("音声入力を準備"), QStringLiteral("prepareButton"), checklist_);
    connect(prepare_, &QPushButton::clicked, this, &MainView::prepareRequested);
    checkKey_ = pushButton(QStringLiteral("キーを確認"), QStringLiteral("checkKeyButton"), checklist_);
    connect(checkKey_, &QPushButton::clicked, this, &MainView::settingsRequested);
    allowAccessibility_ = pushButton(QStringLiteral("文字入力を許可"), QStringLiteral("allowAccessibilityButton"),
                                     checklist_);
    connect(allowAccessibility_, &QPushButton::clicked, this, &MainView::accessibilityRequested);
    for (QPushButton* button : {prepare_, checkKey_, allowAccessibility_})
        row->addWidget(button);
    row->addStretch(1);
    auto* refresh = new BorderlessButton(QStringLiteral("状態を更新"), checklist_);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh, &QPushButton::clicked, this, &MainView::refreshCapabilitiesRequested);
    row->addWidget(refresh);
    layout->addLayout(row);
    // Starts hidden; applyTopColumn shows it only when showsAccessibilityHowTo agrees.
    accessibilityHowTo_ =
        wrappingLabel(ViewTexts::accessibilityBusHowTo + ViewTexts::accessibilityRecheck, TextStyles::caption(),
                      PaletteColor::secondaryText, checklist_);
    accessibilityHowTo_->setObjectName(QStringLiteral("accessibilityHowTo"));
    accessibilityHowTo_->hide();
    layout->addWidget(accessibilityHowTo_);
    return checklist_;
}

QWidget* MainView::makePolishPicker()
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("polishPicker"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(
        new StyledLabel(QStringLiteral("文章の仕上げ"), systemFont(12, QFont::Medium), PaletteColor::secondaryText, block));
    header->addStretch(1);
    sample_ = new BorderlessButton(QStringLiteral("例文で試す"), block);
    sample_->setObjectName(QStringLiteral("sampleButton"));
    connect(sample_, &QPushButton::clicked, this, [this] {
        setShowOriginal(false);
        emit sampleRequested();
    });
    header->addWidget(sample_);
    layout->addLayout(header);

    picker_ = new QWidget(block);
    picker_->setObjectName(QStringLiteral("stylePicker"));
    picker_->setAccessibleName(QStringLiteral("文章の仕上げ"));
    picker_->setToolTip(plainToolTip(QStringLiteral("AI整文では意味が変わる場合があります。気になる箇所は原文で確認してください。")));
    auto* segments = new QHBoxLayout(picker_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    styles_ = new QButtonGroup(picker_);
    // Exclusive, so at most one style segment is checked at a time.
    styles_->setExclusive(true);
    for (std::size_t index = 0; index < pickerStyles.size(); ++index) {
        const PolishStyle style = pickerStyles[index];
        auto* segment = pushButton(pickerLabel(style), QStringLiteral("style.") + rawValue(style), picker_);
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button id is the index into pickerStyles. The idClicked handler maps it back.
        styles_->addButton(segment, int(index));
        segments->addWidget(segment);
    }
    connect(styles_, &QButtonGroup::idClicked, this, [this](int index) {
        // Ids outside pickerStyles, including −1, are ignored rather than indexing past the array.
        if (index >= 0 && std::size_t(index) < pickerStyles.size())
            emit styleChosen(pickerStyles[std::size_t(index)]);
    });
    layout->addWidget(picker_);
    return block;
}

QWidget* MainView::makeStatusLine()
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("statusLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    mark_ = new PhaseIndicator(line);
    mark_->setObjectName(QStringLiteral("phaseMark"));
    row->addWidget(mark_, 0, Qt::AlignTop);
    status_ = new SelectableText(systemFont(12), 0, PaletteColor::text, line);
    status_->setObjectName(QStringLiteral("statusText"));
    row->addWidget(status_, 1, Qt::AlignTop);
    clock_ = plainLabel(QString(), monospaced(systemFont(12)), line);
    clock_->setObjectName(QStringLiteral("clock"));
    row->addWidget(clock_, 0, Qt::AlignTop);
    return line;
}

void MainView::applyTopColumn()
{
    shortcutLabel_->setText(state_.shortcutLabel);
    modeHint_->setText(state_.recordingModeHint);

    // The whole checklist is hidden whenever nothing is missing, whatever the individual button
    // flags say.
    const bool missing = needsReadinessCheck(state_);
    checklist_->setVisible(missing);
    const ReadinessButtons buttons = readinessButtons(state_);
    prepare_->setVisible(buttons.prepare);
    prepare_->setEnabled(buttons.prepareEnabled);
    checkKey_->setVisible(buttons.checkKey);
    allowAccessibility_->setVisible(buttons.allowAccessibility);
    accessibilityHowTo_->setVisible(showsAccessibilityHowTo(state_, accessibilityRequestOpenedNothing_));

    const PaneHeader header = paneHeader(state_, showOriginal_);
    sample_->setEnabled(header.sampleEnabled);
    picker_->setEnabled(header.pickerEnabled);
    // The check marks follow state_.style on every pass, not the last click, so a click the model
    // does not accept is undone on the next apply.
    for (std::size_t index = 0; index < pickerStyles.size(); ++index)
        styles_->button(int(index))->setChecked(pickerStyles[index] == state_.style);

    mark_->setPhase(state_.phase);
    // The phase mark is pushed down 1 pixel while processing and 5 pixels otherwise.
    mark_->setContentsMargins(0, isProcessing(state_.phase) ? 1 : 5, 0, 0);
    status_->setText(state_.status);
    const bool recording = state_.phase == VoicePhase::recording;
    // The clock text is updated even while hidden, so it is already current when recording starts.
    clock_->setVisible(recording);
    clock_->setText(elapsedClockText(state_.elapsed));
    QPalette clockPalette = clock_->palette();
    // The red follows the colour scheme of the view's current palette; changeEvent reruns this
    // pass when the palette changes.
    clockPalette.setColor(QPalette::WindowText, systemRed(schemeOf(palette())));
    clock_->setPalette(clockPalette);
}

// ----- State ---------------------------------------------------------------------------

void MainView::setState(const MainViewState& state)
{
    // The first setState skips this, since the default state_ holds no real phase. Afterwards,
    // only a phase change can reset showOriginal_, through keepsOriginalAfterPhaseChange.
    if (hasState_ && state.phase != state_.phase)
        showOriginal_ = keepsOriginalAfterPhaseChange(state.phase, showOriginal_);
    state_ = state;
    hasState_ = true;
    apply();
}

void MainView::setShowOriginal(bool showOriginal)
{
    // Setting the same value skips a full redraw.
    if (showOriginal_ == showOriginal)
        return;
    showOriginal_ = showOriginal;
    apply();
}

void MainView::setAddDictionaryEntry(DictionaryEntryPopover::AddEntry addEntry)
{
    addEntry_ = std::move(addEntry);
}

void MainView::setCardConnector(std::function<void(CorrectionSuggestionCard&)> connector)
{
    cardConnector_ = std::move(connector);
}

void MainView::apply()
{
    applyActionBar();
    applyTopColumn();
    applyTextPane();
    applyNotes();
    applyDetails();
    // An open registration form is kept in step with the phase on every redraw.
    if (sheet_)
        sheet_->setPhase(state_.phase);
}

void MainView::showAccessibilityHowTo()
{
    // The flag is only set here. applyTopColumn reruns so the how-to text can show at once.
    accessibilityRequestOpenedNothing_ = true;
    applyTopColumn();
}

void MainView::openDictionaryDraft(const QString& word)
{
    // Only one form at a time: further calls are ignored while one is open. The QPointer goes null
    // once the form is deleted on close, which allows a new one.
    if (sheet_)
        return;
    // The word serves as both the reading and the written form.
    dictionaryDraft_ = DictionaryDraft::make(word, word);
    auto* sheet = new DictionaryEntryPopover(dictionaryDraft_->reading, dictionaryDraft_->term, addEntry_, {}, this);
    sheet->setObjectName(QStringLiteral("dictionarySheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setPhase(state_.phase);
    // Dismissing the sheet any way at all drops the draft.
    connect(sheet, &QDialog::finished, this, [this] { dictionaryDraft_.reset(); });
    sheet_ = sheet;
    // open() shows the form window-modal and returns at once. The result arrives through finished.
    sheet->open();
}

void MainView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // changeEvent can arrive before makeStatusLine has created clock_, and applyTopColumn
    // dereferences it.
    if (event->type() == QEvent::PaletteChange && clock_)
        applyTopColumn();
}

void MainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With autoFillBackground off, the view paints its canvas colour itself across its whole rect.
    painter.fillRect(rect(), paletteColor(PaletteColor::canvas, *this));
}

} // namespace parlo::ui
