#pragma once

#include "core/Regex.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// Corrects a transcript towards the spellings visible on screen: katakana that
// sounds like a capitalised Latin word on screen, Latin words whose case or one
// letter differs from a mixed-case screen word, and a few built-in names the
// recogniser writes in katakana. Pure functions; the tables are built once.
namespace parlo::ScreenSpelling {

struct Change {
    QString original;    // the transcript text that was replaced
    QString replacement; // the spelling from the screen or the built-in table
    friend bool operator==(const Change&, const Change&) = default;
};

struct Result {
    QString text;
    QList<Change> changes; // in transcript order
};

// The corrected transcript. A transcript span that is exactly one of the dictionary
// terms is never replaced by a katakana correction. An empty screen text or a
// transcript of more than 1000 characters leaves the transcript unchanged.
Result apply(const QString& transcript, const QString& screenText, const QStringList& dictionaryTerms);

// The distinct replacements, sorted.
QStringList hintWords(const QList<Change>& changes);

struct RegexHit {
    core::TextRange range; // UTF-16
    QString text;
};
// Every match of `pattern` (no options) in `text`; nothing when it does not compile.
QList<RegexHit> regexMatches(const QString& pattern, const QString& text);

// An upper-case letter after the first character and a lower-case letter anywhere
// (GitHub, macOS; not Apple, not NASA).
bool isMixedCase(QStringView word);
// One substitution, one swap of adjacent characters, or one insertion or deletion.
bool isOneEditApart(QStringView a, QStringView b);

inline constexpr qsizetype screenTextLimit = 2000; // characters of screen text read
inline constexpr qsizetype transcriptLimit = 1000; // longer transcripts are left alone
inline constexpr qsizetype changeLimit = 12;       // changes applied per call

// Built-in names the recogniser writes in katakana (ScreenSpellingTables.cpp).
struct KnownSpelling {
    QStringView spelling;
    std::span<const QStringView> katakanaForms;
    bool caseMustMatch; // the name must be on screen in exactly this case
};
std::span<const KnownSpelling> knownSpellings();
// Names corrected to their screen spelling even without an inner capital.
std::span<const QStringView> caseFreeNames();
// The only near misses that are corrected to Codex.
std::span<const QStringView> codexMisspellings();

// Common katakana loanwords never replaced by a screen spelling (the screen-spelling
// list of CommonKatakanaWords.h).
const QSet<QString>& commonKatakanaWords();

} // namespace parlo::ScreenSpelling
