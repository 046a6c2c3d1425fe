#pragma once

#include "ui/design/FilledBox.h"
#include "vocabulary/OfficialVocabularyPacks.h"

#include <QList>

class QAction;
class QCheckBox;
class QPushButton;
class QToolButton;

namespace parlo::ui {

class StyledLabel;
class VocabularyModel;

// The built-in topic packs, one row each in table order, with their install state and
// word counts: "追加…" for a pack not yet installed; for an installed one a menu
// (reinstall or update, remove its words) and an on/off switch. The rows only ask; the
// sharing section acts on the requests. Follows the model on `refresh`.
class TopicPackList : public FilledBox {
    Q_OBJECT

public:
    explicit TopicPackList(VocabularyModel& model, QWidget* parent = nullptr);

    // Reads the model's text, ledger and phase into every row.
    void refresh();

    // The widgets of one pack's row (object name "packRow-" + the pack's id).
    QWidget* row(const QString& packID) const;

signals:
    void installRequested(const OfficialVocabularyPacks::Pack& pack);
    void enableRequested(const OfficialVocabularyPacks::Pack& pack, bool enabled);
    void replaceRequested(const OfficialVocabularyPacks::Pack& pack);
    void removeRequested(const OfficialVocabularyPacks::Pack& pack);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        OfficialVocabularyPacks::Pack pack;
        QWidget* widget;
        StyledLabel* name;
        StyledLabel* detail;
        StyledLabel* update;
        QPushButton* add;
        QToolButton* menu;
        QAction* replace;
        QCheckBox* enabled;
    };

    Row makeRow(const OfficialVocabularyPacks::Pack& pack);
    void applyMenuIcons();

    VocabularyModel& model_;
    QList<Row> rows_;
};

} // namespace parlo::ui
