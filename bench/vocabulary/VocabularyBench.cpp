#include "core/Regex.h"
#include "vocabulary/DictionaryPackOperations.h"
#include "vocabulary/DictionaryPackRecovery.h"
#include "vocabulary/ImportPreview.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyMatching.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

QString randomKatakana(QRandomGenerator& random, int length)
{
    QString text;
    for (int k = 0; k < length; ++k)
        text.append(QChar(char16_t(0x30A1 + random.bounded(0x59))));
    return text;
}

QString randomLatin(QRandomGenerator& random, int length)
{
    QString text;
    for (int k = 0; k < length; ++k)
        text.append(QChar(char16_t(u'a' + random.bounded(26))));
    return text;
}

// 800 entries: katakana readings, a third of them with a Latin reading as well, and
// Latin terms.
QString fullVocabularyText()
{
    QRandomGenerator random(7);
    QStringList lines;
    for (int i = 0; i < Vocabulary::maximumEntries; ++i) {
        QString line = randomKatakana(random, 3 + random.bounded(10));
        if (i % 3 == 0)
            line += u'|' + randomLatin(random, 2 + random.bounded(8));
        line += u"=Term"_s + QString::number(i);
        lines.append(line);
    }
    return lines.join(u'\n');
}

// A 1,000-character transcript: hiragana and kanji with katakana words and Latin
// words (readings of the vocabulary among them).
QString transcript(const Vocabulary& vocabulary)
{
    QRandomGenerator random(3);
    static const QStringList filler = {u"これは"_s, u"今日の"_s, u"会議で"_s, u"、"_s, u"。"_s};
    QString text;
    while (text.size() < 1000) {
        const int kind = random.bounded(8);
        if (kind == 0)
            text += vocabulary.entries[random.bounded(int(vocabulary.entries.size()))].aliases.last();
        else if (kind == 1)
            text += randomKatakana(random, 2 + random.bounded(6));
        else if (kind == 2)
            text += u' ' + randomLatin(random, 2 + random.bounded(8)) + u' ';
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
        const QString changed = u"extra"_s + QString::number(round++) + u"=X\n"_s + text;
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

// The pack sheet's plans against a vocabulary of 750 lines of the user's plus a pack.
void BM_InstallPack(benchmark::State& state)
{
    const QString text = fullVocabularyText().section(u'\n', 0, 749);
    const auto& pack = *OfficialVocabularyPacks::pack(u"basic"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryPacks::install(pack, text, {}));
}
BENCHMARK(BM_InstallPack)->Unit(benchmark::kMillisecond);

void BM_ReplacePack(benchmark::State& state)
{
    const auto& pack = *OfficialVocabularyPacks::pack(u"basic"_s);
    const auto installation = DictionaryPacks::install(pack, fullVocabularyText().section(u'\n', 0, 749), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryPacks::replace(pack.id, installation.text, installation.ledger));
}
BENCHMARK(BM_ReplacePack)->Unit(benchmark::kMillisecond);

void BM_RecoverLedger(benchmark::State& state)
{
    const auto& pack = *OfficialVocabularyPacks::pack(u"basic"_s);
    const QString text = DictionaryPacks::install(pack, fullVocabularyText().section(u'\n', 0, 749), {}).text;
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryPacks::recoverLedger(text));
}
BENCHMARK(BM_RecoverLedger)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
