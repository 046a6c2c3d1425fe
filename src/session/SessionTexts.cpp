/*
 * Builds the session's status lines and notes as Japanese text, splicing in the microphone names,
 * memory size, GPU choice or pasted label that callers pass. Two file-local constants are shared:
 * the wording for the system default microphone and the fast recogniser's short label. Every
 * message that names either one uses the same words. Each function returns a fresh string and
 * keeps no state.
 */
#include "session/SessionTexts.h"

#include "recognition/SpeechRecognitionModel.h"

using namespace Qt::StringLiterals;

namespace parlo::SessionTexts {

namespace {

const QString defaultMicrophone = QStringLiteral("システムの既定マイク");
// Computed once during static initialisation from shortLabel for the apple model, so every message
// naming the fast recogniser follows that label.
const QString fastRecogniser = shortLabel(SpeechRecognitionModel::apple);

} // namespace

QString polishing()
{
    return QStringLiteral("このコンピューターで文章を整えています…");
}

QString readingWindow()
{
    return QStringLiteral("前面ウインドウの文字を、このコンピューターで読み取っています…");
}

QString recordedWithDefaultMissing(const QString& chosenName)
{
    // chosenName goes between the bracket quotes exactly as given; an empty name leaves the
    // brackets empty.
    return u"選択したマイク「"_s + chosenName + u"」が見つからなかったため、"_s + defaultMicrophone + u"で録音しました。"_s;
}

QString recordedWithDefaultUnopened(const QString& chosenName)
{
    return u"選択したマイク「"_s + chosenName + u"」を開けなかったため、"_s + defaultMicrophone + u"で録音しました。"_s;
}

QString missingUsesDefault(const QString& chosenName)
{
    return u"選択したマイク「"_s + chosenName + u"」が見つからないため、"_s + defaultMicrophone + u"を使います。"_s;
}

QString defaultUntilConnected(const QString& defaultName)
{
    // defaultName, the device's own name, follows the shared default-microphone wording inside
    // full-width parentheses.
    return u"接続されるまで"_s + defaultMicrophone + u"（"_s + defaultName + u"）で録音します。"_s;
}

QString recordsWithDefault(const QString& defaultName)
{
    return defaultMicrophone + u"（"_s + defaultName + u"）で録音します。"_s;
}

QString recordsWithChosen(const QString& chosenName)
{
    return u"「"_s + chosenName + u"」で録音します。"_s + defaultMicrophone + u"が変わっても、このマイクを使います。"_s;
}

QString preparationStopped()
{
    return QStringLiteral("モデルの準備を中止しました。");
}

QString switchedToFastRecogniser(qint64 gigabytes)
{
    // gigabytes is printed as a plain integer; the caller rounds the memory size, so 7.6 GiB shows
    // as 8.
    return u"このコンピューターのメモリ（"_s + QString::number(gigabytes)
        + u"GB）では「精度重視（Whisper）」を使えないため、「速さ重視（システム）」に切り替えました。"_s;
}

QString switchedToWhisper()
{
    return QStringLiteral(
        "このコンピューターにはシステムの音声認識がないため、「精度重視（Whisper）」に切り替えました。");
}

QString switchedToCompactBuild(qint64 gigabytes)
{
    return u"このコンピューターのメモリ（"_s + QString::number(gigabytes)
        + u"GB）では通常版を使えないため、Whisperを省メモリ版に切り替えました。"_s;
}

QString checkingGPU()
{
    return QStringLiteral("GPUを使えるか確認しています…");
}

QString reloadingWhisper(bool onGPU)
{
    // onGPU only picks the processor label; the rest of the sentence is the same for both.
    return u"Whisperを"_s + (onGPU ? u"GPU"_s : u"CPU"_s) + u"で読み込み直しています…（30秒ほどかかります）"_s;
}

QString fastTextKeptInComparison()
{
    return fastRecogniser + u"の結果は比較欄に残しています。"_s;
}

QString fastTextKeptInTranscript()
{
    return fastRecogniser + u"の認識結果を「入力する文章」に残しました（貼り付けはしていません）。"_s;
}

QString comparisonFailed()
{
    return u"比較できませんでした（貼り付け用と"_s + fastRecogniser + u"の認識が失敗）。"_s;
}

QString fastTextPartial(const QString& pastedLabel)
{
    // The fast recogniser's label appears twice, and pastedLabel inside the closing parenthesis
    // names the recogniser whose text was pasted.
    return fastRecogniser + u"の文章の確定が間に合わず、"_s + fastRecogniser + u"の結果は途中までです（貼り付けは "_s
        + pastedLabel + u"）。"_s;
}

} // namespace parlo::SessionTexts
