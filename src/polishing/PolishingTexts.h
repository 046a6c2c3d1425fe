#pragma once

#include "platform/languagemodel/LanguageModel.h"

#include <QString>

// The polisher's texts about the on-device language model, in one place for wording
// passes.
namespace parlo::PolishingTexts {

// What the settings and notes say about the model's availability.
QString availability(platform::LanguageModelStatus::Availability availability);

} // namespace parlo::PolishingTexts
