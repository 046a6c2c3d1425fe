// Decode time per second of audio through the engine (LinuxWhisperInference) and the
// engine's own cost around whisper.cpp: the file check and load, and per decode the
// windows, callbacks, segment copies and seeker, against whisper.cpp's bare
// whisper_init and whisper_full on the same model and input. The tiny test model
// decodes meaningless text, so the figures measure the plumbing, not recognition.
// Both decode each window once at temperature 0 with the same parameters. Overhead =
// engine time / bare time - 1; the aim is under 5 %.
#include "platform/whisper/LinuxWhisperInference.h"
#include "support/TinyWhisperModel.h"

#include <whisper.h>

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Few threads: on a shared machine the spinning of many threads swamps the difference.
constexpr int threads = 2;

QString modelFolder()
{
    static QTemporaryDir folder;
    static const bool written = test::TinyWhisperModel().write(folder.filePath(u"ggml-tiny.bin"_s));
    (void)written;
    return folder.path();
}

std::vector<float> speechLike(double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 16000;
        samples[i] = float((std::fmod(t, 0.4) < 0.25 ? 0.2 : 0.01) * std::sin(2 * M_PI * 140 * t));
    }
    return samples;
}

// Every window decoded once, so the engine does the same work as one bare call.
class OneWindowEach final : public platform::WhisperSegmentSeeker {
public:
    Answer findSeekPointAndSegments(const platform::WhisperDecodingResult& result, const platform::WhisperDecodingOptions&,
                                    const Window& window, const platform::WhisperTokenizer*) override
    {
        return {window.currentSeek + window.segmentSize, result.segments};
    }
};

platform::WhisperEngineConfiguration configuration()
{
    platform::WhisperEngineConfiguration c;
    c.modelFolder = modelFolder();
    c.modelName = u"ggml-tiny.bin"_s;
    c.segmentSeeker = std::make_shared<OneWindowEach>();
    return c;
}

// One temperature and no thresholds: one whisper_full call per window, as bare.
platform::WhisperDecodingOptions singlePass()
{
    platform::WhisperDecodingOptions o;
    o.language = u"ja"_s;
    o.temperatureFallbackCount = 0;
    o.suppressBlank = true;
    return o;
}

void quiet()
{
    whisper_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
}

void engineLoad(benchmark::State& state)
{
    platform::LinuxWhisperInference engine(threads);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.load(configuration()));
}
BENCHMARK(engineLoad)->Unit(benchmark::kMillisecond);

void bareLoad(benchmark::State& state)
{
    quiet();
    const QByteArray path = QDir(modelFolder()).filePath(u"ggml-tiny.bin"_s).toLocal8Bit();
    for (auto _ : state) {
        whisper_context* context = whisper_init_from_file_with_params(path.constData(), whisper_context_default_params());
        benchmark::DoNotOptimize(context);
        whisper_free(context);
    }
}
BENCHMARK(bareLoad)->Unit(benchmark::kMillisecond);

void engineDecode(benchmark::State& state)
{
    platform::LinuxWhisperInference engine(threads);
    const auto model = *engine.load(configuration());
    const auto audio = speechLike(double(state.range(0)));
    int reports = 0;
    for (auto _ : state) {
        auto result = model->transcribe(audio, singlePass(), [&](const platform::WhisperProgress&) {
            ++reports;
            return true;
        });
        benchmark::DoNotOptimize(result);
    }
    state.counters["decodeSecondsPerAudioSecond"] = benchmark::Counter(
        double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(engineDecode)->Arg(2)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void bareDecode(benchmark::State& state)
{
    quiet();
    const QByteArray path = QDir(modelFolder()).filePath(u"ggml-tiny.bin"_s).toLocal8Bit();
    whisper_context* context = whisper_init_from_file_with_params(path.constData(), whisper_context_default_params());
    const auto audio = speechLike(double(state.range(0)));
    // The parameters the engine passes for one window at temperature 0.
    whisper_full_params p = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    p.n_threads = threads;
    p.language = "ja";
    p.no_context = true;
    p.temperature = 0;
    p.temperature_inc = 0;
    p.max_initial_ts = 0;
    p.no_speech_thold = 2.0f;
    p.greedy.best_of = 1;
    p.print_progress = false;
    int encoderStarts = 0;
    p.encoder_begin_callback = [](whisper_context*, whisper_state*, void* starts) {
        return ++*static_cast<int*>(starts) == 1;
    };
    p.encoder_begin_callback_user_data = &encoderStarts;
    for (auto _ : state) {
        encoderStarts = 0;
        benchmark::DoNotOptimize(whisper_full(context, p, audio.data(), int(audio.size())));
    }
    state.counters["decodeSecondsPerAudioSecond"] = benchmark::Counter(
        double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    whisper_free(context);
}
BENCHMARK(bareDecode)->Arg(2)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
