#pragma once

#include "ui/panels/MicrophoneStatus.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace parlo::ui {

class StyledLabel;

// The level bar of the microphone row: a track filled to the level, in the accent
// colour or, when something is wrong with the input, the warning colour.
class MicrophoneLevelBar : public QWidget {
    Q_OBJECT

public:
    explicit MicrophoneLevelBar(QWidget* parent = nullptr);

    void setLevel(double level, bool problem);
    double level() const { return level_; }
    bool hasProblem() const { return problem_; }

    QSize sizeHint() const override { return {104, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0;
    bool problem_ = false;
};

// Which microphone records, whether sound arrives, and the input device choice: a
// header with the device and its menu, notes about a missing device, a Bluetooth
// headset and a quiet last take, and a level row. The compact form (inside the main
// window's card) has no padding or background and shows the level row only while
// recording. It shows the snapshot it is given; during a recording it refreshes the
// level row ten times a second from its reading source. Choices go to the owner.
class MicrophoneStatusView : public QWidget {
    Q_OBJECT

public:
    // The latest level reading of the model.
    using ReadingSource = std::function<std::optional<MicrophoneReading>()>;

    static constexpr int levelRefreshMilliseconds = 100;

    explicit MicrophoneStatusView(bool compact, QWidget* parent = nullptr);

    void setSnapshot(const MicrophoneStatusSnapshot& snapshot);
    const MicrophoneStatusSnapshot& snapshot() const { return snapshot_; }
    const MicrophoneStatusPresentation& presentation() const { return shown_; }
    bool isCompact() const { return compact_; }

    void setReadingSource(ReadingSource source);
    // One refresh of the reading-dependent parts from the source: what the level timer
    // runs while the phase is recording. Does nothing in other phases or without a source.
    void refreshLevel();
    // Runs while the phase is recording and a source is set.
    QTimer* levelTimer() const { return levelTimer_; }

    QToolButton* menuButton() const { return menuButton_; }
    QMenu* deviceMenu() const { return menu_; }
    QPushButton* switchButton() const { return switch_; }
    QPushButton* soundSettingsButton() const { return soundSettings_; }
    MicrophoneLevelBar* levelBar() const { return levelBar_; }

signals:
    // The user chose an input device (its uid; "" is the system default): the model's
    // selectInputDevice.
    void inputDeviceSelected(const QString& uid);
    // "音量設定を開く": the model's openSoundInputSettings.
    void soundInputSettingsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* buildHeader();
    void buildRows(QVBoxLayout* column);
    void apply();
    void rebuildMenu();
    void updateLevelTimer();

    bool compact_;
    MicrophoneStatusSnapshot snapshot_;
    MicrophoneStatusPresentation shown_;
    ReadingSource readingSource_;

    QWidget* deviceName_;
    StyledLabel* recordingLabel_;
    QToolButton* menuButton_;
    QMenu* menu_;
    std::vector<MicrophoneMenuItem> menuItems_;
    StyledLabel* missingNote_;
    QWidget* bluetoothRow_;
    StyledLabel* bluetoothWarning_;
    QPushButton* switch_;
    QWidget* quietRow_;
    QPushButton* soundSettings_;
    QWidget* levelRow_;
    MicrophoneLevelBar* levelBar_;
    StyledLabel* inputState_;
    QTimer* levelTimer_;
};

} // namespace parlo::ui
