#include "core/Regex.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyMatching.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace parlo;

namespace {

QString randomKatakana(QRandomGenerator& random, int length)
{
    QString text;
    for (int k = 0; k < length; ++k)
        text.append(QChar(char16_t(0x30A1 + random.bounded(0x59))));
    return text;
}

// 800 entries: katakana and Latin readings (one or two per entry) and Latin terms.
QString fullVocabularyText()
{
    QRandomGenerator random(7);
    QStringList lines;
    for (int i = 0; i < Vocabulary::maximumEntries; ++i) {
        QString line = randomKatakana(random, 3 + random.bounded(10));
        if (i % 3 == 0)
            line += u"|word"_qs + QString::number(i);
        line += u"=Term"_qs + QString::number(i);
        lines.append(line);
    }
    return lines.join(u'\n');
}

// A 1,000-character transcript: hiragana and kanji with some readings of the
// vocabulary and Latin words mixed in.
QString transcript(const Vocabulary& vocabulary)
{
    QRandomGenerator random(3);
    static const QStringList filler = {u"これは"_qs, u"今日の"_qs, u"会議で"_qs, u"、"_qs, u"。"_qs, u"word12 "_qs};
    QString text;
    while (text.size() < 1000) {
        if (random.bounded(4) == 0)
            text += vocabulary.entries[random.bounded(int(vocabulary.entries.size()))].aliases.first();
        else
            text += filler[random.bounded(int(filler.size()))];
    }
    return text.left(1000);
}

// Applying a vocabulary that is already compiled (the session's steady state).
void BM_ApplyFullVocabulary(benchmark::State& state)
{
    const Vocabulary vocabulary = parseVocabulary(fullVocabularyText());
    const QString text = transcript(vocabulary);
    applyVocabulary(text, vocabulary); // compile once
    for (auto _ : state)
        benchmark::DoNotOptimize(applyVocabulary(text, vocabulary));
}
BENCHMARK(BM_ApplyFullVocabulary)->Unit(benchmark::kMicrosecond);

// Parsing 800 lines, then building the alternation (every cache cleared each time).
void BM_ParseAndBuildPattern(benchmark::State& state)
{
    QString text = fullVocabularyText();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core::Regex::clearCache();
        // A different first line each round so that no cached pattern can be reused.
        const QString changed = u"extra"_qs + QString::number(round++) + u"=X\n"_qs + text;
        state.ResumeTiming();
        const Vocabulary vocabulary = parseVocabulary(changed);
        benchmark::DoNotOptimize(vocabularyMatchingIssue(vocabulary.entries));
    }
}
BENCHMARK(BM_ParseAndBuildPattern)->Unit(benchmark::kMillisecond);

void BM_ParseFullVocabulary(benchmark::State& state)
{
    const QString text = fullVocabularyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseVocabulary(text));
}
BENCHMARK(BM_ParseFullVocabulary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
