/*
 * Times building the translate-command phrase set from its list and checking one spoken sentence
 * against it. translateCommandPhrases() is called once before the check's loop, so any building it
 * does falls outside the timed part.
 */
#include "session/TranslateCommand.h"

#include <QSet>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Building the phrase set, as the first translate-command check does (target: < 50 ms).
void BM_BuildTranslateCommandPhrases(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList list = translateCommandPhraseList();
        QSet<QString> phrases(list.begin(), list.end());
        benchmark::DoNotOptimize(phrases);
    }
}
BENCHMARK(BM_BuildTranslateCommandPhrases)->Unit(benchmark::kMillisecond);

void BM_IsTranslateCommand(benchmark::State& state)
{
    const QString spoken = u"えっと、これを日本語に翻訳してください！"_s;
    translateCommandPhrases();
    for (auto _ : state)
        benchmark::DoNotOptimize(isTranslateCommand(spoken, true));
}
BENCHMARK(BM_IsTranslateCommand);

} // namespace
