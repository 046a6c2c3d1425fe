#pragma once

#include <QString>

// The vocabulary's messages that the editor, the registration, the line format and the
// exchange files share, in one place for wording passes.
namespace parlo::VocabularyTexts {

// "<n>行目：…" for a line that cannot become an entry.
QString lineIssue(qsizetype lineNumber);
// More entries than Vocabulary::maximumEntries.
QString limitReached();
// An entry with more than Vocabulary::maximumReadings readings.
QString tooManyReadings();
// A change refused because the text would pass Vocabulary::maximumTextBytes.
QString textLimitReached();
// The same for an import or a pack.
QString additionsOverTextLimit();

// A spelling that would start with "#" (a comment line in the vocabulary text).
QString commentLine();
// An entry without a spelling.
QString spellingMissing();
// A spelling or a reading longer than 100 characters.
QString entryTooLong();
// `reading` is already a reading of the entry `otherTerm`.
QString readingTaken(const QString& reading, const QString& otherTerm);
// A JSON file that is not the vocabulary exchange format.
QString unreadableJson();

} // namespace parlo::VocabularyTexts
