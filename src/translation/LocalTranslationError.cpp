/*
 * Gives each translation error the Japanese message the user sees; the unsupported-languages case
 * returns the text from TranslationStatusTexts.
 */
#include "translation/LocalTranslationError.h"

#include "translation/TranslationStatusTexts.h"

namespace parlo {

QString localizedDescription(LocalTranslationError error)
{
    switch (error) {
    case LocalTranslationError::emptySelection:
        return QStringLiteral("翻訳する英文をドラッグして選択してください。");
    case LocalTranslationError::selectionTooLong:
        // The 60,000 in this message matches LocalTranslator::maximumSourceCharacters, so the two
        // must change together.
        return QStringLiteral("一度に翻訳できる英文は60,000文字までです。短く選択し直してください。");
    case LocalTranslationError::needsDownload:
        return QStringLiteral("英語・日本語の翻訳モデルが必要です。Parloの設定から「翻訳モデルを準備」を押してください。");
    case LocalTranslationError::unsupportedLanguages:
        return TranslationStatusTexts::unsupportedLanguages();
    case LocalTranslationError::busy:
        return QStringLiteral("翻訳中です。完了するまでお待ちください。");
    case LocalTranslationError::timedOut:
        return QStringLiteral("翻訳に時間がかかったため中止しました。短く選択してもう一度お試しください。");
    case LocalTranslationError::emptyResult:
        return QStringLiteral("翻訳結果を取得できませんでした。選択した英文を確認してください。");
    case LocalTranslationError::resultTooLong:
        return QStringLiteral("翻訳結果が長すぎるため表示を中止しました。短く選択してお試しください。");
    case LocalTranslationError::failed:
        return QStringLiteral("端末内の翻訳に失敗しました。もう一度お試しください。");
    }
    // Only a value outside the enum's cases reaches here, and it gets an empty message.
    return {};
}

} // namespace parlo
