#pragma once

#include "core/Regex.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The user's glossary: one "English=日本語" pair per line. Before a text is translated,
// each English term found as a whole word is replaced by its Japanese rendering.
namespace parlo::TranslationGlossary {

struct Entry {
    QString source; // the English term
    QString target; // its Japanese rendering

    bool operator==(const Entry&) const = default;
};

// The entries in the order of the lines; duplicates remain. Lines end at any newline
// (CR LF counts once). Blank lines, lines starting with "#", lines without a separator
// (=, ＝, → or ->) and lines with nothing before or after it give no entry; only the
// first separator counts.
std::vector<Entry> parse(const QString& text);

// One line, with the compiled separator pattern (nothing when it did not compile).
std::optional<Entry> parseLine(const QString& line, const std::optional<core::Regex>& separator);

// The text with every entry's source replaced by its target where the source is not
// preceded or followed by a letter or digit (case-sensitive, longest source first; the
// target is inserted as it stands), and the sources that were replaced, in the order
// applied. Each entry rewrites what the earlier ones produced, so entries whose targets
// hold other sources can multiply the text: nothing when it would grow beyond
// `maximumLength` of the text.
std::optional<std::pair<QString, QStringList>> apply(const std::vector<Entry>& entries, const QString& text);

// The longest text (UTF-16 units) the glossary may turn `text` into: a few times longer,
// more than any real glossary needs.
qsizetype maximumLength(const QString& text);

} // namespace parlo::TranslationGlossary
