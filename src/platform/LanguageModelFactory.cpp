/*
 * Creates the Linux language model behind a shared pointer, so several owners may hold it.
 */
#include "platform/LanguageModelFactory.h"

#include "platform/LinuxLanguageModel.h"

namespace parlo::platform {

std::shared_ptr<LanguageModel> makeLanguageModel()
{
    return std::make_shared<LinuxLanguageModel>();
}

} // namespace parlo::platform
