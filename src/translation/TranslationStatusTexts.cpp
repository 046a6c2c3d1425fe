/*
 * Builds the fixed Japanese texts of the translation status line and of the model status. Each
 * function only assembles and returns a new QString and keeps no state, so they can be called in
 * any order. Only hint, translated and progress depend on their arguments.
 */
#include "translation/TranslationStatusTexts.h"

using namespace Qt::StringLiterals;

namespace parlo::TranslationStatusTexts {

QString hint(const std::optional<QString>& translateShortcutLabel)
{
    // An empty optional means the shortcut is off, so the hint offers only the spoken request.
    if (!translateShortcutLabel)
        return QStringLiteral("英文を選択して「日本語に翻訳して」と話してください。");
    return u"英文を選択して "_s + *translateShortcutLabel + u" を押すか、「日本語に翻訳して」と話してください。"_s;
}

QString translated(const QStringList& appliedTerms)
{
    if (appliedTerms.isEmpty())
        return QStringLiteral("翻訳できました。元の英文はそのままです。");
    // Example: five terms A, B, C, D and E give the count 5 but list only "A・B・C", because mid(0,
    // 3) keeps the first three.
    return QStringLiteral("翻訳できました。用語 ") + QString::number(appliedTerms.size()) + QStringLiteral(" 件（")
        + appliedTerms.mid(0, 3).join(QStringLiteral("・")) + QStringLiteral("）を反映しました。");
}

QString translatedWithoutGlossary()
{
    return QStringLiteral("翻訳できました。ただし用語集を当てはめると英文が長くなりすぎるため、今回は用語集を使っていません。");
}

QString cancelled()
{
    return QStringLiteral("翻訳を中止しました。");
}

QString translating()
{
    return QStringLiteral("このコンピューターで翻訳しています…");
}

QString progress(int chunkInProgress, int chunkCount)
{
    // A chunk count of 0 or 1 falls back to the plain text with no counter.
    if (chunkCount < 2)
        return translating();
    return translating() + u"（"_s + QString::number(chunkInProgress) + u"/"_s + QString::number(chunkCount) + u"）"_s;
}

QString initialModelStatus()
{
    return QStringLiteral("翻訳はこのコンピューター内で行います。");
}

QString modelStatus(TranslationAvailability availability)
{
    switch (availability) {
    case TranslationAvailability::installed:
        return QStringLiteral("英語 → 日本語：準備済み（このコンピューター内で翻訳）");
    case TranslationAvailability::needsDownload:
        return QStringLiteral("英語・日本語の翻訳モデルが必要です。");
    case TranslationAvailability::unsupported:
        // unsupported leaves the switch for the shared return below. Any value outside the three
        // enumerators also ends there.
        break;
    }
    return QStringLiteral("このコンピューターでは英語 → 日本語の翻訳を利用できません。");
}

QString unsupportedLanguages()
{
    return QStringLiteral("このコンピューターでは英語から日本語への翻訳を利用できません。");
}

QString preparationFailed()
{
    return QStringLiteral("翻訳モデルの準備が完了しませんでした。もう一度お試しください。");
}

} // namespace parlo::TranslationStatusTexts
