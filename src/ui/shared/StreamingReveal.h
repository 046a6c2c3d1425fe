#pragma once

#include <QString>

// The steps by which streaming text catches up with a text that keeps changing. All
// counts are characters (grapheme clusters).
namespace parlo::ui::StreamingReveal {

// Whether `text` starts with the characters of `prefix` (compared as canonically
// equivalent text).
bool beginsWith(const QString& text, const QString& prefix);

// What stays shown when the producer sends `text`: all of `shown` when the new text
// extends it, else as many leading characters of the new text as were shown (the whole
// text when it is shorter). The shown part never gets shorter by a rewrite.
QString adopt(const QString& shown, const QString& text);

// Characters revealed in one frame with `rest` still to come: rest / 20 + 1, at least
// one and no more than the rest. 100 gives 6, 25 gives 2, under 20 gives 1.
qsizetype stepSize(qsizetype rest);

// `shown` after one frame heading for `target`: extended by one step, or replaced by
// the target when it no longer starts with what is shown.
QString advance(const QString& shown, const QString& target);

} // namespace parlo::ui::StreamingReveal
