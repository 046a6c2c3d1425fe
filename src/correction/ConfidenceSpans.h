#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The words a recogniser was unsure of, from its per-character confidences. Low
// confidence spreads over a whole kanji compound, katakana word or run of letters and
// digits; hiragana stays per character. Pure functions.
namespace parlo::ConfidenceSpans {

struct Scored {
    QString character;                // one user-perceived character
    std::optional<double> confidence; // absent: the recogniser gave none (counts as 1.0)
    friend bool operator==(const Scored&, const Scored&) = default;
};

enum class Kind { katakana, kanji, hiragana, latin, other };

// By the first scalar: katakana (U+30A1–U+30FA, U+30FC), hiragana (U+3041–U+3096),
// kanji (U+4E00–U+9FFF, U+3400–U+4DBF, U+3005), latin (any other letter or number),
// other (punctuation, spaces, symbols, U+30FB, the empty text).
Kind kindOf(const QString& character);

// The doubtful spans in text order: characters below `threshold` (strictly), spread
// over their katakana, kanji or latin run, cut at confident characters and at kind
// `other`; spans of one character are kept only for a kanji.
QStringList lowConfidenceSpans(const QList<Scored>& characters, double threshold);

} // namespace parlo::ConfidenceSpans
