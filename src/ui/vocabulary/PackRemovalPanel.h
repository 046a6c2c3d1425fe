#pragma once

#include "ui/design/ParloCard.h"
#include "ui/vocabulary/VocabularySharingDrafts.h"

class QPushButton;

namespace parlo::ui {

class StyledLabel;

// The inline panel that confirms removing a pack's words and says beforehand which go
// and which stay. It only asks: `removeRequested` and `cancelRequested` go to the
// owner, which applies the plan (if it is still current) and closes the panel.
class PackRemovalPanel : public ParloCard {
    Q_OBJECT

public:
    explicit PackRemovalPanel(const PackRemovalDraft& draft, QWidget* parent = nullptr);

    // Removing is allowed only while no recording or processing runs.
    void setCanEdit(bool canEdit);

    StyledLabel* questionLabel() const { return question_; }
    StyledLabel* wordListLabel() const { return words_; } // nothing when no word goes
    StyledLabel* notesLabel() const { return notes_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* removeButton() const { return remove_; }

signals:
    void cancelRequested();
    void removeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyDestructiveColour();

    StyledLabel* question_;
    StyledLabel* words_ = nullptr;
    StyledLabel* notes_;
    QPushButton* cancel_;
    QPushButton* remove_;
};

} // namespace parlo::ui
