#pragma once

#include "polishing/AlphanumericWidths.h"
#include "polishing/PolishStyle.h"

#include <QString>
#include <QStringList>

#include <optional>

// The judge between the language model and the user: accepts a polished candidate or
// names, in one short Japanese sentence, the first kind of change that could alter the
// meaning of the transcript. Pure functions.
namespace parlo::OutputValidator {

// Nothing when `candidate` may replace `transcript` (spaces around Japanese removed and
// screen spellings applied, fillers still in); otherwise the reason. `protectedTerms`
// are vocabulary terms followed by the screen hint words; empty ones are skipped.
std::optional<QString> validateOutput(const QString& transcript, const QString& candidate,
                                      const QStringList& protectedTerms, PolishStyle style);

// 本日 → 今日, 本年 → 今年 (not in 日本年), 昨年 → 去年 (not in 一昨年), 今晩 → 今夜,
// 昨晩 → 昨夜: the date words a mail may use for the same day.
QString normalizeDateWords(const QString& text);

} // namespace parlo::OutputValidator
