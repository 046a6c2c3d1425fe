#include "ui/settings/SettingsPresentation.h"

namespace parlo::ui {

QString title(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::voiceInput:
        return u"音声入力"_qs;
    case SettingsGroup::writing:
        return u"文章・画面の参照"_qs;
    case SettingsGroup::dictionary:
        return u"単語辞書"_qs;
    case SettingsGroup::translation:
        return u"翻訳"_qs;
    case SettingsGroup::app:
        return u"アプリ・権限"_qs;
    }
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
    return shortVersion ? u"v"_qs + *shortVersion : u"開発版"_qs;
}

QString elapsedText(int seconds)
{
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
    shown.cancelTitle = recording ? u"破棄"_qs : u"中止"_qs;
    shown.cancelEnabled = shown.showsCancel && status.phase != VoicePhase::inserting && !status.isCancelling;
    return shown;
}

} // namespace parlo::ui
