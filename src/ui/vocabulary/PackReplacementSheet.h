#pragma once

#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <QDialog>

class QPushButton;

namespace parlo::ui {

class StyledLabel;
class VocabularyModel;
struct PackReplacementPresentation;

// The sheet that shows, word by word, what reinstalling a pack or updating it to the
// table's version would change, before anything is written. It only asks: confirming
// emits `replaceRequested`, and the owner applies the plan if it is still current. Its
// notice and button follow the model's text, ledger and phase. Never closes itself.
class PackReplacementSheet : public QDialog {
    Q_OBJECT

public:
    PackReplacementSheet(VocabularyModel& model, PackReplacementDraft draft, QWidget* parent = nullptr);

    const PackReplacementDraft& draft() const { return draft_; }

    // Escape: asks the owner to close.
    void reject() override;

signals:
    void cancelRequested();
    void replaceRequested();

private:
    QWidget* makeChangeList(const PackReplacementPresentation& shown);
    void refresh();

    VocabularyModel& model_;
    PackReplacementDraft draft_;
    StyledLabel* stateNotice_;
    QPushButton* confirm_;
};

} // namespace parlo::ui
