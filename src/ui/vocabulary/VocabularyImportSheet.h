#pragma once

#include "ui/vocabulary/ImportPreviewSheetLogic.h"

#include <QDialog>
#include <QSet>

class QButtonGroup;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace parlo::ui {

class StyledLabel;
class VocabularyModel;

// The preview of an import before anything is written: every entry of a file or a
// built-in pack with what would happen to it. For a file the user ticks the rows to
// add; confirming emits `importRequested` with the preview narrowed to them (a pack's
// own preview unchanged), and the owner applies it if the dictionary is still the text
// the draft was built from. Never closes itself.
class VocabularyImportSheet : public QDialog {
    Q_OBJECT

public:
    VocabularyImportSheet(VocabularyModel& model, VocabularyImportDraft draft, QWidget* parent = nullptr);

    const VocabularyImportDraft& draft() const { return draft_; }
    const QSet<qsizetype>& selected() const { return selected_; }
    VocabularyImportFilter filter() const { return filter_; }
    void setFilter(VocabularyImportFilter filter);
    // Ticks or unticks the row with this id, as its check box does.
    void setRowTicked(qsizetype id, bool ticked);

    QTreeWidget* rowList() const { return rows_; }
    // The filter segment of `filter`; nothing when the sheet does not offer it.
    QPushButton* filterButton(VocabularyImportFilter filter) const;

    // Escape: asks the owner to close.
    void reject() override;

signals:
    void cancelRequested();
    void importRequested(const VocabularyExchange::Preview& preview);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeFilterBar(const QList<VocabularyImportFilter>& filters);
    QWidget* makeSelectionBar();
    QWidget* makeRowList();
    void rowChanged(QTreeWidgetItem* item, int column);
    void refresh();
    void fillRows(const ImportSheetPresentation& shown);

    VocabularyModel& model_;
    VocabularyImportDraft draft_;
    QSet<qsizetype> selected_;
    VocabularyImportFilter filter_ = VocabularyImportFilter::all;
    std::optional<VocabularyImportFilter> filledFilter_;
    VocabularyExchange::Preview shownPreview_; // what the add button hands back
    bool filling_ = false;

    QButtonGroup* filters_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* deselect_ = nullptr;
    StyledLabel* selectionCount_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    StyledLabel* limitNote_;
    StyledLabel* stateNotice_;
    StyledLabel* notAdded_;
    QPushButton* add_;
};

} // namespace parlo::ui
