#include "platform/translation/TranslationFrameworkFactory.h"

#include "platform/translation/UnavailableTranslationFramework.h"

namespace parlo::platform {

// Returns a new UnavailableTranslationFramework on each call, so every pair reports unsupported
// and no session can translate.
std::shared_ptr<TranslationFramework> makeTranslationFramework()
{
    return std::make_shared<UnavailableTranslationFramework>();
}

} // namespace parlo::platform
