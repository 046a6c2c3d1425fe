/*
 * Finds the runs of text a recogniser was unsure of. Each character gets a script kind from its
 * first scalar. A low-confidence character then marks its whole katakana, kanji or latin run as
 * low. The marked characters are gathered into spans that break at confident characters and at
 * kind `other`. Both functions are pure and keep no state.
 */
#include "correction/ConfidenceSpans.h"

#include "core/Characters.h"
#include "correction/TextCharacters.h"

#include <vector>

namespace parlo::ConfidenceSpans {

using namespace parlo::core;

Kind kindOf(const QString& character)
{
    if (character.isEmpty())
        return Kind::other;
    const char32_t c = Characters::firstScalar(character);
    // U+30FC (ー) counts as katakana so a long-vowel mark stays inside its word; U+30FB (・) falls
    // through to `other` and splits words.
    if ((c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC)
        return Kind::katakana;
    if (c >= 0x3041 && c <= 0x3096)
        return Kind::hiragana;
    // U+3005 (々) counts as kanji, so 人々 is one compound run.
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005)
        return Kind::kanji;
    if (TextCharacters::isLetter(character) || TextCharacters::isNumber(character))
        return Kind::latin;
    return Kind::other;
}

QStringList lowConfidenceSpans(const QList<Scored>& characters, double threshold)
{
    const qsizetype n = characters.size();
    std::vector<bool> low(size_t(n), false);
    std::vector<Kind> kinds(size_t(n), Kind::other);
    for (qsizetype i = 0; i < n; ++i) {
        // A missing confidence reads as 1.0, so it is low only when `threshold` exceeds 1.0.
        low[size_t(i)] = characters[i].confidence.value_or(1.0) < threshold;
        kinds[size_t(i)] = kindOf(characters[i].character);
    }

    // One doubtful character makes its whole katakana, kanji or latin run doubtful.
    for (qsizetype start = 0; start < n;) {
        const Kind kind = kinds[size_t(start)];
        qsizetype end = start;
        bool anyLow = false;
        for (; end < n && kinds[size_t(end)] == kind; ++end)
            anyLow = anyLow || low[size_t(end)];
        if (anyLow && (kind == Kind::katakana || kind == Kind::kanji || kind == Kind::latin))
            std::fill(low.begin() + start, low.begin() + end, true);
        start = end;
    }

    QStringList spans;
    QString span;
    qsizetype spanLength = 0;
    Kind spanKind = Kind::other;
    // Keeps spans of two or more characters, or a single kanji. `spanKind` is the kind of the
    // span's first character; a lone low hiragana is dropped.
    const auto close = [&] {
        if (spanLength >= 2 || (spanLength == 1 && spanKind == Kind::kanji))
            spans.append(span);
        span.clear();
        spanLength = 0;
    };
    for (qsizetype i = 0; i < n; ++i) {
        // Only confident or `other` characters cut a span, so low runs of different kinds that
        // touch are joined into one span.
        if (!low[size_t(i)] || kinds[size_t(i)] == Kind::other) {
            close();
            continue;
        }
        if (spanLength == 0)
            spanKind = kinds[size_t(i)];
        span += characters[i].character;
        ++spanLength;
    }
    close();
    return spans;
}

} // namespace parlo::ConfidenceSpans
