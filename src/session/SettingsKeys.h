#pragma once

#include <QString>

// The user-defaults keys of the model's settings. Other subsystems own theirs
// ("emailFormat", "comparisonTally", the quiet-input thresholds, the first-run guide).
namespace parlo::SettingsKeys {

inline const QString recognitionModel = QStringLiteral("recognitionModel");
inline const QString whisperBuild = QStringLiteral("whisperBuild");
inline const QString whisperUsesGPU = QStringLiteral("whisperUsesGPU");
inline const QString inputDeviceUID = QStringLiteral("inputDeviceUID");
inline const QString inputDeviceName = QStringLiteral("inputDeviceName");
// Followed by the microphone key: the remembered live gain of each microphone. The
// whole string is one opaque key of the flat store, so no device id reaches another key.
inline const QString inputBoostPrefix = QStringLiteral("inputBoost.");
inline const QString comparisonMode = QStringLiteral("comparisonMode");
inline const QString selectionTranslationEnabled = QStringLiteral("selectionTranslationEnabled");
inline const QString dictionary = QStringLiteral("dictionary");
inline const QString dictionaryPacks = QStringLiteral("dictionaryPacks");
inline const QString dictionaryPacksUnreadable = QStringLiteral("dictionaryPacksUnreadable");
// Where an unreadable settings file went (empty: it stayed in place), kept until the user
// has seen on the vocabulary screen that the vocabulary went with it.
inline const QString settingsFileSetAside = QStringLiteral("settingsFileSetAside");
inline const QString autoPaste = QStringLiteral("autoPaste");
inline const QString hudShowsText = QStringLiteral("hudShowsText");
inline const QString livePreview = QStringLiteral("livePreview");
inline const QString polishStyle = QStringLiteral("polishStyle");
inline const QString contextMode = QStringLiteral("contextMode");
inline const QString useFieldContext = QStringLiteral("useFieldContext"); // read once to migrate; never written
inline const QString customInstructions = QStringLiteral("customInstructions");
inline const QString cleanStyleUsesAI = QStringLiteral("cleanStyleUsesAI");
inline const QString boostsQuietInput = QStringLiteral("boostsQuietInput");
inline const QString recordingMode = QStringLiteral("recordingMode");
inline const QString shortcut = QStringLiteral("shortcut");
inline const QString shortcutCombo = QStringLiteral("shortcutCombo");
inline const QString keepsTranslationHistory = QStringLiteral("translationHistory");
inline const QString translateShortcut = QStringLiteral("translateShortcut");
inline const QString translateCombo = QStringLiteral("translateCombo");
inline const QString translationGlossary = QStringLiteral("translationGlossary");
inline const QString screenGlow = QStringLiteral("screenGlow");
inline const QString appearance = QStringLiteral("appearance");
inline const QString replyShortcut = QStringLiteral("replyShortcut");
inline const QString replyCombo = QStringLiteral("replyCombo");

} // namespace parlo::SettingsKeys
