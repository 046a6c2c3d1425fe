#pragma once

#include "correction/CorrectionLearner.h"
#include "session/VoicePhase.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace parlo::ui {

// The suggestion the card shows: the model's suggestion, only while the session is idle.
std::optional<CorrectionLearner::Suggestion> shownCorrectionSuggestion(
    const std::optional<CorrectionLearner::Suggestion>& suggestion, VoicePhase phase);

// "覚える" is possible: neither word is empty once spaces (U+3000 included) and tabs
// are trimmed from its ends. Line breaks are not trimmed.
bool canRememberCorrection(const QString& heard, const QString& written);

// Offers to remember a hand correction in the vocabulary: the heard word and the
// spelling the user wrote, both editable before "覚える", or "今回は不要" to decline.
// Its identity is its suggestion: a different suggestion starts both fields afresh and
// drops the edits. It reports the user's choice; the model registers or dismisses.
class CorrectionSuggestionCard : public QWidget {
    Q_OBJECT

public:
    explicit CorrectionSuggestionCard(const CorrectionLearner::Suggestion& suggestion, QWidget* parent = nullptr);

    const CorrectionLearner::Suggestion& suggestion() const { return suggestion_; }
    // A different suggestion resets both fields to its words; the same one keeps the edits.
    void setSuggestion(const CorrectionLearner::Suggestion& suggestion);

    QString heard() const;
    QString written() const;
    QLineEdit* heardField() const { return heard_; }
    QLineEdit* writtenField() const { return written_; }
    QPushButton* rememberButton() const { return remember_; }
    QPushButton* dismissButton() const { return dismiss_; }

signals:
    // "覚える": register `heard` as the reading of `written` for `suggestion` (the model's
    // acceptCorrectionSuggestion). Sent one turn of the event loop after the press, with
    // the words as they stand then, so an edit or composition ended by the press counts.
    void acceptRequested(const parlo::CorrectionLearner::Suggestion& suggestion, const QString& heard,
                         const QString& written);
    // "今回は不要": the model answers its current suggestion and checks again.
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateRememberEnabled();
    void remember();

    CorrectionLearner::Suggestion suggestion_;
    QLineEdit* heard_;
    QLineEdit* written_;
    QPushButton* remember_;
    QPushButton* dismiss_;
};

} // namespace parlo::ui
