/*
 * Returns the fixed Japanese messages declared in the header, each built from a string literal.
 */
#include "integration/IntegrationTexts.h"

namespace parlo::IntegrationTexts {

QString screenReadingNeedsX11()
{
    return QStringLiteral("画面参照にはX11のデスクトップが必要です");
}

QString selectionNeedsAccessibility()
{
    return QStringLiteral("選択した英文を読むには「文字入力を許可」（アクセシビリティ）が必要です。"
                          "デスクトップの設定の「アクセシビリティ」で支援技術を有効にしてから、もう一度お試しください。");
}

QString mailScriptNotMade()
{
    return QStringLiteral("スクリプトを用意できませんでした");
}

} // namespace parlo::IntegrationTexts
