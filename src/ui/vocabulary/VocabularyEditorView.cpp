/*
 * Shows the personal vocabulary and keeps that view in step with a VocabularyModel. The
 * constructor builds the column once. After that, each `changed` signal runs modelChanged, which
 * rebuilds the word list only when the dictionary text or packs differ from the copies last
 * listed, and refresh then syncs the enabled states, the notices, the deletion row and the count.
 * The list is derived by vocabularyEditorContent and built lazily, rowBatch rows at a time, as the
 * scroll bar nears its end. Row buttons pass a line index to beginEdit or requestDeletion, which
 * pick the row from the listed document, so each write is checked against the text the list
 * showed. Only one outcome line is visible at a time across this view and the sharing section.
 */
#include "ui/vocabulary/VocabularyEditorView.h"

#include "ui/design/ClampedText.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/FilledBox.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloCard.h"
#include "ui/design/ParloSection.h"
#include "ui/design/ScrollHandOff.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/shared/SheetParts.h"
#include "ui/shared/ViewTexts.h"
#include "ui/vocabulary/VocabularyBulkEditor.h"
#include "ui/vocabulary/VocabularyEntryEditSheet.h"
#include "ui/vocabulary/VocabularyModel.h"
#include "ui/vocabulary/VocabularySharingView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlo::ui {

using SheetParts::dismiss;

namespace {

// Each call to buildMoreRows appends at most this many rows after those already built.
constexpr int rowBatch = 40; // rows built at a time as the list scrolls
// Each row button stores its Symbol as an int under this property, so applyColours can repaint any
// button's icon without knowing which button it is.
constexpr char symbolProperty[] = "parloSymbol";

// The icon is painted once in the parent's secondary-text colour, so a palette change needs
// applyColours to repaint it.
QToolButton* rowButton(Symbol symbol, const QString& toolTip, const QString& accessibleName, const QString& name,
                       QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(24, 28);
    button->setToolTip(plainToolTip(toolTip));
    button->setAccessibleName(accessibleName);
    button->setProperty(symbolProperty, int(symbol));
    button->setIcon(symbolIcon(symbol, paletteColor(PaletteColor::secondaryText, *parent), 14));
    return button;
}

// The effect is parented to the widget and installed on it; used for rows whose supplying packs
// are all switched off.
void dim(QWidget* widget)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.5);
    widget->setGraphicsEffect(effect);
}


} // namespace

// The listed copies start equal to the model, and rebuildList sets them again, so the first
// modelChanged only rebuilds after a real change.
VocabularyEditorView::VocabularyEditorView(VocabularyModel& model, FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , listedDictionary_(model.dictionary())
    , listedPacks_(model.packs())
{
    setObjectName(QStringLiteral("vocabularyEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    column->addWidget(makeHeader());
    column->addWidget(makeResetNotice());
    sharing_ = new VocabularySharingView(model_, dialogs, true, this);
    // One outcome line at a time: a newer one in the sharing section replaces this one.
    connect(sharing_, &VocabularySharingView::outcomeShown, this, [this] { setNotice({}); });
    column->addWidget(sharing_);
    column->addWidget(makeWordCard());
    column->addWidget(makeDeletionRow());

    noticeLabel_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this);
    noticeLabel_->setObjectName(QStringLiteral("editorNotice"));
    noticeLabel_->hide();
    column->addWidget(noticeLabel_);

    auto* countLine = new QHBoxLayout;
    countLabel_ = new StyledLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    busyLabel_ = new StyledLabel(QStringLiteral("録音・処理が終わると編集できます"), TextStyles::caption(),
                                 PaletteColor::secondaryText, this);
    busyLabel_->setObjectName(QStringLiteral("busyLabel"));
    countLine->addWidget(countLabel_);
    countLine->addStretch(1);
    countLine->addWidget(busyLabel_);
    column->addLayout(countLine);

    issueLabel_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::warning, this);
    issueLabel_->setObjectName(QStringLiteral("issueLabel"));
    column->addWidget(issueLabel_);

    // The section's toggle reads and writes showBulkEditor directly; writing also loads or drops
    // the draft from the current text, as setBulkEditorShown does.
    Binding<bool> shown{[this] { return bulk_.showBulkEditor; },
                        [this](bool value) {
                            bulk_.showBulkEditor = value;
                            bulk_.loadBulkDraft(value, model_.dictionary());
                        }};
    // The editor is made by the factory each time the section builds its content; until then
    // bulkEditor() returns nothing.
    bulkSection_ = new ParloSection(QStringLiteral("まとめて編集"), shown, systemFont(13, QFont::Medium),
                                    [this] { return makeBulkEditor(); }, this);
    bulkSection_->setObjectName(QStringLiteral("bulkSection"));
    column->addWidget(bulkSection_);

    // Connected only after every widget exists, and the list and refresh run only after that,
    // because both touch nearly every member set above.
    connect(&model_, &VocabularyModel::changed, this, &VocabularyEditorView::modelChanged);
    rebuildList();
    refresh();
    applyColours();
}

QWidget* VocabularyEditorView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new StyledLabel(QStringLiteral("単語・置換"), TextStyles::headline(), PaletteColor::text, header));
    titles->addWidget(new StyledLabel(QStringLiteral("よく使う名前や、間違えやすい言葉を登録します。"),
                                      TextStyles::caption(), PaletteColor::secondaryText, header));
    row->addLayout(titles);
    row->addStretch(1);
    add_ = new QPushButton(QStringLiteral("単語を追加"), header);
    add_->setObjectName(QStringLiteral("addWordButton"));
    add_->setAutoDefault(false);
    row->addWidget(add_, 0, Qt::AlignVCenter);
    connect(add_, &QPushButton::clicked, this, &VocabularyEditorView::beginAdd);
    return header;
}

// Stays until the user closes it: an empty list is otherwise all that tells of the words
// lost with an unreadable settings file.
QWidget* VocabularyEditorView::makeResetNotice()
{
    // Its visibility and text come from model_.resetNotice() in refresh; the close button only
    // asks the model to dismiss it.
    resetNotice_ = new FilledBox(PaletteColor::field, 1.0, 8, false, this);
    resetNotice_->setObjectName(QStringLiteral("resetNotice"));
    auto* row = new QHBoxLayout(resetNotice_);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolView(Symbol::warningTriangle, 14, PaletteColor::warning, resetNotice_), 0, Qt::AlignTop);
    resetNoticeText_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::text, resetNotice_);
    resetNoticeText_->setObjectName(QStringLiteral("resetNoticeText"));
    row->addWidget(resetNoticeText_, 1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), resetNotice_);
    close->setObjectName(QStringLiteral("resetNoticeClose"));
    close->setAutoDefault(false);
    row->addWidget(close, 0, Qt::AlignVCenter);
    connect(close, &QPushButton::clicked, this, [this] { model_.dismissResetNotice(); });
    return resetNotice_;
}

QWidget* VocabularyEditorView::makeWordCard()
{
    auto* card = new ParloCard(this);
    card->contentLayout()->setContentsMargins(0, 0, 0, 0);
    card->contentLayout()->setSpacing(0);
    // Page 0 is the empty state and page 1 the list; rebuildList chooses between them by whether
    // any rows were derived.
    card_ = new QStackedWidget(card);
    card->addWidget(card_);

    auto* empty = new QWidget(card_);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 28, 0, 28);
    emptyColumn->setSpacing(8);
    emptyColumn->addWidget(new SymbolView(Symbol::bookClosed, 23, PaletteColor::accent, empty), 0, Qt::AlignHCenter);
    emptyColumn->addWidget(new StyledLabel(QStringLiteral("単語はまだ登録されていません"), TextStyles::subheadline(),
                                           PaletteColor::text, empty),
                           0, Qt::AlignHCenter);
    emptyColumn->addWidget(new StyledLabel(QStringLiteral("例：コーデックス → Codex"), TextStyles::caption(),
                                           PaletteColor::secondaryText, empty),
                           0, Qt::AlignHCenter);
    card_->addWidget(empty);

    auto* list = new QWidget(card_);
    list->setObjectName(QStringLiteral("wordList"));
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* headings = new QHBoxLayout;
    headings->setContentsMargins(16, 10, 16, 10);
    headings->setSpacing(12);
    // Both headings get stretch 1, like the readings and term cells in makeRow, so each heading
    // sits over its column; the spacing keeps them clear of the row buttons.
    for (const QString& heading : {ViewTexts::readingsHeading, ViewTexts::spellingHeading})
        headings->addWidget(new StyledLabel(heading, TextStyles::caption(), PaletteColor::secondaryText, list), 1);
    headings->addSpacing(64);
    listColumn->addLayout(headings);
    listColumn->addWidget(new HairlineDivider(Qt::Horizontal, list));
    listScroll_ = new QScrollArea(list);
    listScroll_->setObjectName(QStringLiteral("wordListScroll"));
    listScroll_->setFrameShape(QFrame::NoFrame);
    listScroll_->setWidgetResizable(true);
    listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listScroll_->setMaximumHeight(wordListMaximumHeight);
    // The filter reacts to viewport width changes, which re-wrap the rows and so change the height
    // fitListHeight computes.
    listScroll_->viewport()->installEventFilter(this);
    handWheelToPageAtEnds(*listScroll_);
    listColumn->addWidget(listScroll_);
    card_->addWidget(list);

    // New rows are built once the view is within one maximum list height of the end. Example: with
    // content 2320 high and a 300-high viewport, the maximum is 2020, so the next batch comes at a
    // value of 1720 or more.
    connect(listScroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= listScroll_->verticalScrollBar()->maximum() - wordListMaximumHeight)
            buildMoreRows();
    });
    return card;
}

QWidget* VocabularyEditorView::makeDeletionRow()
{
    // The field colour in a rounded rectangle.
    deletionRow_ = new FilledBox(PaletteColor::field, 1.0, 8, false, this);
    deletionRow_->setObjectName(QStringLiteral("deletionConfirmation"));
    auto* row = new QHBoxLayout(deletionRow_);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    deletionQuestion_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::text, deletionRow_);
    deletionQuestion_->setObjectName(QStringLiteral("deletionQuestion"));
    row->addWidget(deletionQuestion_, 1);
    row->addSpacing(4);
    deletionCancel_ = new QPushButton(QStringLiteral("キャンセル"), deletionRow_);
    deletionCancel_->setObjectName(QStringLiteral("deletionCancelButton"));
    deletionConfirm_ = new QPushButton(QStringLiteral("削除"), deletionRow_);
    deletionConfirm_->setObjectName(QStringLiteral("deletionConfirmButton"));
    for (QPushButton* button : {deletionCancel_, deletionConfirm_}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(deletionCancel_, &QPushButton::clicked, this, &VocabularyEditorView::cancelDeletion);
    connect(deletionConfirm_, &QPushButton::clicked, this, &VocabularyEditorView::confirmDeletion);
    deletionRow_->hide();
    return deletionRow_;
}

// Starts with the buttons enabled or disabled by the current busy state; refresh keeps them in
// step afterwards.
QWidget* VocabularyEditorView::makeBulkEditor()
{
    auto* editor = new VocabularyBulkEditor(bulk_);
    editor->setFont(TextStyles::subheadline());
    editor->refresh(!model_.isBusy());
    connect(editor, &VocabularyBulkEditor::cancelRequested, this, &VocabularyEditorView::cancelBulkEdit);
    connect(editor, &VocabularyBulkEditor::saveRequested, this, &VocabularyEditorView::saveBulkDraft);
    return editor;
}

VocabularyBulkEditor* VocabularyEditorView::bulkEditor() const
{
    // The cast gives nullptr whenever the section's content is not a VocabularyBulkEditor.
    return qobject_cast<VocabularyBulkEditor*>(bulkSection_->content());
}

// ----- The word list --------------------------------------------------------------------

QWidget* VocabularyEditorView::makeRow(const WordListRow& shown, bool last)
{
    // The object name is what wordRow() looks up among the direct children of listContent_, so
    // every row must be parented directly to it.
    auto* row = new QWidget(listContent_);
    row->setObjectName(QStringLiteral("wordRow-%1").arg(shown.id));
    row->setFont(systemFont(13));
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* cells = new QHBoxLayout;
    cells->setContentsMargins(16, 12, 16, 12);
    cells->setSpacing(12);

    // A row without readings shows the hint text in the secondary colour instead of readings.
    auto* readings = new ClampedText(2, shown.isProperNounHint ? PaletteColor::secondaryText : PaletteColor::text, row);
    readings->setObjectName(QStringLiteral("readingsLabel"));
    readings->setText(shown.readings);
    if (!shown.readingsToolTip.isEmpty())
        readings->setToolTip(plainToolTip(shown.readingsToolTip));
    // The row is centre-aligned: the texts sit level with the buttons.
    cells->addWidget(readings, 1, Qt::AlignVCenter);

    auto* termColumn = new QVBoxLayout;
    termColumn->setSpacing(2);
    auto* term = new ClampedText(2, PaletteColor::text, row);
    term->setObjectName(QStringLiteral("termLabel"));
    term->setText(shown.entry.term);
    term->setToolTip(plainToolTip(shown.entry.term));
    termColumn->addWidget(term);
    if (shown.originLabel) {
        auto* origin = new StyledLabel(*shown.originLabel, systemFont(10.5), PaletteColor::secondaryText, row);
        origin->setObjectName(QStringLiteral("originLabel"));
        termColumn->addWidget(origin);
    }
    termColumn->setAlignment(Qt::AlignVCenter);
    cells->addLayout(termColumn, 1);
    if (shown.off) {
        dim(readings);
        dim(term);
    }

    // Captured by value: `shown` refers into content_.rows, which rebuildList replaces while these
    // buttons can still be clicked.
    const qsizetype id = shown.id;
    auto* edit = rowButton(Symbol::pencil, QStringLiteral("編集"), shown.editAccessibleName,
                           QStringLiteral("editButton"), row);
    auto* remove = rowButton(Symbol::trash, QStringLiteral("削除"), shown.deleteAccessibleName,
                             QStringLiteral("deleteButton"), row);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    cells->addLayout(buttons);
    connect(edit, &QToolButton::clicked, this, [this, id] { beginEdit(id); });
    connect(remove, &QToolButton::clicked, this, [this, id] { requestDeletion(id); });
    // Kept so that refresh can enable or disable the buttons and applyColours can repaint them;
    // rebuildList clears the list when the rows go.
    rowButtons_.append(edit);
    rowButtons_.append(remove);

    outer->addLayout(cells);
    // Only the final row of the whole content has no divider, so the list ends without a trailing
    // line.
    if (!last)
        outer->addWidget(new HairlineDivider(Qt::Horizontal, row));
    return row;
}

void VocabularyEditorView::rebuildList()
{
    // The listed copies taken here are what modelChanged compares against to decide whether the
    // list is out of date.
    content_ = vocabularyEditorContent(model_.dictionary(), model_.packs());
    listedDictionary_ = model_.dictionary();
    listedPacks_ = model_.packs();
    rowButtons_.clear();
    if (listContent_) {
        // takeWidget releases the old content from the scroll area so that dismiss, not the scroll
        // area, disposes of it.
        listScroll_->takeWidget();
        dismiss(listContent_);
    }
    listContent_ = new QWidget;
    listLayout_ = new QVBoxLayout(listContent_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    // The trailing stretch keeps the rows at the top; buildMoreRows inserts each row in front of
    // it.
    listLayout_->addStretch(1);
    listScroll_->setWidget(listContent_);
    // Counting restarts from zero so that the first batch is built from the new content.
    builtRows_ = 0;
    card_->setCurrentIndex(content_.rows.isEmpty() ? 0 : 1);
    buildMoreRows();
    fitListHeight();
}

// As tall as the rows at the list's width, up to its limit: fewer rows leave no gap.
void VocabularyEditorView::fitListHeight()
{
    // Resize events can reach the filter before the first rebuildList has created the layout.
    if (!listLayout_)
        return;
    const int width = listScroll_->viewport()->width();
    // Wrapping rows need the height for the actual width; before the viewport has a width, the
    // size hint stands in. Example: rows totalling 170 fix the list at 170, and rows totalling 900
    // fix it at 300.
    const int rows = listLayout_->hasHeightForWidth() && width > 0 ? listLayout_->totalHeightForWidth(width)
                                                                   : listLayout_->totalSizeHint().height();
    listScroll_->setFixedHeight(std::min(rows, wordListMaximumHeight));
}

bool VocabularyEditorView::eventFilter(QObject* watched, QEvent* event)
{
    // A new width wraps the rows anew.
    if (watched == listScroll_->viewport() && event->type() == QEvent::Resize
        && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        fitListHeight();
    return QWidget::eventFilter(watched, event);
}

void VocabularyEditorView::buildMoreRows()
{
    // Clamped to the row count. Example: with 95 rows, three calls build 0–39, 40–79 and 80–94,
    // and any later call builds nothing.
    const int end = std::min<int>(builtRows_ + rowBatch, int(content_.rows.size()));
    const bool idle = !model_.isBusy();
    for (int index = builtRows_; index < end; ++index) {
        QWidget* row = makeRow(content_.rows[index], index + 1 == content_.rows.size());
        // New buttons take the busy state now, because refresh only updates the buttons that
        // already exist when it runs.
        for (QToolButton* button : row->findChildren<QToolButton*>())
            button->setEnabled(idle);
        // Inserted before the stretch, which is always the last layout item.
        listLayout_->insertWidget(listLayout_->count() - 1, row);
        row->show();
    }
    builtRows_ = end;
}

QWidget* VocabularyEditorView::wordRow(qsizetype rowId) const
{
    if (!listContent_)
        return nullptr;
    // Only direct children are searched, since that is where makeRow puts the rows.
    return listContent_->findChild<QWidget*>(QStringLiteral("wordRow-%1").arg(rowId), Qt::FindDirectChildrenOnly);
}

std::optional<VocabularyEditDraft> VocabularyEditorView::pickedRow(qsizetype rowId) const
{
    // The row is picked from the listed document, not from the current model text; the draft
    // carries that document, so a later write is refused if the text has changed since.
    for (const VocabularyDocument::Row& row : content_.document.rows) {
        if (row.id == rowId)
            return VocabularyEditDraft::picking(content_.document, row);
    }
    return std::nullopt;
}

// ----- Operations -----------------------------------------------------------------------

void VocabularyEditorView::beginAdd()
{
    // Any open form is dismissed first, so at most one add form exists, and the new draft starts
    // empty.
    if (model_.isBusy())
        return;
    dismiss(addForm_);
    addDraft_ = DictionaryDraft::make({}, {});
    auto addEntry = [this](const QString& reading, const QString& term, bool applyToCurrentText) {
        // Nothing back means the entry was added; a problem is returned to the form to show.
        std::optional<QString> problem = model_.addDictionaryEntry(reading, term, applyToCurrentText);
        if (!problem) {
            // The registration's outcome is the newest now (on the status line).
            setNotice({});
            sharing_->clearNotice();
        }
        return problem;
    };
    // The form's closing callback may run after this view is gone, so it checks the guarded
    // pointer before touching any member.
    QPointer<VocabularyEditorView> self(this);
    addForm_ = new DictionaryEntryPopover(addDraft_->reading, addDraft_->term, addEntry, [self] {
        if (!self)
            return;
        self->addDraft_.reset();
        dismiss(self->addForm_);
        self->addForm_ = nullptr;
    }, this);
    // refresh keeps the form's phase current for as long as the form is open.
    addForm_->setPhase(model_.phase());
    addForm_->show();
}

void VocabularyEditorView::beginEdit(qsizetype rowId)
{
    auto picked = pickedRow(rowId);
    // The busy check comes after picking; a line that is no longer listed opens nothing.
    if (!picked || model_.isBusy())
        return;
    dismiss(editSheet_);
    editDraft_ = std::move(picked);
    editSheet_ = new VocabularyEntryEditSheet(model_, *editDraft_, this);
    // After the list followed the new text, which clears an older outcome.
    connect(editSheet_, &VocabularyEntryEditSheet::saved, this, &VocabularyEditorView::setNotice);
    // Closing the sheet drops both the draft and the sheet, so the next edit starts afresh.
    connect(editSheet_, &VocabularyEntryEditSheet::done, this, [this] {
        editDraft_.reset();
        dismiss(editSheet_);
        editSheet_ = nullptr;
    });
    editSheet_->show();
}

void VocabularyEditorView::requestDeletion(qsizetype rowId)
{
    auto picked = pickedRow(rowId);
    if (!picked || model_.isBusy())
        return;
    // A new request replaces any pending one; refresh then shows the row with its question.
    deletion_ = std::move(picked);
    setNotice({});
    refresh();
    revealDeletionConfirmation();
}

void VocabularyEditorView::revealDeletionConfirmation()
{
    // The confirmation sits under the list, often below the page's fold: it comes into
    // view with the keyboard on its safe button, so that the trash button visibly answers.
    deletionCancel_->setFocus(Qt::OtherFocusReason);
    // Deferred by one event-loop pass, so the row just made visible has posted its layout requests
    // before they are flushed below.
    QTimer::singleShot(0, this, [this] {
        auto* page = qobject_cast<QScrollArea*>(enclosingScrollArea(*this));
        // The deletion may have been cancelled before the timer fired, or the view may not sit
        // inside a scroll area.
        if (!deletion_ || !page)
            return;
        // The row was shown a moment ago; nested layouts pass its size up one level at a time.
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page->ensureWidgetVisible(deletionRow_, 0, 12);
    });
}

void VocabularyEditorView::confirmDeletion()
{
    if (!deletion_ || model_.isBusy())
        return;
    // Checked against the model's current text: a stale list gives no text, but the notice is
    // still shown.
    const DeletionOutcome outcome = confirmedDeletion(*deletion_, model_.dictionary());
    if (outcome.text)
        model_.setDictionary(*outcome.text);
    // Set after setDictionary, so if the model's change signal arrives synchronously, the clearing
    // in modelChanged runs first and this notice survives.
    setNotice(outcome.notice);
    deletion_.reset();
    refresh();
}

void VocabularyEditorView::cancelDeletion()
{
    deletion_.reset();
    refresh();
}

void VocabularyEditorView::setBulkEditorShown(bool shown)
{
    // Does the same as the section's own toggle binding, then refreshes the section so it expands
    // or collapses.
    bulk_.showBulkEditor = shown;
    bulk_.loadBulkDraft(shown, model_.dictionary());
    bulkSection_->refresh();
}

void VocabularyEditorView::cancelBulkEdit()
{
    bulk_.cancelBulkEdit();
    bulkSection_->refresh();
}

void VocabularyEditorView::saveBulkDraft()
{
    if (model_.isBusy())
        return;
    const auto text = bulk_.saveBulkDraft(model_.dictionary());
    // When the draft does not save, the editor is only refreshed so it can show why; busy was
    // ruled out above, so it stays enabled.
    if (!text) {
        if (VocabularyBulkEditor* editor = bulkEditor())
            editor->refresh(true);
        return;
    }
    model_.setDictionary(*text);
    setNotice(VocabularyBulkEdit::savedNotice());
    bulkSection_->refresh();
}

void VocabularyEditorView::setNotice(const QString& notice)
{
    // Setting an empty notice only hides the line. A non-empty one also clears the sharing
    // section's notice and reports to the model that an outcome is on screen.
    notice_ = notice;
    noticeLabel_->setText(notice_);
    noticeLabel_->setVisible(!notice_.isEmpty());
    if (!notice_.isEmpty()) {
        sharing_->clearNotice();
        model_.outcomeShown();
    }
}

// ----- Following the model --------------------------------------------------------------

void VocabularyEditorView::modelChanged()
{
    // Only a text change drops a pending deletion; a pack change alters origins and dimming and
    // still rebuilds the list.
    const bool textChanged = model_.dictionary() != listedDictionary_;
    if (textChanged)
        deletion_.reset(); // the confirmation was asked about another text
    if (textChanged || model_.packs() != listedPacks_) {
        // An outcome shown is about the vocabulary as it was; the action behind a
        // change shows its own after it.
        setNotice({});
        sharing_->clearNotice();
        rebuildList();
    }
    refresh();
}

void VocabularyEditorView::refresh()
{
    // Rebuilds nothing: it only syncs widgets with the model's busy state, the reset notice, the
    // pending deletion and the current content.
    const bool idle = !model_.isBusy();
    const QString resetNotice = model_.resetNotice();
    resetNotice_->setVisible(!resetNotice.isEmpty());
    resetNoticeText_->setText(resetNotice);
    add_->setEnabled(idle);
    for (QWidget* button : std::as_const(rowButtons_))
        button->setEnabled(idle);
    deletionRow_->setVisible(deletion_.has_value());
    if (deletion_)
        deletionQuestion_->setText(deletionQuestion(deletion_->row.entry.term));
    deletionConfirm_->setEnabled(idle);
    countLabel_->setText(content_.countText);
    busyLabel_->setVisible(!idle);
    issueLabel_->setVisible(content_.issueLine.has_value());
    issueLabel_->setText(content_.issueLine.value_or(QString()));
    if (VocabularyBulkEditor* editor = bulkEditor())
        editor->refresh(idle);
    if (addForm_)
        addForm_->setPhase(model_.phase());
}

void VocabularyEditorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Icons are pixmaps painted in fixed colours, so only a palette change needs them repainted.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void VocabularyEditorView::applyColours()
{
    // rowButtons_ holds QWidget pointers, so each one is cast back to a tool button before its
    // stored symbol is read.
    setPaletteRole(*deletionConfirm_, QPalette::ButtonText, PaletteColor::warning, *this);
    add_->setIcon(symbolIcon(Symbol::plus, paletteColor(PaletteColor::text, *this), 12));
    const QColor secondary = paletteColor(PaletteColor::secondaryText, *this);
    for (QWidget* widget : std::as_const(rowButtons_)) {
        if (auto* button = qobject_cast<QToolButton*>(widget))
            button->setIcon(symbolIcon(Symbol(button->property(symbolProperty).toInt()), secondary, 14));
    }
}

} // namespace parlo::ui
