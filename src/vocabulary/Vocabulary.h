#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The user vocabulary: one plain text, one entry a line.
//
//   # comment
//   Parlo                      a term without readings
//   ぱるろ|パルロ=Parlo         readings joined with "|", then "=", then the term
//
// Lines are split at every newline scalar (CR LF counts as two breaks, so line
// numbers in issues count it twice). Every length limit counts user-perceived
// characters (grapheme clusters).
namespace parlo {

struct Vocabulary {
    struct Entry {
        QStringList aliases; // the readings, in the order written; may be empty
        QString term;        // the spelling that replaces them

        bool operator==(const Entry&) const = default;
    };

    static constexpr qsizetype maximumEntries = 800;
    static constexpr qsizetype maximumLength = 100;
    // Readings of one entry made from input (files, packs, editors, registration); the
    // stored text is read as it stands.
    static constexpr qsizetype maximumReadings = 50;
    // The stored text's size in UTF-8, the bulk editor's limit: imports, packs and edits
    // that would take the text past it are refused, so the settings stay small.
    static constexpr qsizetype maximumTextBytes = 1024 * 1024;

    QList<Entry> entries; // in line order, at most maximumEntries
    QStringList issues;   // one message per rejected line, then the limit message if hit

    // The terms of all entries, in entry order.
    QStringList terms() const;
    // For each entry its term followed by its readings, flattened.
    QStringList termsAndReadings() const;

    bool operator==(const Vocabulary&) const = default;
};

// NFC that keeps CJK compatibility ideographs (U+F900–U+FAFF, U+2F800–U+2FA1F) as the
// user typed them; plain NFC would replace them by their unified equivalents.
QString normalizeVocabularyText(const QString& text);

// Parses the whole vocabulary text. Never fails: rejected lines become issues.
Vocabulary parseVocabulary(const QString& text);

// Whether the text is longer than Vocabulary::maximumTextBytes in UTF-8.
bool exceedsVocabularyTextLimit(QStringView text);

} // namespace parlo
