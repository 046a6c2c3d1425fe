/*
 * Rewrites the width of letter-and-digit runs in a model answer to match how the transcript wrote
 * them. Both texts are split into graphemes and cut into runs by alphanumericRuns(). The
 * transcript's runs, keyed by their half-width fold, record which widths were seen. Each run of
 * the candidate is then kept as it is or folded to half-width according to that record, and the
 * text between runs is copied unchanged.
 */
#include "polishing/AlphanumericWidths.h"

#include "core/Graphemes.h"
#include "polishing/ValidatorText.h"

#include <QHash>

namespace parlo::OutputValidator {

namespace {

// Half-width and full-width forms of the connectors that may join two alphanumerics inside one
// run.
const QString connectors = QStringLiteral(".,:/-_@+#&．，：／－＿＠＋＃＆");

// Matches only a grapheme of exactly one UTF-16 unit within the range; longer graphemes never
// match.
bool isSingleScalarIn(const QString& character, char16_t first, char16_t last)
{
    return character.size() == 1 && character[0].unicode() >= first && character[0].unicode() <= last;
}

bool isFullwidthAlphanumeric(const QString& character)
{
    return isSingleScalarIn(character, 0xFF10, 0xFF19) || isSingleScalarIn(character, 0xFF21, 0xFF3A)
        || isSingleScalarIn(character, 0xFF41, 0xFF5A);
}

bool isAlphanumeric(const QString& character)
{
    return ValidatorText::isAsciiAlphanumeric(character) || isFullwidthAlphanumeric(character);
}

struct Run {
    qsizetype start;
    qsizetype end;
};

// Runs of letters and digits, with inner connectors ("Wi-Fi", "1,000", "a@b") and one
// trailing percent sign, left to right.
QList<Run> alphanumericRuns(const QStringList& characters)
{
    QList<Run> runs;
    const qsizetype n = characters.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isAlphanumeric(characters[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i++;
        // A connector is taken only together with the alphanumeric after it, so in "1,000," the
        // run is "1,000" and the final comma stays outside.
        while (i < n) {
            if (isAlphanumeric(characters[i]))
                ++i;
            else if (i + 1 < n && characters[i].size() == 1 && connectors.contains(characters[i][0])
                     && isAlphanumeric(characters[i + 1]))
                i += 2;
            else
                break;
        }
        // A single percent sign, half- or full-width, ends the run, so "50%" is one run.
        if (i < n && (characters[i] == u"%" || characters[i] == u"％"))
            ++i;
        runs.append({start, i});
    }
    return runs;
}

QString joined(const QStringList& characters, Run run)
{
    return characters.mid(run.start, run.end - run.start).join(QString());
}

} // namespace

QString matchAlphanumericWidths(const QString& candidate, const QString& transcript)
{
    const QStringList characters = core::Graphemes::split(candidate);
    const bool hasFullwidth = std::any_of(characters.cbegin(), characters.cend(),
                                          [](const QString& c) { return isSingleScalarIn(c, 0xFF01, 0xFF5E); });
    // Without any character in the full-width ASCII block there is nothing to narrow, so the
    // candidate comes back unchanged.
    if (!hasFullwidth)
        return candidate;

    // How the transcript wrote each run: key → {seen full-width, seen half-width}.
    struct Seen {
        bool fullwidth = false;
        bool halfwidth = false;
    };
    QHash<QString, Seen> seen;
    const QStringList spoken = core::Graphemes::split(transcript);
    for (Run run : alphanumericRuns(spoken)) {
        const QStringList runCharacters = spoken.mid(run.start, run.end - run.start);
        // "ＡＢＣ" and "ABC" share one key, so a single entry can record both widths.
        Seen& entry = seen[ValidatorText::foldFullwidthASCII(runCharacters.join(QString()))];
        if (std::any_of(runCharacters.cbegin(), runCharacters.cend(), isFullwidthAlphanumeric))
            entry.fullwidth = true;
        else
            entry.halfwidth = true;
    }
    const bool transcriptHasAscii = std::any_of(spoken.cbegin(), spoken.cend(), ValidatorText::isAsciiAlphanumeric);
    const bool transcriptHasFullwidth = std::any_of(spoken.cbegin(), spoken.cend(), isFullwidthAlphanumeric);

    QString rebuilt;
    qsizetype copied = 0;
    for (Run run : alphanumericRuns(characters)) {
        // Text between runs is copied as it is; only alphanumeric runs can change.
        rebuilt += characters.mid(copied, run.start - copied).join(QString());
        copied = run.end;
        const QString text = joined(characters, run);
        const QString key = ValidatorText::foldFullwidthASCII(text);
        auto found = seen.constFind(key);
        // A run that is already half-width, or that the transcript wrote full-width at least once,
        // is kept. A run the transcript wrote only half-width is folded, so "ＰＤＦ" against a
        // transcript "PDF" becomes "PDF". A run missing from the transcript is folded only when
        // the transcript has half-width alphanumerics and no full-width ones.
        if (text == key || (found != seen.cend() && found->fullwidth))
            rebuilt += text;
        else if (found != seen.cend())
            rebuilt += key;
        else
            rebuilt += transcriptHasAscii && !transcriptHasFullwidth ? key : text;
    }
    rebuilt += characters.mid(copied).join(QString());
    return rebuilt;
}

} // namespace parlo::OutputValidator
