/*
 * Returns the fixed user-facing texts for microphone and conversion failures. Only `deviceFailed`
 * and `unresponsive` insert values into their text.
 */
#include "audio/AudioTexts.h"

namespace parlo::AudioTexts {

QString conversionUnsupported()
{
    return QStringLiteral("マイクの音声形式を変換できません。");
}

QString conversionOutOfMemory()
{
    return QStringLiteral("音声変換用のメモリを確保できません。");
}

QString conversionFailed()
{
    return QStringLiteral("マイク音声の変換に失敗しました。");
}

QString conversionEndFailed()
{
    return QStringLiteral("音声変換の終了に失敗しました。");
}

QString deviceFailed(const QString& step, qint32 status)
{
    // `step` and the decimal `status` go inside the parentheses, in that order.
    return QStringLiteral("選択したマイクを開けませんでした（") + step + QStringLiteral("、オーディオエラー ")
        + QString::number(status) + QStringLiteral("）。マイクの選択を「システムの既定」に戻してお試しください。");
}

QString unresponsive(const QString& what)
{
    // `what` is inserted verbatim inside the parentheses.
    return QStringLiteral("マイクの準備が応答しません（") + what
        + QStringLiteral("）。音声サービス（PulseAudio/PipeWire）が固まっている可能性があります。"
                         "マイクを抜き差しするか、別のマイクを選ぶか、コンピューターを再起動してください。");
}

QString noDevice()
{
    return QStringLiteral("利用できるマイクがありません。デスクトップのサウンド設定（PulseAudio/PipeWire）で入力を確認してください。");
}

QString defaultChanged()
{
    return QStringLiteral("録音を始める直前にシステムの既定マイクが切り替わりました。もう一度お試しください。");
}

} // namespace parlo::AudioTexts
