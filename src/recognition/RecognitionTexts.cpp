/*
 * Returns the recognisers' fixed Japanese texts. Some of them are joined with a Whisper build name
 * and its download size given by the caller.
 */
#include "recognition/RecognitionTexts.h"

namespace parlo::RecognitionTexts {

QString alreadyRunning()
{
    return QStringLiteral("音声認識はすでに動作中です。");
}

QString recognisingWith(const QString& name)
{
    // The name is joined directly to the particle, with no space.
    return name + QStringLiteral("で認識しています…");
}

QString fastSummary()
{
    return QStringLiteral("システムの音声認識・話している途中から表示");
}

QString whisperSummary(const QString& buildName, const QString& size)
{
    // The size comes last, after "初回", for example "…初回3.1GB".
    return buildName + QStringLiteral("・このコンピューターで処理・初回") + size;
}

QString fastExplanation()
{
    return QStringLiteral("速さ重視＝システム標準の日本語認識。話している途中から文字を表示します。");
}

QString whisperExplanation(const QString& buildName, const QString& size)
{
    // A name ending in a full-width bracket needs no space before the particle.
    const QString gap = buildName.endsWith(QStringLiteral("）")) ? QString() : QStringLiteral(" ");
    return QStringLiteral("精度重視＝") + buildName + gap
        + QStringLiteral("をこのコンピューター内で動かします。録音後に文字を表示します。初回に約") + size
        + QStringLiteral("を取得し、読み込みにも時間がかかります。");
}

QString systemRecogniserMissing()
{
    return QStringLiteral("このコンピューターにはシステムの音声認識がありません。");
}

QString japaneseUnavailable()
{
    return QStringLiteral("Linuxには日本語のシステム音声認識がありません。「精度重視（Whisper）」をお使いください。");
}

QString modelUnsupported()
{
    return QStringLiteral("日本語の音声認識モデルがこのコンピューターに対応していません。");
}

QString downloadingModel()
{
    return QStringLiteral("日本語モデルをダウンロードしています。音声の認識はこのコンピューター内で行います…");
}

} // namespace parlo::RecognitionTexts
