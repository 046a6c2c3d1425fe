#pragma once

#include "correction/TextEdits.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The reading matcher's steps for Latin-script names: a Latin word one letter away
// from a registered name, and a run that starts in Latin letters and goes on in
// katakana that sounds like one (Gitハブ). Pure functions.
namespace parlo::LatinNameMatching {

// A registered name prepared for matching.
struct Term {
    QString term;
    QString lower;
    bool plain = false;   // `lower` is plain ASCII: one unit a character
    qsizetype length = 0; // characters
    QString key;          // the English phonetic key
    qsizetype keyLength = 0;
};

// The term prepared for matching when it takes part: a Latin spelling (a letter, then
// letters, digits, space, ".", "+" or "-") with an upper-case letter and more than
// five characters; nothing otherwise.
std::optional<Term> prepare(const QString& term);

// Latin words of `text` one edit away from exactly one of `terms`, and none equal to
// a term ignoring case, nor protected (ReadingMatcher::isProtectedWord).
void addNearMissWords(const QString& text, const QList<Term>& terms, QList<TextEdits::Edit>& edits);

// Latin prefixes with a katakana tail whose key is near exactly one term's key.
// `registered`: every term and reading as stored; such a run is left alone.
void addMixedRuns(const QString& text, const QList<Term>& terms, const QSet<QString>& registered,
                  QList<TextEdits::Edit>& edits);

} // namespace parlo::LatinNameMatching
