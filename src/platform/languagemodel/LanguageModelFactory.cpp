#include "platform/languagemodel/LanguageModelFactory.h"

#include "platform/languagemodel/LinuxLanguageModel.h"

namespace parlo::platform {

std::shared_ptr<LanguageModel> makeLanguageModel()
{
    return std::make_shared<LinuxLanguageModel>();
}

} // namespace parlo::platform
