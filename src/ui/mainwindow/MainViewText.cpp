// The text blocks of the dictation screen: the pane header, the text pane, the notes
// and the processing details.

#include "ui/mainwindow/MainView.h"

#include "ui/design/BorderlessButton.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/FilledBox.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/mainwindow/WordChipGrid.h"
#include "ui/panels/CorrectionSuggestionCard.h"
#include "ui/shared/TranscriptEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

// Creates one small header button in an 11-point system font with the macOS small-size attribute.
// The caller sets its text and its handler.
QPushButton* smallButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFont(systemFont(11));
    button->setAttribute(Qt::WA_MacSmallSize);
    return button;
}

} // namespace

// Builds the pane title and the four small buttons. Only the fixed labels are set here; titles,
// visibility and enabled states come from applyTextPane.
QWidget* MainView::makePaneHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("paneHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    paneTitle_ = new StyledLabel(QString(), systemFont(12, QFont::Medium), PaletteColor::secondaryText, header);
    paneTitle_->setObjectName(QStringLiteral("paneTitle"));
    row->addWidget(paneTitle_);
    row->addSpacing(4);
    row->addStretch(1);

    toggleOriginal_ = smallButton(QStringLiteral("originalToggle"), header);
    // Flipping between original and editor is purely a view state; nothing reaches the model.
    connect(toggleOriginal_, &QPushButton::clicked, this, [this] { setShowOriginal(!showOriginal_); });
    revert_ = smallButton(QStringLiteral("revertButton"), header);
    revert_->setText(QStringLiteral("原文に戻す"));
    connect(revert_, &QPushButton::clicked, this, [this] {
        // Revert and clear both emit their request first and then switch the pane back to the
        // editor.
        emit revertRequested();
        setShowOriginal(false);
    });
    copy_ = smallButton(QStringLiteral("copyButton"), header);
    copy_->setText(QStringLiteral("コピー"));
    // Passes which pane is showing, so the copy takes the original exactly when the original is on
    // screen.
    connect(copy_, &QPushButton::clicked, this, [this] { emit copyRequested(showOriginal_); });
    clear_ = smallButton(QStringLiteral("clearButton"), header);
    clear_->setText(QStringLiteral("消去"));
    connect(clear_, &QPushButton::clicked, this, [this] {
        emit clearRequested();
        setShowOriginal(false);
    });
    for (QPushButton* button : {toggleOriginal_, revert_, copy_, clear_})
        row->addWidget(button);
    return header;
}

// Stacks the transcript editor and a scrolling, read-only original inside one filled box.
// applyTextPane keeps exactly one of the two visible.
QWidget* MainView::makeEditorPane()
{
    auto* pane = new FilledBox(PaletteColor::field, 1.0, 8, true);
    pane->setObjectName(QStringLiteral("editorPane"));
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(10, 10, 10, 10);

    editor_ = new TranscriptEditor(QString(), systemFont(16), QStringLiteral("入力する文章"),
                                   QStringLiteral("話した文章がここに表示されます。直接入力・貼り付けもできます。"), pane);
    editor_->setObjectName(QStringLiteral("transcriptEditor"));
    connect(editor_, &TranscriptEditor::textEdited, this, &MainView::transcriptEdited);
    layout->addWidget(editor_);

    originalScroll_ = new QScrollArea(pane);
    originalScroll_->setObjectName(QStringLiteral("originalText"));
    originalScroll_->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no horizontal scroll bar, the page always takes the viewport's
    // width and scrolls only vertically.
    originalScroll_->setWidgetResizable(true);
    originalScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the page fills its own background, so the filled box's colour shows
    // behind the original.
    originalScroll_->viewport()->setAutoFillBackground(false);
    auto* originalPage = new QWidget;
    originalPage->setAutoFillBackground(false);
    auto* originalLayout = new QVBoxLayout(originalPage);
    originalLayout->setContentsMargins(5, 5, 5, 5);
    original_ = new SelectableText(systemFont(16), 0, PaletteColor::text, originalPage);
    originalLayout->addWidget(original_);
    originalLayout->addStretch(1);
    originalScroll_->setWidget(originalPage);
    layout->addWidget(originalScroll_);
    return pane;
}

// Applies paneHeader for the current state and the showOriginal_ flag to the header buttons and to
// the editor or original.
void MainView::applyTextPane()
{
    const PaneHeader header = paneHeader(state_, showOriginal_);
    paneTitle_->setText(header.title);
    toggleOriginal_->setVisible(header.showsOriginalButtons);
    toggleOriginal_->setText(header.toggleTitle);
    revert_->setVisible(header.showsOriginalButtons);
    revert_->setEnabled(header.revertEnabled);
    copy_->setEnabled(header.copyEnabled);
    clear_->setEnabled(header.clearEnabled);

    // The editor receives the transcript even while hidden, so it is already current when the pane
    // switches back to it.
    editor_->setText(state_.transcript);
    editor_->setEnabled(header.editorEnabled);
    editor_->setVisible(!header.showsOriginalText);
    originalScroll_->setVisible(header.showsOriginalText);
    // The original text is written only while it is shown; a hidden original keeps its old text
    // until it is shown again.
    if (header.showsOriginalText)
        original_->setText(state_.rawTranscript);
}

QWidget* MainView::makeBottomColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("bottomColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // notesLayout_ is ordered ai note (0), context note (1), chips, translation link. A suggestion
    // card inserted at index 2 pushes the chips to 3.
    auto* notesBlock = new QWidget(column);
    notesBlock->setObjectName(QStringLiteral("notesColumn"));
    notesLayout_ = new QVBoxLayout(notesBlock);
    notesLayout_->setContentsMargins(0, 0, 0, 0);
    notesLayout_->setSpacing(8);

    aiNote_ = wrappingLabel(QString(), systemFont(11), PaletteColor::warning, notesBlock);
    aiNote_->setObjectName(QStringLiteral("aiNote"));
    notesLayout_->addWidget(aiNote_);

    contextNote_ = new QWidget(notesBlock);
    contextNote_->setObjectName(QStringLiteral("contextNote"));
    auto* contextRow = new QHBoxLayout(contextNote_);
    contextRow->setContentsMargins(0, 0, 0, 0);
    contextRow->setSpacing(6);
    contextRow->addWidget(new SymbolView(Symbol::window, 12, PaletteColor::secondaryText, contextNote_), 0, Qt::AlignTop);
    contextText_ = wrappingLabel(QString(), systemFont(11), PaletteColor::secondaryText, contextNote_);
    contextRow->addWidget(contextText_, 1);
    notesLayout_->addWidget(contextNote_);

    // The suggestion card goes here (index 2) while there is one.
    chips_ = new WordChipGrid(notesBlock);
    chips_->setObjectName(QStringLiteral("wordChips"));
    // Choosing a chip opens a dictionary draft for that word.
    connect(chips_, &WordChipGrid::wordChosen, this, &MainView::openDictionaryDraft);
    notesLayout_->addWidget(chips_);

    translationLink_ = new QWidget(notesBlock);
    auto* linkRow = new QHBoxLayout(translationLink_);
    linkRow->setContentsMargins(0, 0, 0, 0);
    auto* link = new BorderlessButton(QStringLiteral("翻訳を開く"), translationLink_);
    link->setObjectName(QStringLiteral("translationLink"));
    connect(link, &QPushButton::clicked, this, &MainView::translationShowRequested);
    linkRow->addWidget(link);
    linkRow->addStretch(1);
    notesLayout_->addWidget(translationLink_);

    layout->addWidget(notesBlock);
    layout->addWidget(makeProcessingDetails());
    return column;
}

// Sets each note's visibility from notes(state_). The correction card is created when the first
// suggestion arrives and removed once there is none.
void MainView::applyNotes()
{
    const Notes shown = notes(state_);
    aiNote_->setVisible(shown.aiNote);
    aiNote_->setText(state_.aiNote);
    contextNote_->setVisible(shown.contextNote);
    contextText_->setText(state_.contextNote);

    if (shown.suggestion) {
        // For the first suggestion the card is built, passed to the optional connector, and only
        // then placed at index 2, between the context note and the chips.
        if (!card_) {
            card_ = new CorrectionSuggestionCard(*shown.suggestion);
            card_->setObjectName(QStringLiteral("correctionCard"));
            if (cardConnector_)
                cardConnector_(*card_);
            notesLayout_->insertWidget(2, card_);
        }
        // A different suggestion starts the card afresh.
        card_->setSuggestion(*shown.suggestion);
    } else if (card_) {
        // Hidden at once but deleted only when control returns to the event loop. Clearing card_
        // makes the next suggestion build a new card.
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
    }

    chips_->setWords(shown.wordChips);
    // An empty chip list hides the grid, so it leaves no gap in the column.
    chips_->setVisible(!shown.wordChips.isEmpty());
    translationLink_->setVisible(shown.translationLink);
}

QWidget* MainView::makeProcessingDetails()
{
    // The foldout receives a function that builds its content. detailsAiNote_ is assigned only
    // when that function runs, so it stays null until then.
    details_ = new ParloFoldout(QStringLiteral("処理の詳細"), systemFont(11), [this] {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("processingDetailsContent"));
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 10, 0, 0);
        layout->setSpacing(8);
        detailsAiNote_ = wrappingLabel(QString(), systemFont(11), PaletteColor::secondaryText, content);
        detailsAiNote_->setObjectName(QStringLiteral("detailsAiNote"));
        layout->addWidget(detailsAiNote_);
        auto* privacy = wrappingLabel(QStringLiteral("音声・認識結果は保存しません。アプリを終了すると消えます。"),
                                      systemFont(11), PaletteColor::secondaryText, content);
        privacy->setObjectName(QStringLiteral("privacyNote"));
        layout->addWidget(privacy);
        // Applies the current state to the freshly built label, so it does not start out blank.
        applyDetails();
        return content;
    });
    details_->setObjectName(QStringLiteral("processingDetails"));
    return details_;
}

void MainView::applyDetails()
{
    // Until the foldout content exists there is no label to update.
    if (!detailsAiNote_)
        return;
    const Notes shown = notes(state_);
    detailsAiNote_->setVisible(shown.detailsAiNote);
    detailsAiNote_->setText(state_.aiNote);
}

} // namespace parlo::ui
