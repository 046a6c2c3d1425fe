/*
 * Times the transcript correction chain (reranking recogniser alternatives, vocabulary
 * replacement, reading matching, space removal, screen spelling, punctuation) and several stages
 * alone. makeData builds the test data from a fixed seed, and function-local statics keep one copy
 * per size: 500 entries for most benchmarks, Vocabulary::maximumEntries for the full one.
 * BM_CorrectionChain runs the chain once before timing so per-vocabulary work is left out, while
 * correctionChainNewVocabulary swaps between two unequal vocabularies so that work lands inside
 * every timed call.
 */
#include "correction/CandidateReranker.h"
#include "correction/JapanesePunctuation.h"
#include "correction/ReadingMatcher.h"
#include "correction/ScreenSpelling.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyMatching.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// One Latin spelling paired with its katakana, so a generated term and its reading stay in step.
struct Syllable {
    const char16_t* latin;
    const char16_t* katakana;
};

constexpr Syllable kSyllables[] = {
    {u"ka", u"カ"}, {u"ki", u"キ"}, {u"ku", u"ク"}, {u"ko", u"コ"}, {u"sa", u"サ"}, {u"shi", u"シ"},
    {u"su", u"ス"}, {u"to", u"ト"}, {u"na", u"ナ"}, {u"ni", u"ニ"}, {u"ha", u"ハ"}, {u"fu", u"フ"},
    {u"ma", u"マ"}, {u"mi", u"ミ"}, {u"ra", u"ラ"}, {u"ri", u"リ"}, {u"ro", u"ロ"}, {u"ga", u"ガ"},
    {u"da", u"ダ"}, {u"bu", u"ブ"}, {u"po", u"ポ"}, {u"n", u"ン"},  {u"te", u"テ"}, {u"re", u"レ"},
};

// entries holds the vocabulary, transcript the raw text, segments the recogniser's 5-unit pieces
// (first item the heard text, then alternatives), screen the visible text.
struct Data {
    QList<Vocabulary::Entry> entries;
    QString transcript;
    QList<QStringList> segments;
    QString screen;
};

// `entryCount` entries (a Latin-script term with one or two katakana readings); a
// transcript of 1,000 characters with readings, near readings, Latin names and pauses;
// its recogniser segments with alternatives; a 2,000-character screen text.
Data makeData(int entryCount)
{
    // Seed 5 makes both data sizes draw the same opening sequence.
    QRandomGenerator random(5);
    Data data;
    for (int i = 0; i < entryCount; ++i) {
        QString latin;
        QString katakana;
        // Two to five syllables per entry.
        const int length = 2 + random.bounded(4);
        for (int k = 0; k < length; ++k) {
            const Syllable& s = kSyllables[random.bounded(int(std::size(kSyllables)))];
            latin += QString::fromUtf16(s.latin);
            katakana += QString::fromUtf16(s.katakana);
        }
        latin[0] = latin[0].toUpper();
        // Every fourth entry's term gains "Pro" and every fifth gets a second reading ending in ー;
        // entry 0 gets both.
        if (i % 4 == 0)
            latin += u"Pro"_s;
        QStringList aliases{katakana};
        if (i % 5 == 0)
            aliases.append(katakana + u"ー"_s);
        data.entries.append({aliases, latin});
    }

    static const QStringList pieces = {u"今日は"_s, u"会議で"_s, u"資料を"_s, u"確認します "_s,
                                       u"ですか "_s, u"はい "_s, u"けど "_s, u"リポジトリの"_s,
                                       u"GitHub で "_s, u"Notian を"_s, u"送りました "_s,
                                       u"アカウント "_s, u"Gitハブ "_s, u"明日 "_s};
    while (data.transcript.size() < 1000) {
        // Picks 0 and 1 (one in five) insert a reading; pick 0 first raises its first code unit by
        // one, e.g. カ (U+30AB) becomes ガ (U+30AC), so it no longer matches exactly.
        const int pick = random.bounded(10);
        if (pick < 2) {
            QString reading = data.entries[random.bounded(entryCount)].aliases.first();
            if (pick == 0)
                reading[0] = QChar(char16_t(reading[0].unicode() + 1)); // a voiced variant
            data.transcript += reading + u"を"_s;
        } else {
            data.transcript += pieces[random.bounded(int(pieces.size()))];
        }
    }
    // The loop can overshoot by a piece, so the transcript is cut to exactly 1,000 UTF-16 units.
    data.transcript.truncate(1000);

    // 1,000 units in steps of 5 give 200 segments; about one in three gains a random term and the
    // text with ね as alternatives.
    for (qsizetype at = 0; at < data.transcript.size(); at += 5) {
        const QString text = data.transcript.mid(at, 5);
        QStringList segment{text};
        if (random.bounded(3) == 0) {
            segment.append(data.entries[random.bounded(entryCount)].term);
            segment.append(text + u"ね"_s);
        }
        data.segments.append(segment);
    }

    static const QStringList screenWords = {u"GitHub"_s, u"Notion"_s, u"macOS"_s, u"Figma"_s,
                                            u"Stripe"_s, u"Codex"_s, u"release"_s, u"notes"_s,
                                            u"the"_s, u"Pull"_s, u"Request"_s, u"VSCode"_s};
    while (data.screen.size() < 2000)
        data.screen += screenWords[random.bounded(int(screenWords.size()))] + u' ';
    // The last word may be cut in half by the truncation to 2,000 units.
    data.screen.truncate(2000);
    return data;
}

const Data& data()
{
    // Built on first use and shared by every benchmark that calls data().
    static const Data instance = makeData(500);
    return instance;
}

// The largest vocabulary a user can have.
const Data& fullData()
{
    static const Data instance = makeData(int(Vocabulary::maximumEntries));
    return instance;
}

QString correctionChain(const Data& d, const Vocabulary& vocabulary)
{
    // Each stage takes the previous stage's text; only rerank sees the segments, and the screen
    // text feeds both rerank and ScreenSpelling.
    QString text = CandidateReranker::rerank(d.segments, vocabulary.termsAndReadings(), d.screen).text;
    text = applyVocabulary(text, vocabulary);
    text = ReadingMatcher::apply(text, vocabulary.entries).text;
    text = removeSpacesAroundJapanese(text);
    text = ScreenSpelling::apply(text, d.screen, vocabulary.terms()).text;
    return addJapanesePunctuation(text);
}

void BM_CorrectionChain(benchmark::State& state)
{
    const Data& d = data();
    const Vocabulary vocabulary{d.entries, {}};
    correctionChain(d, vocabulary); // tables, patterns and the prepared vocabulary are built once
    for (auto _ : state)
        benchmark::DoNotOptimize(correctionChain(d, vocabulary));
}
BENCHMARK(BM_CorrectionChain)->Unit(benchmark::kMillisecond);

// A vocabulary seen for the first time: every call prepares it again (two
// vocabularies take turns, so the one-slot caches always miss).
void correctionChainNewVocabulary(benchmark::State& state, const Data& d)
{
    const Vocabulary first{d.entries, {}};
    // The copy differs only in its last term, so the two vocabularies are unequal and toggling
    // useFirst alternates them pass by pass.
    Vocabulary second = first;
    second.entries.last().term += u"X"_s;
    bool useFirst = false;
    for (auto _ : state) {
        useFirst = !useFirst;
        benchmark::DoNotOptimize(correctionChain(d, useFirst ? first : second));
    }
}

void BM_CorrectionChainNewVocabulary(benchmark::State& state)
{
    correctionChainNewVocabulary(state, data());
}
BENCHMARK(BM_CorrectionChainNewVocabulary)->Unit(benchmark::kMillisecond);

void BM_CorrectionChainNewFullVocabulary(benchmark::State& state)
{
    correctionChainNewVocabulary(state, fullData());
}
BENCHMARK(BM_CorrectionChainNewFullVocabulary)->Unit(benchmark::kMillisecond);

void BM_Rerank(benchmark::State& state)
{
    const Data& d = data();
    const Vocabulary vocabulary{d.entries, {}};
    // termsAndReadings() is called inside the loop, so its cost is timed along with rerank.
    for (auto _ : state)
        benchmark::DoNotOptimize(CandidateReranker::rerank(d.segments, vocabulary.termsAndReadings(), d.screen));
}
BENCHMARK(BM_Rerank)->Unit(benchmark::kMicrosecond);

void BM_ReadingMatcher(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadingMatcher::apply(d.transcript, d.entries));
}
BENCHMARK(BM_ReadingMatcher)->Unit(benchmark::kMicrosecond);

void BM_ScreenSpelling(benchmark::State& state)
{
    const Data& d = data();
    // An empty term list leaves the screen text as the only source of spellings.
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenSpelling::apply(d.transcript, d.screen, {}));
}
BENCHMARK(BM_ScreenSpelling)->Unit(benchmark::kMicrosecond);

void BM_Punctuation(benchmark::State& state)
{
    const Data& d = data();
    // Spaces are removed before punctuation is added, in the same order as the chain.
    for (auto _ : state)
        benchmark::DoNotOptimize(addJapanesePunctuation(removeSpacesAroundJapanese(d.transcript)));
}
BENCHMARK(BM_Punctuation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
