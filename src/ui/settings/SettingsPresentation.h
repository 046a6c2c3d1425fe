#pragma once

#include "session/VoicePhase.h"
#include "ui/design/PhaseIndicator.h"

#include <QString>

#include <array>
#include <optional>

// The settings window's frame, apart from its widgets: its groups, its header and its
// status bar.
namespace parlo::ui {

// The five groups of the settings page, top to bottom.
enum class SettingsGroup {
    voiceInput,
    writing,
    dictionary,
    translation,
    app,
};

inline constexpr std::array<SettingsGroup, 5> allSettingsGroups{SettingsGroup::voiceInput, SettingsGroup::writing,
    SettingsGroup::dictionary, SettingsGroup::translation, SettingsGroup::app};

QString title(SettingsGroup group);
// Only "音声入力" is open on a fresh page.
bool startsOpen(SettingsGroup group);
// The groups disabled as a whole while a session is not idle (the others disable their
// own controls).
bool disabledWhileBusy(SettingsGroup group);

// The identifier of the advanced settings, which the page scrolls to.
inline const QString advancedSettingsAnchor = QStringLiteral("advancedSettings");
// The identifier of the help foldout in the voice input group, which the help menu opens.
inline const QString settingsHelpAnchor = QStringLiteral("voiceInputHelp");

// The header's version: "開発版" without a short version, else "v" and the version.
QString settingsVersionText(const std::optional<QString>& shortVersion);

// What the status bar shows of the model.
struct SettingsStatus {
    VoicePhase phase = VoicePhase::idle;
    QString status;
    int elapsed = 0; // whole seconds recorded
    bool isCancelling = false;

    bool operator==(const SettingsStatus&) const = default;
};

// "%d:%02d" of whole minutes and seconds: 0:00, 1:05, 60:00 (no hours).
QString elapsedText(int seconds);

struct SettingsStatusBarPresentation {
    PhaseMark mark = PhaseMark::idleDot;
    std::optional<QString> elapsed; // only while recording
    bool showsCancel = false; // only while not idle
    QString cancelTitle; // "破棄" while recording, else "中止"
    bool cancelEnabled = false; // not while inserting or cancelling

    bool operator==(const SettingsStatusBarPresentation&) const = default;
};

SettingsStatusBarPresentation presentSettingsStatusBar(const SettingsStatus& status);

} // namespace parlo::ui
