/*
 * Turns the settings frame's state into plain values with no widgets: each group's title and
 * whether it starts open or is disabled whole while busy, the header's version text, and what the
 * status bar shows for a session phase, which SettingsStatusBar copies onto its widgets.
 */
#include "ui/settings/SettingsPresentation.h"

using namespace Qt::StringLiterals;

namespace parlo::ui {

QString title(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::voiceInput:
        return u"音声入力"_s;
    case SettingsGroup::writing:
        return u"文章・画面の参照"_s;
    case SettingsGroup::dictionary:
        return u"単語辞書"_s;
    case SettingsGroup::translation:
        return u"翻訳"_s;
    case SettingsGroup::app:
        return u"アプリ・権限"_s;
    }
    // Reached only for a value outside the five enumerators, which gets an empty title.
    return {};
}

bool startsOpen(SettingsGroup group)
{
    return group == SettingsGroup::voiceInput;
}

bool disabledWhileBusy(SettingsGroup group)
{
    return group == SettingsGroup::writing || group == SettingsGroup::dictionary;
}

QString settingsVersionText(const std::optional<QString>& shortVersion)
{
    return shortVersion ? u"v"_s + *shortVersion : u"開発版"_s;
}

QString elapsedText(int seconds)
{
    // A negative count shows as 0:00; 754 seconds gives 12 and 34, shown as 12:34.
    const int clamped = qMax(0, seconds);
    return QString::asprintf("%d:%02d", clamped / 60, clamped % 60);
}

SettingsStatusBarPresentation presentSettingsStatusBar(const SettingsStatus& status)
{
    SettingsStatusBarPresentation shown;
    shown.mark = phaseMark(status.phase);
    const bool recording = status.phase == VoicePhase::recording;
    if (recording)
        shown.elapsed = elapsedText(status.elapsed);
    shown.showsCancel = status.phase != VoicePhase::idle;
    shown.cancelTitle = recording ? u"破棄"_s : u"中止"_s;
    // While inserting or already cancelling the button stays visible but disabled; when idle it is
    // hidden, and this is false anyway.
    shown.cancelEnabled = shown.showsCancel && status.phase != VoicePhase::inserting && !status.isCancelling;
    return shown;
}

} // namespace parlo::ui
