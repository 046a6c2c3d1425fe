/*
 * Lays out a list of words as a grid of push buttons, one per word, each of which emits
 * `wordChosen` with its word when clicked. `setWords` rebuilds the buttons only when the list
 * differs. `placeChips` sets each button's geometry and elided text from the current width, and
 * runs again on every resize. `heightForWidth` uses the same column count, so the layout's height
 * and the buttons' placement agree.
 */
#include "ui/mainwindow/WordChipGrid.h"

#include "ui/design/Labels.h"
#include "ui/design/Palette.h"
#include "ui/design/SymbolView.h"
#include "ui/mainwindow/MainViewPresentation.h"

#include <QPushButton>

#include <algorithm>

namespace parlo::ui {

WordChipGrid::WordChipGrid(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int WordChipGrid::columnCount(int width)
{
    // Each column takes its minimum width plus one spacing, and the last column needs no trailing
    // spacing. For example, 400 wide gives (400 + 8) / 133 = 3 columns; widths below 125,
    // including 0, still give one column.
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

void WordChipGrid::setWords(const QStringList& words)
{
    // An unchanged list keeps the existing buttons and their connections.
    if (words == words_)
        return;
    words_ = words;
    for (QPushButton* chip : chips_)
        delete chip;
    chips_.clear();
    for (const QString& word : words_) {
        auto* chip = new QPushButton(this);
        chip->setObjectName(QStringLiteral("wordChip"));
        chip->setIcon(symbolIcon(Symbol::textBadgePlus, paletteColor(PaletteColor::accent, *this)));
        chip->setToolTip(plainToolTip(wordChipHelp(word)));
        chip->setAccessibleName(word);
        // The word is captured by value, so each button keeps its own word after `words_` is
        // replaced.
        connect(chip, &QPushButton::clicked, this, [this, word] { emit wordChosen(word); });
        chip->show();
        chips_.push_back(chip);
    }
    placeChips();
    // A new word count changes `heightForWidth`, so the parent layout has to ask again.
    updateGeometry();
}

int WordChipGrid::rowHeight() const
{
    return chips_.empty() ? 0 : chips_.front()->sizeHint().height();
}

int WordChipGrid::heightForWidth(int width) const
{
    if (chips_.empty())
        return 0;
    const int columns = columnCount(width);
    const int rows = (int(chips_.size()) + columns - 1) / columns;
    // Seven chips in three columns give three rows: 3 × row height + 2 × 8.
    return rows * rowHeight() + (rows - 1) * spacing;
}

QSize WordChipGrid::sizeHint() const
{
    const int width = std::max(this->width(), minimumColumnWidth);
    return {width, heightForWidth(width)};
}

QSize WordChipGrid::minimumSizeHint() const
{
    return {minimumColumnWidth, heightForWidth(minimumColumnWidth)};
}

void WordChipGrid::resizeEvent(QResizeEvent*)
{
    placeChips();
}

void WordChipGrid::placeChips()
{
    const int columns = columnCount(width());
    const int columnWidth = std::max(1, (width() - (columns - 1) * spacing) / columns);
    const int height = rowHeight();
    for (std::size_t index = 0; index < chips_.size(); ++index) {
        QPushButton* chip = chips_[index];
        const int column = int(index) % columns;
        const int row = int(index) / columns;
        chip->setGeometry(column * (columnWidth + spacing), row * (height + spacing), columnWidth, height);
        // One line; a word too long for its column ends in an ellipsis. "&" stays a letter.
        const int room = columnWidth - chip->iconSize().width() - 24;
        const QString shown = chip->fontMetrics().elidedText(words_.at(qsizetype(index)), Qt::ElideRight, room);
        chip->setText(mnemonicFree(shown));
    }
}

} // namespace parlo::ui
