/*
 * Turns registration outcomes and plain model values into the status line's texts. The success
 * check recognises the Fn instruction by a fixed fragment of it, so the instruction and its mark
 * must change together, or the confirmation stops appearing.
 */
#include "app/ShortcutStatus.h"

namespace parlo::app::ShortcutStatus {
namespace {

const QString functionInstruction
    = QStringLiteral("Fn / 地球儀を使うには「文字入力を許可」でParloを許可し、「状態を更新」を押してください。");
// The piece of the instruction that shows it is still on the status line.
const QString functionInstructionMark = QStringLiteral("を許可し、「状態を更新」");

} // namespace

QString recordingKeyFailure(const RecordingKey& key, const HotKeyRegistration& outcome)
{
    // The desktop's own problem text, when present, takes precedence over every built-in message.
    if (!outcome.problem.isEmpty())
        return outcome.problem;
    if (key.shortcut == HotKeyShortcut::function && !key.accessibility)
        return functionInstruction;
    if (key.shortcut == HotKeyShortcut::custom && !key.hasCombination)
        return QStringLiteral("録音キーが未設定です。設定の「ショートカット」でキーを押して決めてください。");
    return key.label + QStringLiteral(" を登録できません。設定で別のキーを選んでください。");
}

std::optional<QString> recordingKeySuccess(bool wasReady, VoicePhase phase, const QString& currentStatus, const QString& label)
{
    // Example: wasReady false, phase idle and the status equal to functionInstruction gives the
    // confirmation; any status without the mark leaves the line untouched.
    if (wasReady || phase != VoicePhase::idle || !currentStatus.contains(functionInstructionMark))
        return std::nullopt;
    return QStringLiteral("文字入力を許可しました。入力欄で ") + label + QStringLiteral(" を使えます。");
}

std::optional<QString> replacedKeyNotice(const QString& previousNotice, VoicePhase phase, const QString& currentStatus,
                                         const QString& idleStatus)
{
    // Only an exact match with the earlier notice counts, so any status set since then stays.
    if (previousNotice.isEmpty() || phase != VoicePhase::idle || currentStatus != previousNotice)
        return std::nullopt;
    return idleStatus;
}

QString functionKeyFallback(const QString& label)
{
    return QStringLiteral("録音キーの Fn / 地球儀 はこのデスクトップでは使えないため、") + label
        + QStringLiteral(" に切り替えました。");
}

QString translateKeyFailure(TranslateShortcut shortcut, bool hasCombination, const QString& label,
                            const HotKeyRegistration& outcome)
{
    if (!outcome.problem.isEmpty())
        return outcome.problem;
    if (shortcut == TranslateShortcut::custom && !hasCombination)
        return QStringLiteral("翻訳キーが未設定です。設定の「翻訳」でキーを押して決めてください。");
    return label + QStringLiteral(" を登録できません。設定の「翻訳」で別のキーを選んでください。");
}

QString statusToolTip(const QString& label)
{
    return QStringLiteral("Parlo — ") + label;
}

} // namespace parlo::app::ShortcutStatus
