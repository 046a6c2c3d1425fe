/*
 * Picks the status-line text shown for each availability state of the on-device language model,
 * one fixed string per state.
 */
#include "polishing/PolishingTexts.h"

namespace parlo::PolishingTexts {

QString availability(platform::LanguageModelStatus::Availability availability)
{
    using Availability = platform::LanguageModelStatus::Availability;
    switch (availability) {
    case Availability::available:
        return QStringLiteral("端末内AIを利用できます（AI処理のAPI料金なし）");
    case Availability::deviceNotEligible:
        return QStringLiteral("このコンピューターでは端末内AIを利用できません。簡易整形を使います");
    case Availability::appleIntelligenceNotEnabled:
        return QStringLiteral("AI整文にはシステム設定で端末内AIを有効にする必要があります");
    case Availability::modelNotReady:
        return QStringLiteral("端末内AIのモデル準備中です。準備が整うまでは簡易整形を使います");
    case Availability::unavailable:
        // The unavailable state falls through to the generic message after the switch, and so does
        // any value outside the listed cases.
        break;
    }
    return QStringLiteral("端末内AIを利用できません。簡易整形を使います");
}

} // namespace parlo::PolishingTexts
