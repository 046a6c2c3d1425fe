#pragma once

#include <QString>
#include <QStringList>

namespace parlo {

// What polishing may consult. Empty texts and lists mean that nothing is known.
struct PolishContext {
    QString appName; // the application the text goes to
    QString surroundingText; // text around the insertion point there
    QStringList dictionaryTerms; // vocabulary spellings that must survive polishing
    QString customInstructions; // the user's own wishes for the writing style
    QString screenText; // text read from the frontmost window
    QStringList uncertainWords; // words the recogniser was unsure of

    bool operator==(const PolishContext&) const = default;
};

} // namespace parlo
