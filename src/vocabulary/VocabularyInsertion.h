#pragma once

#include "vocabulary/Vocabulary.h"

#include <optional>

// Growing the vocabulary from the dictation flow: one reading and term at a time.
namespace parlo {

struct VocabularyInsertion {
    enum class Kind {
        Added,             // a new line was appended
        Merged,            // the reading was added to the line that has the term
        AlreadyRegistered, // nothing to do
        LimitReached,      // a new line would exceed the entry limit
        Failed,            // refused; `message` says why
    };

    Kind kind = Kind::Failed;
    QString message; // only for Failed

    static VocabularyInsertion failed(QString message) { return {Kind::Failed, std::move(message)}; }
    bool operator==(const VocabularyInsertion&) const = default;
};

struct VocabularyInsertionResult {
    QString text; // the new vocabulary text; unchanged unless Added or Merged
    VocabularyInsertion outcome;
};

// The term of another entry that already has `reading` (compared ignoring case), or
// nothing. Entries whose term is `term` are skipped.
std::optional<QString> conflictingVocabularyTerm(const QString& reading, const QString& term,
                                                 const QString& vocabularyText);

// Adds `reading` → `term` to the vocabulary text: merged into the first line in effect
// that has the term, otherwise appended as a new line. Every other line is left as it
// stands (line ends included), except that appending trims blank space around the
// whole text first.
VocabularyInsertionResult insertVocabularyEntry(const QString& reading, const QString& term,
                                                const QString& vocabularyText);

} // namespace parlo
