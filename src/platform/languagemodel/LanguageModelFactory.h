#pragma once

#include "platform/languagemodel/LanguageModel.h"

#include <memory>

namespace parlo::platform {

// The system's on-device language model on this platform (on Linux: none, see
// LinuxLanguageModel).
std::shared_ptr<LanguageModel> makeLanguageModel();

} // namespace parlo::platform
