#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

namespace parlo::ui {

// The doubtful words as a grid of buttons, each offering to register its word in the
// vocabulary: as many columns of at least 125 pixels as the width holds, 8 apart, each
// word on one line (cut with an ellipsis when it does not fit). Main thread only.
class WordChipGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 125;
    static constexpr int spacing = 8;

    explicit WordChipGrid(QWidget* parent = nullptr);

    // Rebuilds the buttons when the words changed.
    void setWords(const QStringList& words);
    QStringList words() const { return words_; }
    QPushButton* chip(int index) const { return chips_.at(std::size_t(index)); }

    // The number of columns in a grid `width` wide (at least one).
    static int columnCount(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void wordChosen(const QString& word);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowHeight() const;
    void placeChips();

    QStringList words_;
    std::vector<QPushButton*> chips_;
};

} // namespace parlo::ui
