/*
 * Finds the support page: it reads "supportURL" from the information object and keeps it only when
 * the update feed's address check accepts it.
 */
#include "updates/SupportPage.h"

#include "updates/AppBundle.h"
#include "updates/AppUpdateConfiguration.h"

namespace parlo {

std::optional<QUrl> supportPage(const core::JsonObject& info)
{
    const core::JsonValue* address = info.find(AppBundle::InfoKey::supportURL);
    // A missing key or a non-string value gives no page.
    if (!address || !address->isString())
        return std::nullopt;
    return AppUpdateConfiguration::validatedFeedURL(*address->stringIf());
}

} // namespace parlo
