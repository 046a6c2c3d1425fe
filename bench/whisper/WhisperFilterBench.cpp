// The per-take work of the accurate recogniser outside the engine: the speech
// classifier (bounded by the presence gate's 8 s time-out), the speech flags and the
// evidence records of a five-minute take.
#include "platform/speech/SpeechClassifier.h"
#include "recognition/whisper/WhisperSegmentFilter.h"
#include "recognition/whisper/WhisperSegmentRecords.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

std::vector<float> fiveMinuteTake()
{
    std::vector<float> samples(300 * 16000);
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.002);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 16000;
        const double voiced = std::fmod(t, 0.4) < 0.25 ? 0.2 * std::sin(2 * M_PI * 140 * t) : 0.0;
        samples[i] = float(voiced + noise(random));
    }
    return samples;
}

const std::vector<float>& take()
{
    static const std::vector<float> samples = fiveMinuteTake();
    return samples;
}

void classify(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::classifySpeech(take(), {}));
}
BENCHMARK(classify)->Unit(benchmark::kMillisecond);

void speechFlags(benchmark::State& state)
{
    for (auto _ : state) {
        // The levels are recomputed in every iteration, so the time covers the RMS pass as well as
        // the flags that are built from it.
        const auto levels = WhisperSegmentFilter::windowRMSLevels(take(), 16000);
        benchmark::DoNotOptimize(WhisperSegmentFilter::speechFlags(take(), levels, 16000));
    }
}
BENCHMARK(speechFlags)->Unit(benchmark::kMillisecond);

void records(benchmark::State& state)
{
    const auto flags = WhisperSegmentFilter::speechFlags(take(), WhisperSegmentFilter::windowRMSLevels(take(), 16000), 16000);
    SpeechPresence::Report report;
    // Windows start every 0.25 s from -0.5 s until the last start below 300 s, so k runs from 0 to
    // 1201 in -0.5 + 0.25k, which gives 1202 windows.
    for (double start = -0.5; start < 300; start += 0.25)
        report.windows.push_back({start, 1, 0.8});
    std::vector<platform::WhisperSegment> segments;
    // There are 150 segments, one every 2 s and each 1.8 s long, ending at 299.8 s, and every
    // seventh one has the other text. The seek uses integer division: segment i = 20 starts at 40
    // s, 40 / 30 = 1, so its seek is 480000, the first sample (30 s × 16000) of the 30-second
    // window that holds its start.
    for (int i = 0; i < 150; ++i) {
        platform::WhisperSegment s;
        s.text = i % 7 == 0 ? u"ありがとうございました"_s : u"今日は会議の議事録を確認します"_s;
        s.start = float(i * 2);
        s.end = float(i * 2 + 1.8);
        s.seek = (i * 2 / 30) * 480000;
        segments.push_back(s);
    }
    // Only makeFilterSegments is timed, because the flags, report and segments above are built
    // once before the loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(makeFilterSegments(segments, flags, report, 300));
}
BENCHMARK(records)->Unit(benchmark::kMillisecond);

} // namespace

// The take is built once, on the first call of take(), and every benchmark of the run then shares
// that same vector.
BENCHMARK_MAIN();
