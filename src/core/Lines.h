#pragma once

#include <QStringList>
#include <QStringView>

// Splitting text into lines. Two rules exist on purpose:
// - at the line-feed character: a piece ends at each "\n" that is a character of its
//   own; CR LF is one character and does not split (its CR LF stays inside the piece);
// - at every newline scalar: U+000A, U+000B, U+000C, U+000D, U+0085, U+2028, U+2029,
//   each one a separator. CR LF then gives an empty piece between CR and LF (so line
//   numbers count it twice) unless CR LF is asked to count as one break.
// Empty pieces are kept unless Qt::SkipEmptyParts is given. The empty text gives one
// empty piece (none when skipping empty parts).
namespace parlo::core::Lines {

enum class CrLf { Separate, Together };

QStringList splitAtLineFeeds(QStringView text, Qt::SplitBehavior behavior = Qt::KeepEmptyParts);
QStringList splitAtNewlines(QStringView text, CrLf crlf = CrLf::Separate,
                            Qt::SplitBehavior behavior = Qt::KeepEmptyParts);

} // namespace parlo::core::Lines
