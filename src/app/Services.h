#pragma once

#include "platform/LanguageModel.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/TextPolisher.h"
#include "translation/LocalTranslator.h"

#include <memory>

namespace parlo::app {

// The long-lived model objects of the application, built once at start-up over the
// system's platform layers and owned for the life of the process. Nothing here is
// reachable from elsewhere except through this object. Main thread only.
class Services {
public:
    // Over the system's language model and translation engine.
    Services();
    // Over the given language model (a fake in tests).
    explicit Services(std::shared_ptr<platform::LanguageModel> languageModel);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    TextPolisher& polisher() { return polisher_; }
    LocalTranslator& translator() { return translator_; }

private:
    std::shared_ptr<LanguageModelRequests> modelRequests_;
    TextPolisher polisher_;
    LocalTranslator translator_;
};

} // namespace parlo::app
