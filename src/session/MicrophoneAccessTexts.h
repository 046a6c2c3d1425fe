#pragma once

#include <QString>

// The endings of the status line that speak about microphone access still to be given.
// The capability refresh and the end of the first-run guide rewrite them, so they are
// matched exactly.
namespace parlo::MicrophoneAccessTexts {

// The first-run guide is still to ask.
inline const QString leftToGuide =
    QStringLiteral("音声入力の準備ができました。初回の案内の「マイクを許可」で、マイクを許可してください。");
// The guide closed without an answer: the preparation asks.
inline const QString leftToPreparation =
    QStringLiteral("音声入力の準備ができました。マイクを使うには「音声入力を準備」を押して、マイクを許可してください。");

} // namespace parlo::MicrophoneAccessTexts
