/*
 * Decides what a press of the prepare button means. A press while preparing does nothing, the
 * first press configures, and later presses invalidate; finish() allows the next press.
 */
#include "ui/settings/TranslationModelPreparation.h"

namespace parlo::ui {

TranslationModelPreparation::Step TranslationModelPreparation::press()
{
    if (preparing_)
        return Step::none;
    preparing_ = true;
    if (!configured_) {
        configured_ = true;
        return Step::configure;
    }
    return Step::invalidate;
}

QString TranslationModelPreparation::buttonTitle() const
{
    return preparing_ ? QStringLiteral("翻訳モデルを準備中…") : QStringLiteral("翻訳モデルを準備");
}

} // namespace parlo::ui
