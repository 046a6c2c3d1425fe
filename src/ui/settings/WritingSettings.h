#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace parlo {
class AppModel;
}

namespace parlo::ui {

class ParloFoldout;
class StyledLabel;
class SymbolView;

// The content of the settings group "文章・画面の参照": whether the clean style uses the
// language model and whether that model is available, where polishing takes context
// from, screen reading and its glow, and the user's writing preferences. The settings
// page disables it as a whole while a session runs. Main thread only.
class WritingSettings : public QWidget {
    Q_OBJECT

public:
    // `requestScreenReading`: asks the desktop to allow reading the screen; empty where
    // the desktop has no such request (the button is then hidden).
    WritingSettings(AppModel& model, std::function<void()> requestScreenReading, QWidget* parent = nullptr);

    void refresh();

    StyledLabel* availabilityLine() const { return availability_; }
    QCheckBox* aiToggle() const { return aiToggle_; }
    StyledLabel* aiExplanation() const { return explanation_; }
    StyledLabel* cautionLine() const { return caution_; }
    QComboBox* contextPicker() const { return context_; }
    StyledLabel* contextExplanation() const { return contextExplanation_; }
    QWidget* windowBlock() const { return windowBlock_; }
    StyledLabel* screenReadingLabel() const { return screenLabel_; }
    QPushButton* requestButton() const { return request_; }
    QPushButton* refreshButton() const { return refresh_; }
    StyledLabel* permissionExplanation() const { return permissionExplanation_; }
    QComboBox* glowPicker() const { return glow_; }
    ParloFoldout* windowHelp() const { return windowHelp_; }
    QPlainTextEdit* instructionsEditor() const { return instructions_; }

    // Asks for screen reading, only while idle, then re-reads the capabilities.
    void requestScreenReading();

private:
    QWidget* makeWindowBlock();

    AppModel& model_;
    std::function<void()> requestScreen_;
    StyledLabel* availability_;
    QCheckBox* aiToggle_;
    StyledLabel* explanation_;
    StyledLabel* caution_;
    QComboBox* context_;
    StyledLabel* contextExplanation_;
    QWidget* windowBlock_ = nullptr;
    SymbolView* screenSymbol_ = nullptr;
    StyledLabel* screenLabel_ = nullptr;
    QPushButton* request_ = nullptr;
    QPushButton* refresh_ = nullptr;
    StyledLabel* permissionExplanation_ = nullptr;
    QComboBox* glow_ = nullptr;
    ParloFoldout* windowHelp_ = nullptr;
    QPlainTextEdit* instructions_;
};

} // namespace parlo::ui
