#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
#include <QMessageBox>
class QPushButton;

namespace parlo {
class AppModel;
}

namespace parlo::ui {

class ShortcutCaptures;
class ShortcutRecorderRow;
class StyledLabel;

// The content of the settings group "翻訳": the translation shortcut (and its recorded
// combination), the translation model's own settings, whether translations are kept in
// the history file, and clearing that history after a confirmation. Main thread only.
class TranslationSettings : public QWidget {
    Q_OBJECT

public:
    // `modelSection` builds the translation model's settings; empty leaves their place
    // empty.
    TranslationSettings(AppModel& model, ShortcutCaptures& captures, std::function<QWidget*()> modelSection,
                        QWidget* parent = nullptr);

    void refresh();

    QComboBox* shortcutPicker() const { return shortcut_; }
    // Present only while the custom translation shortcut is chosen.
    ShortcutRecorderRow* recorderRow() const { return recorder_; }
    QWidget* modelSection() const { return modelSection_; }
    QCheckBox* historyToggle() const { return history_; }
    QPushButton* clearButton() const { return clear_; }
    // The confirmation while it is shown.
    QMessageBox* confirmation() const { return confirmation_; }
    // What went wrong in the last clearing; hidden when it went well.
    StyledLabel* clearNotice() const { return notice_; }

    // Shows the confirmation; its destructive button clears the history.
    void confirmHistoryClear();
    // Empties the history in memory and removes the history file and its set-aside
    // copies, whether or not the history is being kept.
    void clearHistory();

private:
    void refreshRecorder(bool custom, bool idle);

    AppModel& model_;
    ShortcutCaptures& captures_;
    QWidget* shortcutRow_;
    QComboBox* shortcut_;
    ShortcutRecorderRow* recorder_ = nullptr;
    QWidget* modelSection_ = nullptr;
    QCheckBox* history_;
    QPushButton* clear_;
    StyledLabel* notice_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace parlo::ui
