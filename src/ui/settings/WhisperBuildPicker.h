#pragma once

#include "recognition/SpeechRecognitionModel.h"
#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/MachineProfile.h"
#include "ui/design/Palette.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;

namespace parlo::ui {

class StyledLabel;

// What the Whisper build picker shows, read from the model at every refresh.
struct WhisperBuildPickerInputs {
    WhisperModelVariant build = WhisperModelVariant::largeV3;
    SpeechRecognitionModel recognitionModel = SpeechRecognitionModel::apple;
    bool idle = true;
    MachineProfile machine;
};

struct WhisperBuildPickerPresentation {
    bool enabled = true; // only while idle
    bool showsAppleNote = false; // the fast recogniser is selected
    std::optional<QString> hint;
    PaletteColor hintColor = PaletteColor::secondaryText; // warning when it is the slowness warning

    bool operator==(const WhisperBuildPickerPresentation&) const = default;
};

WhisperBuildPickerPresentation presentWhisperBuildPicker(const WhisperBuildPickerInputs& inputs);

inline const QString whisperBuildAppleNote = QStringLiteral("精度重視（Whisper）を選んだ時に使う版です。");

// The choice between the normal and the memory-saving Whisper build, as two segments
// with their download sizes. Choosing a segment only asks the model (`select`); the
// segments then show the build the model keeps, so a refused choice springs back.
class WhisperBuildPicker : public QWidget {
    Q_OBJECT

public:
    WhisperBuildPicker(std::function<WhisperBuildPickerInputs()> read, std::function<void(WhisperModelVariant)> select,
                       QWidget* parent = nullptr);

    // Reads the model again.
    void refresh();

    QAbstractButton* segment(WhisperModelVariant build) const;
    // The build whose segment is selected.
    WhisperModelVariant shownBuild() const;
    StyledLabel* appleNote() const { return appleNote_; }
    StyledLabel* hintLabel() const { return hint_; }

private:
    std::function<WhisperBuildPickerInputs()> read_;
    std::function<void(WhisperModelVariant)> select_;
    QWidget* segments_;
    QButtonGroup* group_;
    StyledLabel* appleNote_;
    StyledLabel* hint_;
};

} // namespace parlo::ui
