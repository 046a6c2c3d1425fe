#include "app/Services.h"

#include "platform/LanguageModelFactory.h"

namespace parlo::app {

Services::Services()
    : Services(platform::makeLanguageModel())
{
}

Services::Services(std::shared_ptr<platform::LanguageModel> languageModel)
    : modelRequests_(std::make_shared<LanguageModelRequests>(std::move(languageModel)))
    , polisher_(modelRequests_)
{
}

} // namespace parlo::app
