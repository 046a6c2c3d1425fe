#include "audio/MicrophoneSessionError.h"

namespace parlo {

QString localizedDescription(const MicrophoneSessionError& error)
{
    switch (error.kind) {
    case MicrophoneSessionError::Kind::unit:
        return QStringLiteral("選択したマイクを開けませんでした（") + error.step + QStringLiteral("、Core Audio エラー ")
            + QString::number(error.status) + QStringLiteral("）。マイクの選択を「Macの既定」に戻してお試しください。");
    case MicrophoneSessionError::Kind::unresponsive:
        return QStringLiteral("マイクの準備が応答しません（") + error.step
            + QStringLiteral("）。Mac の音声サービスが固まっている可能性があります。マイクを抜き差しするか、別のマイクを選ぶか、Mac "
                             "を再起動してください。");
    case MicrophoneSessionError::Kind::noDevice:
        return QStringLiteral("利用できるマイクがありません。システム設定のサウンド入力を確認してください。");
    case MicrophoneSessionError::Kind::inputFormatChanged:
        return QStringLiteral("録音を始める直前に Mac の既定マイクが切り替わりました。もう一度お試しください。");
    }
    return {};
}

} // namespace parlo
