#pragma once

#include "core/Regex.h"

#include <QHash>
#include <QString>

#include <vector>

namespace parlo::vocabulary_detail {

// How a reading's first or last character is guarded.
enum class ReadingEdge { Latin, Katakana, Other };

// The readings of a vocabulary searched as one case-insensitive ICU alternation, in
// priority order: the matches are those of "(r0)|(r1)|…" with r = readingPattern(
// reading) (leftmost, the first reading that matches there, no overlap), found by a
// faster arrangement of the same literals and guards. Built once per vocabulary; the
// search itself is thread-safe.
class ReadingAlternation {
public:
    struct Reading {
        QString reading; // not empty
        QString term;
    };

    explicit ReadingAlternation(const std::vector<Reading>& readings);

    // False when the joined pattern did not compile (never for no readings).
    bool isValid() const;

    // Every match replaced by its reading's term, literally.
    QString replaceAll(const QString& text) const;

    // The pattern of one reading: literal, with its guards, one capture group.
    static QString readingPattern(const QString& reading);

private:
    struct Branch {
        QString term;
        QString pattern; // readingPattern without the group
        ReadingEdge front;
        ReadingEdge back;
    };

    qsizetype branchAt(const QString& text, core::TextRange range) const;

    std::vector<Branch> branches_;
    QHash<QString, std::vector<qsizetype>> branchesByFold_;
    std::vector<core::Regex> scans_; // none without readings
};

} // namespace parlo::vocabulary_detail
