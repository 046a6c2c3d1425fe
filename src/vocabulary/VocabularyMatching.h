#pragma once

#include "vocabulary/Vocabulary.h"

#include <optional>

// Rewriting recognised text with the vocabulary: every reading becomes its term.
namespace parlo {

// The ICU pattern for one reading: the reading taken literally (every metacharacter
// escaped, so imported readings can never change what the pattern does), guarded so
// that a Latin reading matches only as a whole word and a katakana reading never
// inside a longer katakana run; one capture group.
QString readingPattern(const QString& reading);

// Replaces every reading in `text` by its term. All readings are searched as one
// case-insensitive alternation, longest reading first (ties: earlier entry, earlier
// reading), left to right without overlap; terms are inserted literally and never
// matched again. The compiled alternation is cached per vocabulary, so repeated calls
// with the same entries only search. When the readings cannot be compiled the text
// comes back unchanged and `vocabularyMatchingIssue` says so.
QString applyVocabulary(const QString& text, const QList<Vocabulary::Entry>& entries);
QString applyVocabulary(const QString& text, const Vocabulary& vocabulary);

// A message for the user when the readings of `entries` cannot be searched (their
// joined pattern does not compile), so replacement is off; nothing when it works.
std::optional<QString> vocabularyMatchingIssue(const QList<Vocabulary::Entry>& entries);

} // namespace parlo
