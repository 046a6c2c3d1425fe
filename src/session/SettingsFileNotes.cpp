/*
 * Turns the outcomes of reading and saving the settings file into notes for the user. The recovery
 * passed at construction becomes a fixed start note. Each save outcome passed to saved replaces
 * the remembered last failure and adds to a set of failure kinds already announced. text joins the
 * start note with the current failure's message. saved returns a message only for a kind not yet
 * announced since the last successful save.
 */
#include "session/SettingsFileNotes.h"

using namespace Qt::StringLiterals;

namespace parlo {

SettingsFileNotes::SettingsFileNotes(const std::optional<platform::SettingsRecovery>& recovery)
    : startNote_(recovery ? recoveryMessage(*recovery) : QString())
{
}

std::optional<QString> SettingsFileNotes::saved(const std::optional<platform::SettingsSaveFailure>& failure)
{
    // The latest outcome is kept before the checks, so text also reflects a success or a repeated
    // failure.
    failure_ = failure;
    if (!failure) {
        // A successful save forgets the announced kinds, so the same failure after a later success
        // is announced again.
        noted_.clear();
        return std::nullopt;
    }
    // insert reports false for a kind already in the set, so a second tooLarge in a row returns
    // nothing.
    if (!noted_.insert(failure->kind).second)
        return std::nullopt;
    return saveFailureMessage(*failure);
}

QString SettingsFileNotes::text() const
{
    QStringList notes;
    if (!startNote_.isEmpty())
        notes.append(startNote_);
    if (failure_)
        notes.append(saveFailureMessage(*failure_));
    return notes.join(u'\n');
}

QString SettingsFileNotes::recoveryMessage(const platform::SettingsRecovery& recovery)
{
    const QString reset =
        u"設定ファイルを読み込めなかったため、設定と単語辞書（登録した単語とパック）を初期状態に戻しました。"_s;
    // An empty movedTo means the file could not be moved and still sits in its place.
    if (recovery.movedTo.isEmpty())
        return reset + u"元のファイルは移動できなかったため、上書きせずにそのまま残しています。"_s;
    return reset + u"元のファイルは「"_s + recovery.movedTo + u"」に残しています。"_s;
}

QString SettingsFileNotes::vocabularyResetMessage(const platform::SettingsRecovery& recovery)
{
    const QString reset =
        u"設定ファイルを読み込めなかったため、単語辞書も初期状態に戻りました。それまでの単語とパックは"_s;
    if (recovery.movedTo.isEmpty())
        return reset + u"、元の設定ファイルに残っています。"_s;
    return reset + u"、元のファイル「"_s + recovery.movedTo + u"」に残っています。"_s;
}

QString SettingsFileNotes::saveFailureMessage(const platform::SettingsSaveFailure& failure)
{
    using Kind = platform::SettingsSaveFailure::Kind;
    const QString untilQuit = u"変更はParloを終了するまで有効です。"_s;
    switch (failure.kind) {
    case Kind::heldBack:
        return u"読み込めなかった設定ファイルを上書きしないため、設定を保存していません。"_s + untilQuit;
    case Kind::tooLarge:
        return u"設定の内容が 16 MiB を超えるため保存できませんでした。"_s + untilQuit;
    case Kind::notWritten:
        break;
    }
    // notWritten leaves the switch and gets the generic message carrying the store's reason text.
    return u"設定を保存できませんでした（"_s + failure.reason + u"）。"_s + untilQuit;
}

} // namespace parlo
