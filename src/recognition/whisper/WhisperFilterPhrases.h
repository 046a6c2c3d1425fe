#pragma once

#include <QString>

#include <vector>

// The constant word lists of the segment filter.
namespace parlo::WhisperFilterPhrases {

// Phrases the model writes over silence, including the closing words.
const std::vector<QString>& hallucinationPhrases();
const std::vector<QString>& closingWords();
const std::vector<QString>& subtitleCredits();
const std::vector<QString>& backchannelWords();
// Characters a lone filler consists of.
const std::vector<char32_t>& fillerCharacters();
// Closing phrases with a variable middle, in search order.
const std::vector<QString>& closingPatterns();

} // namespace parlo::WhisperFilterPhrases
