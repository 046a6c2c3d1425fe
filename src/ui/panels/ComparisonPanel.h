#pragma once

#include "recognition/ModelComparison.h"
#include "session/VoicePhase.h"
#include "ui/panels/ComparisonRowPresentation.h"

#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace parlo::ui {

class ClampedText;
class StyledLabel;

// What the comparison panel shows, as read from the model at each change.
struct ComparisonPanelSnapshot {
    std::vector<ModelComparisonRow> rows; // the model's comparisonRows, in order
    QString note; // comparisonNote
    QString transcript; // the current text, to tell which row it is
    VoicePhase phase = VoicePhase::idle;

    bool operator==(const ComparisonPanelSnapshot&) const = default;
};

// One recogniser's result: its name, timing and badge, up to three selectable lines of
// its text, and the button that adopts it.
class ComparisonRowView : public QWidget {
    Q_OBJECT

public:
    explicit ComparisonRowView(QWidget* parent = nullptr);

    void setPresentation(const ComparisonRowPresentation& presentation);
    const ComparisonRowPresentation& presentation() const { return presentation_; }
    QPushButton* adoptButton() const { return adopt_; }
    ClampedText* resultText() const { return result_; }

signals:
    void adoptRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ComparisonRowPresentation presentation_;
    StyledLabel* title_;
    StyledLabel* timing_;
    StyledLabel* badge_;
    ClampedText* result_;
    QPushButton* adopt_;
};

// The rows of the last two-recogniser comparison, with a heading and the model's note,
// so the user can compare timing and text and adopt the better result. It shows the
// snapshot it is given and asks the owner to adopt a row (the model's
// adoptComparisonCandidate).
class ComparisonPanel : public QWidget {
    Q_OBJECT

public:
    explicit ComparisonPanel(QWidget* parent = nullptr);

    void setSnapshot(const ComparisonPanelSnapshot& snapshot);
    const ComparisonPanelSnapshot& snapshot() const { return snapshot_; }
    // The row views in list order.
    QList<ComparisonRowView*> rowViews() const;
    QLabel* heading() const;

signals:
    void adoptRequested(parlo::SpeechRecognitionModel model);

private:
    ComparisonPanelSnapshot snapshot_;
    StyledLabel* heading_;
    ClampedText* note_;
    QVBoxLayout* rowsLayout_;
    // Kept per recogniser, so a redraw keeps a selection in the row's text.
    std::map<SpeechRecognitionModel, ComparisonRowView*> views_;
};

} // namespace parlo::ui
