// The work the capture thread does for every buffer: level meter, live gain, and the
// sample collector with its conversion of 48 kHz stereo float to 16 kHz mono.
//
//   build/test/bench/audio/parlo_bench_audio
//
// "realtime_cpu_percent" is the share of one core the path takes at real time;
// "allocations" counts heap allocations inside the measured calls (after start).

#include "audio/LiveInputGain.h"
#include "audio/MicrophoneMeter.h"
#include "audio/PCMCollector.h"
#include "recognition/system/MicrophonePipeline.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

namespace {

thread_local bool counting = false; // only the calling (capture) thread is counted
std::atomic<long> allocations = 0;

} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// Kept out of line: inlined where the (out-of-line) operator new is called, the free()
// would meet a pointer from operator new, which GCC reports as a mismatched pair.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using parlo::platform::AudioBuffer;
using parlo::platform::AudioFormat;

std::unique_ptr<AudioBuffer> speech(const AudioFormat& format, qsizetype frames)
{
    auto buffer = AudioBuffer::make(format, frames);
    buffer->setFrameLength(frames);
    for (int c = 0; c < format.channelCount; ++c) {
        float* data = buffer->floatChannel(c);
        for (qsizetype i = 0; i < frames; ++i)
            data[i] = float(0.02 * std::sin(2 * std::numbers::pi * 220 * double(i) / format.sampleRate));
    }
    return buffer;
}

void capturePath(benchmark::State& state)
{
    const AudioFormat format = AudioFormat::standard(48000, 2);
    const qsizetype frames = state.range(0);
    auto source = speech(format, frames);
    auto buffer = AudioBuffer::make(format, frames);
    parlo::MicrophoneMeter meter(0, 0.001);
    parlo::LiveInputGain gain(1.0);
    auto collector = std::move(*parlo::PCMCollector::make(format));
    double uptime = 0;
    allocations = 0;

    for (auto _ : state) {
        buffer->copyFrom(*source); // the capture fills its buffer anew each cycle
        counting = true;
        meter.ingest(*buffer, uptime);
        (void)collector->append(*buffer);
        gain.apply(*buffer);
        counting = false;
        uptime += double(frames) / format.sampleRate;
        if (collector->limitReached()) { // a 300 s take is full: start the next one
            state.PauseTiming();
            collector = std::move(*parlo::PCMCollector::make(format));
            state.ResumeTiming();
        }
    }
    const double bufferSeconds = double(frames) / format.sampleRate;
    // Time per buffer over the buffer's duration, in percent (printed with a unit "s").
    state.counters["realtime_cpu_percent"] = benchmark::Counter(
        double(state.iterations()) * bufferSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = double(allocations.load());
}

// The fast recogniser's hand-over on the capture thread: a copy into a free slot and a
// wake-up of the conversion thread, which converts and feeds the analyser's input.
void analyserHandOver(benchmark::State& state)
{
    const AudioFormat format = AudioFormat::standard(48000, 2);
    const qsizetype frames = state.range(0);
    auto source = speech(format, frames);
    auto input = std::make_shared<parlo::platform::AnalyzerInputStream>(256);
    input->setOnActivity([weak = std::weak_ptr(input)] { // an analyser that keeps up
        if (auto stream = weak.lock())
            while (stream->pop()) { }
    });
    auto pipeline = std::move(*parlo::MicrophonePipeline::make(format, AudioFormat::standard(16000, 1), input, {}));
    allocations = 0;
    for (auto _ : state) {
        counting = true;
        pipeline->submit(*source);
        counting = false;
    }
    state.counters["allocations"] = double(allocations.load());
}

} // namespace

BENCHMARK(capturePath)->Arg(480)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(analyserHandOver)->Arg(1024)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
