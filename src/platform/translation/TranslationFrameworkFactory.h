#pragma once

#include "platform/translation/TranslationFramework.h"

#include <memory>

namespace parlo::platform {

// The system translation engine of this platform (on Linux: one that reports every
// pair unsupported).
std::shared_ptr<TranslationFramework> makeTranslationFramework();

} // namespace parlo::platform
