#pragma once

#include "platform/desktop/DesktopSession.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace parlo {
class AppModel;
}

namespace parlo::ui {

class ParloFoldout;
class PhaseIndicator;
class ShortcutCaptures;
class ShortcutRecorderRow;
class StyledLabel;
class WhisperBuildPicker;

// The content of the settings group "音声入力": the recogniser and its preparation, the
// recording shortcut and how it works, pasting, the HUD text, live preview, GPU use and
// the quiet-input boost, with a help foldout. Every control writes the model (or asks it
// to select); the content follows the model's changes. Main thread only.
class VoiceInputSettings : public QWidget {
    Q_OBJECT

public:
    // `functionKeyUnavailable`: why the Fn key alone cannot be the recording key on
    // this desktop (the choice is then offered disabled); empty when it can. In a
    // Wayland `session` the shortcut block says what the key and the paste reach.
    VoiceInputSettings(AppModel& model, ShortcutCaptures& captures, const QString& functionKeyUnavailable = {},
                       platform::DesktopSessionKind session = platform::DesktopSessionKind::x11,
                       QWidget* parent = nullptr);

    // Reads the model again.
    void refresh();

    QCheckBox* boostToggle() const { return boost_; }
    QComboBox* recognitionModelPicker() const { return recogniser_; }
    StyledLabel* recognitionDescription() const { return description_; }
    WhisperBuildPicker* whisperBuildPicker() const { return buildPicker_; }
    QWidget* preparingRow() const { return preparing_; }
    QPushButton* cancelPreparationButton() const { return cancelPreparation_; }
    QPushButton* prepareButton() const { return prepare_; }
    QWidget* shortcutBlock() const { return shortcutBlock_; }
    QComboBox* shortcutPicker() const { return shortcut_; }
    // What the recording key and the paste reach in a Wayland session; null elsewhere.
    StyledLabel* waylandNote() const { return waylandNote_; }
    // Present only while the custom shortcut is chosen.
    ShortcutRecorderRow* recorderRow() const { return recorder_; }
    QComboBox* recordingModePicker() const { return mode_; }
    QCheckBox* autoPasteToggle() const { return autoPaste_; }
    QCheckBox* hudTextToggle() const { return hudText_; }
    QCheckBox* livePreviewToggle() const { return livePreview_; }
    // Why live preview cannot be used here; hidden where it can.
    StyledLabel* livePreviewNote() const { return livePreviewNote_; }
    QCheckBox* gpuToggle() const { return gpu_; }
    // Why Whisper cannot use a GPU here; hidden where it can.
    StyledLabel* gpuNote() const { return gpuNote_; }
    ParloFoldout* helpFoldout() const { return help_; }
    // The help texts as shown; empty while the foldout is closed.
    QStringList helpTexts() const;

private:
    QWidget* makePreparation();
    QWidget* makeShortcutBlock(const QString& functionKeyUnavailable, platform::DesktopSessionKind session);
    void refreshRecorder(bool custom, bool idle);

    AppModel& model_;
    ShortcutCaptures& captures_;
    QCheckBox* boost_;
    QComboBox* recogniser_;
    StyledLabel* description_;
    WhisperBuildPicker* buildPicker_;
    QWidget* preparing_ = nullptr;
    PhaseIndicator* spinner_ = nullptr;
    StyledLabel* preparationStatus_ = nullptr;
    QPushButton* cancelPreparation_ = nullptr;
    QPushButton* prepare_ = nullptr;
    QWidget* shortcutBlock_ = nullptr;
    QVBoxLayout* shortcutColumn_ = nullptr;
    QComboBox* shortcut_ = nullptr;
    StyledLabel* waylandNote_ = nullptr;
    ShortcutRecorderRow* recorder_ = nullptr;
    QComboBox* mode_ = nullptr;
    QCheckBox* autoPaste_ = nullptr;
    QCheckBox* hudText_ = nullptr;
    QCheckBox* livePreview_ = nullptr;
    StyledLabel* livePreviewNote_ = nullptr;
    QCheckBox* gpu_ = nullptr;
    StyledLabel* gpuNote_ = nullptr;
    StyledLabel* reloadCaption_ = nullptr;
    ParloFoldout* help_;
    QPointer<QWidget> helpContent_;
};

// The machine summary inside the advanced settings: memory, free space and what this
// machine can choose.
QWidget* makeMachineSummary(AppModel& model, QWidget* parent = nullptr);

} // namespace parlo::ui
