#include "ui/translation/TranslationWindowState.h"

#include "ui/shared/PageLink.h"

#include <cmath>

namespace parlo::ui {

namespace {

TranslationResultContent resultContent(const TranslationWindowSnapshot& snapshot)
{
    const bool hasResult = !snapshot.translationText.isEmpty() || snapshot.phase == VoicePhase::translating
        || snapshot.translationFailed;
    if (!hasResult)
        return TranslationResultContent::idleHint;
    return snapshot.translationFailedWithoutSource ? TranslationResultContent::pasteHint
                                                   : TranslationResultContent::translation;
}

QString hintText(TranslationResultContent content)
{
    switch (content) {
    case TranslationResultContent::translation:
        return {};
    case TranslationResultContent::pasteHint:
        return QStringLiteral("英文をコピーして「クリップボードの英文を翻訳」を押すか、"
                              "上の「翻訳する英文」の欄に貼り付けて「翻訳する」を押すと翻訳できます。");
    case TranslationResultContent::idleHint:
        return QStringLiteral("英文を選択して「日本語に翻訳して」と話すと、ここに訳文が表示されます。");
    }
    return {};
}

} // namespace

TranslationWindowState TranslationWindowState::of(const TranslationWindowSnapshot& snapshot)
{
    const bool translating = snapshot.phase == VoicePhase::translating;

    TranslationWindowState state;
    state.showsProgress = translating;
    state.status = snapshot.translationStatus;
    state.statusColor = snapshot.translationFailed ? PaletteColor::warning : PaletteColor::secondaryText;

    state.showsSource = !snapshot.translationSource.isEmpty();
    if (state.showsSource) {
        state.sourceLabel = snapshot.translationSourceLabel;
        state.sourceLink = webLinkURL(snapshot.translationPageURL);
        if (state.sourceLink)
            state.sourceLinkTitle = snapshot.translationPageTitle.isEmpty() ? QStringLiteral("ページを開く")
                                                                            : snapshot.translationPageTitle;
    }
    state.historyNotice = snapshot.translationHistoryNotice;

    state.result = resultContent(snapshot);
    state.resultHint = hintText(state.result);

    state.copyEnabled = !snapshot.translationText.isEmpty() && !translating;
    state.exportEnabled = state.copyEnabled;
    state.showsCancel = translating;
    state.cancelEnabled = translating && !snapshot.isCancelling;

    state.caption = snapshot.keepsTranslationHistory
        ? QStringLiteral("元の英文を書き換えません。翻訳は履歴に残ります（設定で切れます）。")
        : QStringLiteral("元の英文を書き換えません。翻訳表示を閉じると消えます。");
    state.showsHistoryList = snapshot.keepsTranslationHistory;
    return state;
}

int TranslationResultHeight::maximum(qreal viewHeight)
{
    return int(std::ceil(std::max(0.45 * viewHeight, 180.0)));
}

} // namespace parlo::ui
