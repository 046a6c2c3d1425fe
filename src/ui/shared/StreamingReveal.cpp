/*
 * Compares, keeps and grows the shown prefix of streamed text in grapheme clusters, treating
 * canonically equivalent spellings as equal.
 */
#include "ui/shared/StreamingReveal.h"

#include "core/Graphemes.h"
#include "core/Normalization.h"

#include <algorithm>

namespace parlo::ui::StreamingReveal {

bool beginsWith(const QString& text, const QString& prefix)
{
    // The plain code-unit check is a fast path; the grapheme comparison catches, for instance, a
    // composed against a decomposed accent.
    if (text.startsWith(prefix))
        return true;
    const QString head = core::Graphemes::prefix(text, core::Graphemes::count(prefix));
    return core::Normalization::canonicallyEqual(head, prefix);
}

QString adopt(const QString& shown, const QString& text)
{
    if (beginsWith(text, shown))
        return shown;
    return core::Graphemes::prefix(text, core::Graphemes::count(shown));
}

qsizetype stepSize(qsizetype rest)
{
    return std::max<qsizetype>(1, std::min(rest, rest / 20 + 1));
}

QString advance(const QString& shown, const QString& target)
{
    if (shown == target || !beginsWith(target, shown))
        return target;
    const qsizetype count = core::Graphemes::count(shown);
    // Example: with 10 shown of 110 the rest is 100, the step is 6, and the next frame shows 16.
    const qsizetype rest = core::Graphemes::count(target) - count;
    return core::Graphemes::prefix(target, count + stepSize(rest));
}

} // namespace parlo::ui::StreamingReveal
