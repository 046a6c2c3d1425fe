/*
 * Derives everything the translation window shows outside its paste box from one
 * TranslationWindowSnapshot, without touching any widget. resultContent decides what the result
 * area holds, and hintText gives the text for that choice. TranslationWindowState::of combines
 * them with the badge, status, source, button, caption and history rules.
 * TranslationResultHeight::maximum turns the view's height into the result area's height limit.
 */
#include "ui/translation/TranslationWindowState.h"

#include "translation/TranslationStatusTexts.h"
#include "ui/shared/PageLink.h"
#include "ui/shared/ViewTexts.h"

#include <cmath>

namespace parlo::ui {

namespace {

TranslationResultContent resultContent(const TranslationWindowSnapshot& snapshot)
{
    // Any translation text, a running translation or a failure counts as a result. For example, an
    // idle phase with no text and no failure gives idleHint, or unavailable when this computer
    // cannot translate.
    const bool hasResult = !snapshot.translationText.isEmpty() || snapshot.phase == VoicePhase::translating
        || snapshot.translationFailed;
    // Where nothing can be translated, the hints that promise a translation give way
    // to the reason.
    if (!hasResult)
        return snapshot.translationUnavailable ? TranslationResultContent::unavailable
                                               : TranslationResultContent::idleHint;
    // Any result other than a failure without a source shows the translation area, even with empty
    // text while translating.
    if (!snapshot.translationFailedWithoutSource)
        return TranslationResultContent::translation;
    return snapshot.translationUnavailable ? TranslationResultContent::unavailable
                                           : TranslationResultContent::pasteHint;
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
    case TranslationResultContent::unavailable:
        // The unavailable hint reuses the model status text for an unsupported computer.
        return TranslationStatusTexts::modelStatus(TranslationAvailability::unsupported);
    }
    // Reached only for a value outside the enum's listed cases.
    return {};
}

} // namespace

TranslationWindowState TranslationWindowState::of(const TranslationWindowSnapshot& snapshot)
{
    const bool translating = snapshot.phase == VoicePhase::translating;

    TranslationWindowState state;
    state.badge = snapshot.translationUnavailable ? translationUnavailableBadge : ViewTexts::translationBadge;
    state.badgeColor = snapshot.translationUnavailable ? PaletteColor::warning : PaletteColor::secondaryText;
    state.showsProgress = translating;
    state.status = snapshot.translationStatus;
    state.statusColor = snapshot.translationFailed ? PaletteColor::warning : PaletteColor::secondaryText;

    // The label and link are filled in only when there is a source; otherwise they keep their
    // empty defaults.
    state.showsSource = !snapshot.translationSource.isEmpty();
    if (state.showsSource) {
        state.sourceLabel = snapshot.translationSourceLabel;
        // webLinkURL yields nothing unless the address is http(s) with a host, and then no link
        // title is set.
        state.sourceLink = webLinkURL(snapshot.translationPageURL);
        if (state.sourceLink)
            state.sourceLinkTitle = snapshot.translationPageTitle.isEmpty() ? QStringLiteral("ページを開く")
                                                                            : snapshot.translationPageTitle;
    }
    state.historyNotice = snapshot.translationHistoryNotice;

    state.result = resultContent(snapshot);
    state.resultHint = hintText(state.result);
    // The resting status tells how to start a translation, which cannot start here.
    if (state.result == TranslationResultContent::unavailable && !snapshot.translationFailed)
        state.status.clear();

    // Copy and export need text and an idle translator. Text that exists while a translation is
    // still running does not enable them.
    state.copyEnabled = !snapshot.translationText.isEmpty() && !translating;
    state.exportEnabled = state.copyEnabled;
    state.showsCancel = translating;
    state.cancelEnabled = translating && !snapshot.isCancelling;

    // Where nothing can be translated, what a next translation would do is no promise to
    // make: the caption and the glossary tip go, and the history shows only records kept
    // from before.
    const bool canTranslate = !snapshot.translationUnavailable;
    if (canTranslate)
        state.caption = snapshot.keepsTranslationHistory
            ? QStringLiteral("元の英文を書き換えません。翻訳は履歴に残ります（設定で切れます）。")
            : QStringLiteral("元の英文を書き換えません。翻訳表示を閉じると消えます。");
    state.showsGlossaryTip = canTranslate;
    // With history kept, an unavailable computer shows the list only if records exist. For
    // example, keepsTranslationHistory true, translationUnavailable true and hasTranslationHistory
    // false hides the list.
    state.showsHistoryList = snapshot.keepsTranslationHistory && (canTranslate || snapshot.hasTranslationHistory);
    return state;
}

int TranslationResultHeight::maximum(qreal viewHeight)
{
    // The value is rounded up: a height of 401 gives 180.45, which becomes 181.
    return int(std::ceil(std::max(0.45 * viewHeight, 180.0)));
}

} // namespace parlo::ui
