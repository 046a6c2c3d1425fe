#pragma once

#include "translation/TranslationRecord.h"
#include "ui/translation/TranslationWindowState.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace parlo::core {
class RefreshCoalescer;
}

namespace parlo::ui {

class FittingScrollArea;
class PageLink;
class ParloCard;
class PhaseIndicator;
class SelectableText;
class StyledLabel;
class TranslationHistoryList;
class TranslationPasteBox;
class TranslationViewModel;

// The translation window's view, shown in the separate translation window and in the
// main window's docked pane: the English being or last translated, the Japanese
// translation and its status, copy, export, cancel and close, the paste box, and the
// saved translations. Every value comes from the model at each refresh; the view keeps
// only its own presentation state (whether the user opened the paste box, which
// history display is shown). Escape inside it closes it. Main thread only.
class TranslationView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 500;
    static constexpr int idealWidth = 600;

    explicit TranslationView(TranslationViewModel& model, QWidget* parent = nullptr);
    ~TranslationView() override;

    // Puts exactly the translation on the clipboard, as its only content.
    void copyTranslation();
    // A history row's "開く": shows the record when the model allows it, with both text
    // areas and the window scrolled back to their tops.
    void openHistoryRecord(const QUuid& id);
    // Renewed each time a history record is opened.
    int historyDisplayRevision() const { return historyDisplayRevision_; }

    const TranslationWindowState& state() const { return state_; }
    TranslationPasteBox* pasteBox() const { return pasteBox_; }
    TranslationHistoryList* historyList() const { return historyList_; }
    QScrollArea* scrollArea() const { return scroll_; }
    FittingScrollArea* resultArea() const { return resultScroll_; }
    FittingScrollArea* sourceArea() const { return sourceScroll_; }

    QSize sizeHint() const override;

signals:
    // "閉じる" or Escape: the shell clears the translation and hides the view.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeSourceSection();
    QWidget* makeStatusRow();
    QWidget* makeResultArea();
    QWidget* makeActions();
    void refresh();
    void applyResultHeight();

    TranslationViewModel& model_;
    core::RefreshCoalescer* coalescer_;
    TranslationWindowState state_;
    std::vector<TranslationRecord> shownHistory_;
    bool hasShownHistory_ = false;
    int historyDisplayRevision_ = 0;

    QScrollArea* scroll_ = nullptr;
    StyledLabel* badge_ = nullptr;
    TranslationPasteBox* pasteBox_ = nullptr;
    QWidget* sourceSection_ = nullptr;
    StyledLabel* sourceLabel_ = nullptr;
    PageLink* sourceLink_ = nullptr;
    FittingScrollArea* sourceScroll_ = nullptr;
    SelectableText* sourceText_ = nullptr;
    PhaseIndicator* progress_ = nullptr;
    StyledLabel* status_ = nullptr;
    StyledLabel* historyNotice_ = nullptr;
    FittingScrollArea* resultScroll_ = nullptr;
    SelectableText* resultText_ = nullptr;
    StyledLabel* resultHint_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
    StyledLabel* caption_ = nullptr;
    StyledLabel* glossaryTip_ = nullptr;
    TranslationHistoryList* historyList_ = nullptr;
};

} // namespace parlo::ui
