/*
 * Turns a recogniser's finished text into the transcript and the notes shown with it. The
 * recogniser's candidate segments are reranked against the vocabulary's terms and readings and the
 * screen text, then the vocabulary's readings rewrite the result, and the trimmed outcome becomes
 * the text. Doubtful spans that survive are kept, at most six are quoted in a note, and a flag
 * marks a text of punctuation alone. inputBoostNote words the gain a quiet take needed.
 */
#include "session/FinishedText.h"

#include "core/Characters.h"
#include "core/Formatting.h"
#include "correction/CandidateReranker.h"
#include "correction/ReadingMatcher.h"

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

constexpr qsizetype shownDoubtfulWords = 6;
constexpr double notedBoostDecibels = 3.0;

QString quoted(const QString& text)
{
    return u"「"_s + text + u"」"_s;
}

QString candidateNote(const QList<CandidateReranker::Change>& changes)
{
    if (changes.isEmpty())
        return {};
    QStringList parts;
    for (const CandidateReranker::Change& change : changes)
        parts.append(quoted(change.replacement));
    return u"候補から"_s + parts.join(u"・"_s) + u"を採用しました。"_s;
}

QString readingNote(const QList<ReadingMatcher::Change>& changes)
{
    if (changes.isEmpty())
        return {};
    QStringList parts;
    for (const ReadingMatcher::Change& change : changes)
        parts.append(quoted(change.original) + u"→"_s + quoted(change.replacement));
    return u"読みの近さで"_s + parts.join(u"・"_s) + u"。"_s;
}

// Nothing but punctuation and symbols once white space is gone (and not empty).
bool isPunctuationOnly(const QString& text)
{
    bool any = false;
    for (const char32_t c : text.toUcs4()) {
        if (core::Characters::isWhitespaceOrNewline(c))
            continue;
        if (!core::Characters::isPunctuation(c) && !core::Characters::isSymbol(c))
            return false;
        any = true;
    }
    // Empty or whitespace-only text returns false because `any` stays false; "。 ！" returns true.
    return any;
}

} // namespace

FinishedText correctFinishedText(const QString& recognised, const QList<QStringList>& candidateSegments,
                                 const QStringList& lowConfidenceSpans, const Vocabulary& vocabulary,
                                 const QString& screenText)
{
    FinishedText finished;
    const CandidateReranker::Result reranked =
        CandidateReranker::rerank(candidateSegments, vocabulary.termsAndReadings(), screenText);
    // When the rerank changed nothing, the recogniser's own text is carried on, so an unchanged
    // rerank never alters the input.
    const QString carried = reranked.changes.isEmpty() ? recognised : reranked.text;
    finished.candidateNote = candidateNote(reranked.changes);
    const ReadingMatcher::Result corrected = ReadingMatcher::applyWithVocabulary(carried, vocabulary);
    finished.text = core::Characters::trimmedWhitespaceAndNewlines(corrected.text);
    finished.readingNote = readingNote(corrected.changes);

    for (const QString& span : lowConfidenceSpans) {
        // Spans are matched against the untrimmed corrected text: a span the reading matcher
        // replaced no longer occurs and is dropped, and a span listed twice is kept twice.
        if (!span.isEmpty() && corrected.text.contains(span))
            finished.uncertainWords.append(span);
    }
    // At most six are shown: with nine surviving spans, all nine stay in uncertainWords and the
    // first six go to doubtfulWords and the note.
    finished.doubtfulWords = finished.uncertainWords.mid(0, shownDoubtfulWords);
    if (!finished.doubtfulWords.isEmpty()) {
        finished.doubtfulNote = u"聞き取りに自信のない語: "_s;
        for (const QString& span : finished.doubtfulWords)
            finished.doubtfulNote += quoted(span);
        finished.doubtfulNote += u"。"_s;
    }
    finished.punctuationOnly = isPunctuationOnly(finished.text);
    return finished;
}

QString inputBoostNote(double decibels)
{
    // Written as a negation so that NaN, which fails every comparison, also yields no note; 2.9
    // gives none and 3.0 gives a note.
    if (!(decibels >= notedBoostDecibels))
        return {};
    return u"マイクの音が小さめだったため +"_s + core::Formatting::decimal(decibels, 0)
        + u" dB 補正して認識しました。"_s;
}

} // namespace parlo
