/*
 * Times OutputValidator::validateOutput on a 1,000-grapheme transcript against two answers: one
 * padded with ♪ to 2,000 graphemes, and one that only puts back the 。 removed from its transcript.
 * The long-answer benchmark checks both lengths and that the validator returns no reason before
 * timing, and skips with an error otherwise.
 */
#include "core/Graphemes.h"
#include "polishing/OutputValidator.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

const QStringList sentences = {
    u"明日の会議では新しい資料を確認します"_s,
    u"山田さんは10時に到着する予定です"_s,
    u"見積もりは来週の月曜日までに送ってください"_s,
    u"GitHubのissueに手順をまとめておきました"_s,
    u"予算の件は部長と相談してから決めます"_s,
    u"会場の予約は先方が担当してくれるそうです"_s,
};

// Spoken-style text of exactly `characters` characters, sentences ending in 。.
QString transcriptOf(qsizetype characters)
{
    QString text;
    // Whole sentences are appended until the count reaches the target; prefix then cuts to exactly
    // that many graphemes, possibly in mid-sentence.
    for (int i = 0; core::Graphemes::count(text) < characters; ++i)
        text += sentences[i % sentences.size()] + u"。"_s;
    return core::Graphemes::prefix(text, characters);
}

// The transcript with marks added after each sentence until it has `characters`
// characters: every check runs to the end and accepts, the alignment table included.
QString paddedAnswer(const QString& transcript, qsizetype characters)
{
    const qsizetype extra = characters - core::Graphemes::count(transcript);
    const qsizetype sentencesCount = transcript.count(u'。');
    QString answer;
    qsizetype added = 0;
    for (const QString& piece : transcript.split(u'。')) {
        if (piece.isEmpty())
            continue;
        answer += piece + u"。"_s;
        // The share is the ceiling of extra over the sentence count, capped by what is left: with
        // extra 1,000 and 48 sentences, 1,047 / 48 gives 21 each, and the cap gives the last
        // sentence the remaining 13.
        const qsizetype share = std::min(extra - added, (extra + sentencesCount - 1) / sentencesCount);
        answer += QString(share, u'♪');
        added += share;
    }
    // Adds whatever the per-sentence shares left over, which is zero when they used it all.
    return answer + QString(extra - added, u'♪');
}

void ValidatorOnLongAnswer(benchmark::State& state)
{
    const QString transcript = transcriptOf(1000);
    const QString answer = paddedAnswer(transcript, 2000);
    if (core::Graphemes::count(transcript) != 1000 || core::Graphemes::count(answer) != 2000) {
        state.SkipWithError("sample texts have the wrong length");
        return;
    }
    if (const auto reason = OutputValidator::validateOutput(transcript, answer, {u"GitHub"_s}, PolishStyle::clean)) {
        state.SkipWithError(("the sample was rejected early: " + reason->toStdString()).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OutputValidator::validateOutput(transcript, answer, {u"GitHub"_s}, PolishStyle::clean));
}
BENCHMARK(ValidatorOnLongAnswer)->Unit(benchmark::kMillisecond);

void ValidatorOnPolishedAnswer(benchmark::State& state)
{
    // Stripping 。 from the transcript leaves the answer differing only by punctuation.
    const QString transcript = transcriptOf(1000).remove(u'。');
    const QString answer = transcriptOf(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(OutputValidator::validateOutput(transcript, answer, {}, PolishStyle::clean));
}
BENCHMARK(ValidatorOnPolishedAnswer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
