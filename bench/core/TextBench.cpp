/*
 * Times text routines on generated Japanese-looking text: grapheme-based LCS and edit distance,
 * grapheme counting, a large case-insensitive regex alternation (matched with a warm cache, and
 * compiled with a cleared one), and katakana romanisation. Every input comes from a fixed seed, so
 * each run sees the same strings.
 */
#include "core/Graphemes.h"
#include "core/Regex.h"
#include "core/TextDistance.h"
#include "core/Transforms.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

// Japanese-looking text with some multi-unit clusters mixed in.
QString sampleText(int graphemes, quint32 seed)
{
    // Each piece is one grapheme cluster even where it spans several UTF-16 units ("\r\n", the
    // emoji with its skin-tone modifier, e with a combining acute), so a text of n pieces counts n
    // graphemes but may be longer in QString::size().
    static const QStringList pieces = {u"あ"_s, u"い"_s, u"カ"_s, u"ー"_s, u"漢"_s,
                                       u"字"_s, u"、"_s, u"a"_s,  u"1"_s,  u"ガ"_s,
                                       u"\r\n"_s, u"👍🏽"_s, u"e\u0301"_s};
    // A fixed seed gives the same text every run; the callers tell their texts apart only by seed
    // and length.
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < graphemes; ++i)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

QStringList readings(int count)
{
    // The seed is always 11, so readings(800) is exactly the first 800 words of readings(4800).
    QRandomGenerator random(11);
    QStringList result;
    for (int i = 0; i < count; ++i) {
        QString reading;
        // The length is 3 to 10; the offset 0 to 0x58 keeps each character between U+30A1 and
        // U+30F9.
        const int length = 3 + random.bounded(8);
        for (int k = 0; k < length; ++k)
            reading.append(QChar(char16_t(0x30A1 + random.bounded(0x59))));
        result.append(reading);
    }
    return result;
}

QStringList guardedBranches(const QStringList& words)
{
    QStringList branches;
    for (const QString& w : words)
        branches.append(u"(?<![\\u30A1-\\u30FA\\u30FC])"_s + Regex::escape(w)
                        + u"(?![\\u30A1-\\u30FA\\u30FC])"_s);
    return branches;
}

// "(b0)|(b1)|…": one capture group per branch.
QString groupedAlternation(const QStringList& words)
{
    QStringList grouped;
    for (const QString& b : guardedBranches(words))
        grouped.append(u'(' + b + u')');
    return grouped.join(u'|');
}

// A text of 1,000 graphemes holding three of the readings.
QString textWithReadings(const QStringList& words)
{
    QString text = sampleText(1000, 4);
    // Insertions go from the highest offset down, so each offset still refers to the original
    // sample text; the 、 and 。 around each word keep the guards from seeing katakana.
    text.insert(700, u'、' + words[600] + u'。');
    text.insert(500, u'、' + words[400] + u'。');
    text.insert(100, u'、' + words[10] + u'。');
    return text;
}

void graphemeLcs(benchmark::State& state)
{
    const QString a = sampleText(1000, 1);
    const QString b = sampleText(2000, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDistance::lcsLength(a, b));
}
BENCHMARK(graphemeLcs)->Unit(benchmark::kMillisecond);

void graphemeEditDistance(benchmark::State& state)
{
    const QString a = sampleText(1000, 1);
    const QString b = sampleText(2000, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDistance::editDistance(a, b));
}
BENCHMARK(graphemeEditDistance)->Unit(benchmark::kMillisecond);

void graphemeCount(benchmark::State& state)
{
    const QString text = sampleText(1000, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(Graphemes::count(text));
}
BENCHMARK(graphemeCount)->Unit(benchmark::kMicrosecond);

// The straightforward form: 800 capture groups make every backtracking step of ICU
// copy all group slots.
void cachedGroupedAlternation800(benchmark::State& state)
{
    const QStringList words = readings(800);
    const QString pattern = groupedAlternation(words);
    const QString text = textWithReadings(words);
    // This call fills the cache, so each loop pass times the cached lookup plus allMatches.
    Regex::compile(pattern, RegexOption::CaseInsensitive); // warm the cache
    for (auto _ : state) {
        const Regex regex = Regex::compile(pattern, RegexOption::CaseInsensitive);
        benchmark::DoNotOptimize(regex.allMatches(text));
    }
}
BENCHMARK(cachedGroupedAlternation800)->Unit(benchmark::kMillisecond);

void compileAlternation4800(benchmark::State& state)
{
    const QString pattern = groupedAlternation(readings(4800));
    for (auto _ : state) {
        // Clearing the cache first means every pass pays the full compile of 4,800 groups.
        Regex::clearCache();
        benchmark::DoNotOptimize(Regex::compile(pattern, RegexOption::CaseInsensitive).isValid());
    }
}
BENCHMARK(compileAlternation4800)->Unit(benchmark::kMillisecond);

void romaniseKatakana(benchmark::State& state)
{
    // The transform is built once; only apply() is timed.
    const Transform transform = Transform::katakanaToLatin();
    for (auto _ : state)
        benchmark::DoNotOptimize(transform.apply(u"ギットハブリポジトリ"_s));
}
BENCHMARK(romaniseKatakana)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
