/*
 * Each call returns a new UnavailableTranslationFramework as the shared TranslationFramework that
 * callers use.
 */
#include "platform/TranslationFrameworkFactory.h"

#include "platform/UnavailableTranslationFramework.h"

namespace parlo::platform {

std::shared_ptr<TranslationFramework> makeTranslationFramework()
{
    return std::make_shared<UnavailableTranslationFramework>();
}

} // namespace parlo::platform
