// The accurate recogniser at the real model's size: a model file of large-v3's shapes
// (made by parlo_whisper_large_model, see README.md) loaded and decoded as the app does.
// One run measures one model with one build of whisper.cpp and prints one result row;
// bench/whisper/large-model-bench.sh runs the whole set. Random weights decode
// meaningless tokens, so the end of text is suppressed and a take decodes a fixed number
// of tokens per second of speech; the compute per token does not depend on the weights.
#include "platform/whisper/LinuxWhisperInference.h"
#include "platform/whisper/WhisperGPUDevices.h"
#include "platform/whisper/WhisperModelFile.h"
#include "platform/whisper/WhisperThreads.h"
#include "recognition/whisper/WhisperInferenceBackend.h"

#include <ggml-cpu.h>
#include <whisper.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

constexpr int sampleRate = 16000;

// The usage text goes to standard output for a lone --help, and to standard error when parsing
// fails, in which case main returns 2.
const char* const usage = R"(usage: parlo_bench_whisper_large --model FILE [options]

Measures one model file of large-v3's shapes with this build of whisper.cpp and prints
one tab-separated result row (with --header, the column names first). Progress goes to
standard error.

  --model FILE            the model (parlo_whisper_large_model writes the f16 and q5_0 ones)
  --threads auto|most|N   auto (the default): as the app, chosen by the machine's load
                          before each window; most: the physical cores but one whatever
                          the load (the app's choice before); N: a fixed count
  --busy [N]              keep N logical CPUs busy with other processes while measuring
                          (all of them when N is left out)
  --stages LIST           comma-separated, in this order: load, takes, encoder, decoder
                          (default: all)
  --tokens-per-second X   tokens a take decodes per second of speech (default 6)
  --decoder-tokens N      tokens timed for the decoder's time per token (default 32)
  --gpu                   load and decode on the first GPU ggml lists (an emulated one
                          too, such as Mesa's lavapipe chosen with GGML_VK_VISIBLE_DEVICES);
                          without it, on the processor
  --label TEXT            a note for the row (default: none)
  --header                print the column names before the row

Columns: label, build (llamafile kernels on/off), device (CPU or the GPU's name), model
type, load (idle or busy CPUs),
OpenMP wait policy, threads asked, threads the engine used for the takes' windows and
for the encoder and decoder, file check in s and
MiB read by it, engine load in s (check included), peak resident memory in MiB, the
engine's total for a 5 s and a 20 s take in s (one window each, mel, encoder and the
tokens), encoder time for one window in s, decoder time per token in ms.
)";

struct Options {
    QString model;
    // An unset count lets threadsNow and the engine pick a count from the machine's load each time
    // one is needed.
    std::optional<int> threads; // none: auto
    int busyCpus = 0;
    // The default runs all four stages. --stages clears this set and fills it from its own list.
    std::set<std::string> stages{"load", "takes", "encoder", "decoder"};
    double tokensPerSecond = 6;
    int decoderTokens = 32;
    QString label = u"-"_s;
    bool header = false;
    bool gpu = false;
};

// Returns nullopt for an unknown argument, for a valued option that is the last argument, or when
// no --model is given. The value lambda moves i past the value it consumes.
std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    const int logical = platform::WhisperThreads::machine().logicalCpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--model") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            o.model = QString::fromStdString(*v);
        } else if (arg == "--threads") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            // "most" asks forWindow for its choice when other processes are using 0.0 CPUs, so it
            // ignores the real load.
            if (*v == "most")
                o.threads = platform::WhisperThreads::forWindow(platform::WhisperThreads::machine(), 0.0);
            else if (*v != "auto")
                o.threads = std::max(1, std::atoi(v->c_str()));
        } else if (arg == "--busy") {
            // The count is optional and is read only when the next argument starts with a digit,
            // so "--busy --gpu" loads every logical CPU. A count is clamped to 1..logical, so 64
            // on a 16-CPU machine gives 16.
            o.busyCpus = logical;
            if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])))
                o.busyCpus = std::clamp(std::atoi(argv[++i]), 1, logical);
        } else if (arg == "--stages") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            o.stages.clear();
            // Empty items are skipped and spaces trimmed. Names are not checked, so an unknown one
            // is simply never matched, and the set ignores the order given.
            for (const QString& stage : QString::fromStdString(*v).split(u',', Qt::SkipEmptyParts))
                o.stages.insert(stage.trimmed().toStdString());
        } else if (arg == "--tokens-per-second") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            // Text that is not a number gives 0 here, but take still decodes at least one token.
            o.tokensPerSecond = std::atof(v->c_str());
        } else if (arg == "--decoder-tokens") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            o.decoderTokens = std::max(1, std::atoi(v->c_str()));
        } else if (arg == "--label") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            o.label = QString::fromStdString(*v);
        } else if (arg == "--header") {
            o.header = true;
        } else if (arg == "--gpu") {
            o.gpu = true;
        } else {
            return std::nullopt;
        }
    }
    if (o.model.isEmpty())
        return std::nullopt;
    return o;
}

// Processes that each keep one CPU busy, as a compile in the background would, until
// they are stopped (or this process ends).
class BackgroundLoad {
public:
    // Each child asks to be killed when its parent dies. The getppid check covers a parent that
    // died between fork and prctl. A failed fork (pid < 0) is skipped, so fewer CPUs than asked
    // may end up busy.
    explicit BackgroundLoad(int cpus)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < cpus; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                // The volatile value keeps the compiler from dropping the endless loop's work, so
                // the child keeps its CPU busy.
                volatile double x = 1;
                for (;;)
                    x = x * 1.0000001 + 1e-9;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1)); // let the scheduler spread them
    }

    // Each child is killed and then reaped, so none is left running or as a zombie once the load
    // is dropped.
    ~BackgroundLoad()
    {
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Copying is deleted so that two objects can never kill and wait on the same children.
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

private:
    std::vector<pid_t> pids_;
};

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status or /proc/self/io, as a number.
qint64 procField(const char* file, const QByteArray& name)
{
    // Returns -1 when the file cannot be opened or has no such field. Otherwise it returns the
    // first word after "name:", so "VmHWM:   123456 kB" gives 123456.
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

double peakMiB()
{
    // VmHWM is the peak resident set in kB, so dividing by 1024 gives MiB. A failed read gives a
    // small negative figure.
    return double(procField("/proc/self/status", "VmHWM")) / 1024.0; // kB
}

qint64 bytesRead()
{
    // rchar counts every byte this process has passed through read calls, including bytes served
    // from the page cache, so differences between two readings give the I/O of the code run in
    // between.
    return procField("/proc/self/io", "rchar");
}

// A voiced buzz in syllable-long bursts: the compute does not depend on it.
std::vector<float> speechLike(double seconds)
{
    // The signal has a 0.4 s period: 0.25 s of a 140 Hz sine at amplitude 0.2, then 0.15 s at
    // 0.01. A 5 s take is 80000 samples.
    std::vector<float> samples(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        samples[i] = float((std::fmod(t, 0.4) < 0.25 ? 0.2 : 0.01) * std::sin(2 * M_PI * 140 * t));
    }
    return samples;
}

// The thread counts the engine chose for its windows, from its debug log.
QStringList engineThreads;

// This handler replaces Qt's default one, so every other Qt message is dropped. A line such as
// "decoding window 0 … with 6 threads" appends "6".
void keepThreadChoices(QtMsgType, const QMessageLogContext&, const QString& message)
{
    static const QRegularExpression choice(u"^decoding window \\d+ .* with (\\d+) threads"_s);
    if (const auto match = choice.match(message); match.hasMatch())
        engineThreads.append(match.captured(1));
}

struct Row {
    QString type = u"-"_s;
    QString device; // CPU or the GPU's name
    int threadsUsed = 0;
    // Figures of stages that were not run stay empty and print as "-".
    std::optional<double> checkSeconds, checkMiB, loadSeconds, peak, take5, take20, encoder, decoderMs;
};

QString figure(const std::optional<double>& value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : u"-"_s;
}

// For auto, the load of other processes is sampled over loadInterval at each call, so the encoder
// and decoder stages can each get a different count.
int threadsNow(const Options& options)
{
    if (options.threads)
        return *options.threads;
    const auto processors = platform::WhisperThreads::machine();
    return platform::WhisperThreads::forWindow(
        processors, platform::WhisperThreads::busyCpusOfOthers(processors, platform::WhisperThreads::loadInterval));
}

void measureCheck(const Options& options, Row& row)
{
    const qint64 before = bytesRead();
    const auto start = std::chrono::steady_clock::now();
    // The time and the rchar difference cover only WhisperModelFile::open.
    const auto checked = platform::WhisperModelFile::open(options.model);
    row.checkSeconds = since(start);
    row.checkMiB = double(bytesRead() - before) / (1024.0 * 1024.0);
    if (checked) {
        // The remainder after GGML_QNT_VERSION_FACTOR drops the quantisation version from the file
        // type. The base 8 is named q5_0 and 1 is named f16, and any other base is printed as its
        // number. A refused file leaves the type as "-", but its check figures are still recorded.
        const int base = checked->dimensions.fileType % GGML_QNT_VERSION_FACTOR;
        row.type = base == 8 ? u"q5_0"_s : base == 1 ? u"f16"_s : QString::number(base);
    } else {
        std::fprintf(stderr, "the model file is refused: %s\n",
                     qPrintable(platform::WhisperModelFile::message(checked.error())));
    }
}

// The engine as the app drives it, on a take of `seconds`: one window, decoded once.
double take(platform::WhisperModelInstance& model, double seconds, const Options& options)
{
    platform::WhisperDecodingOptions o = WhisperInferenceBackend::firstPassOptions();
    // With no fallback, each window is decoded once, as in the first pass the app makes.
    o.temperatureFallbackCount = 0;
    o.withoutTimestamps = true; // random weights would end the window at a timestamp
    // Suppressing this token, used as the end of text, keeps random weights from ending the window
    // early.
    o.suppressTokens = std::vector<int>{model.tokenizer()->specialTokenBegin()}; // the end of text
    // Rounded and at least 1: a 5 s take at 6 tokens a second gives 30 tokens, and a 20 s take
    // gives 120.
    const int tokens = std::max(1, int(std::lround(seconds * options.tokensPerSecond)));
    const auto audio = speechLike(seconds);
    int decoded = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto result = model.transcribe(audio, o, [&](const platform::WhisperProgress& report) {
        decoded = int(report.tokens.size());
        // Returning false once the target is reached cancels the transcription, so a normal take
        // ends as a cancelled error.
        return decoded < tokens;
    });
    const double elapsed = since(start);
    // Reports a take that succeeded, failed other than by cancelling, or stopped short of its
    // target. The elapsed time is returned either way.
    if (result || !result.error().cancelled || decoded < tokens)
        std::fprintf(stderr, "  the %.0f s take decoded %d of %d tokens\n", seconds, decoded, tokens);
    std::fprintf(stderr, "  %.0f s take (%d tokens): %.2f s\n", seconds, tokens, elapsed);
    return elapsed;
}

bool measureEngine(const Options& options, Row& row)
{
    platform::LinuxWhisperInference engine(options.threads, true);
    platform::WhisperEngineConfiguration configuration;
    const QFileInfo file(options.model);
    configuration.modelFolder = file.absolutePath();
    configuration.modelName = file.fileName();
    const auto units = options.gpu ? platform::WhisperComputeUnits::cpuAndGPU
                                   : platform::WhisperComputeUnits::cpuAndNeuralEngine;
    // The mel, encoder and decoder are all given the same compute units.
    configuration.melCompute = configuration.audioEncoderCompute = configuration.textDecoderCompute = units;
    const auto start = std::chrono::steady_clock::now();
    const auto loaded = engine.load(configuration);
    // The load time includes the engine's own check of the file.
    row.loadSeconds = since(start);
    if (!loaded) {
        std::fprintf(stderr, "the engine could not load the model: %s\n", qPrintable(loaded.error().description));
        return false;
    }
    std::fprintf(stderr, "  engine load: %.2f s\n", *row.loadSeconds);
    const platform::WhisperPlacement placement = (*loaded)->placement();
    // Without a GPU in the placement, the device is recorded as "CPU".
    row.device = placement.gpu.value_or(u"CPU"_s);
    if (placement.notice)
        std::fprintf(stderr, "  %s\n", qPrintable(*placement.notice));
    if (options.stages.count("takes")) {
        row.take5 = take(**loaded, 5, options);
        row.take20 = take(**loaded, 20, options);
        // engineThreads has been filled by keepThreadChoices from the engine's debug lines during
        // the two takes.
        std::fprintf(stderr, "  threads of the takes' windows: %s\n", qPrintable(engineThreads.join(u' ')));
    }
    // Peak memory is read here after the takes, and measureStages later keeps the larger of this
    // and its own reading.
    row.peak = peakMiB();
    return true;
}

// These deleters let unique_ptr free the context and state on every return path.
struct ContextFree {
    void operator()(whisper_context* c) const { whisper_free(c); }
};
struct StateFree {
    void operator()(whisper_state* s) const { whisper_free_state(s); }
};

void measureStages(const Options& options, Row& row)
{
    // whisper.cpp's log output is silenced for the bare stages, which run on their own context and
    // not through the engine.
    whisper_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
    whisper_context_params parameters = whisper_context_default_params();
    const auto gpu = options.gpu ? platform::firstWhisperGPU(true) : std::nullopt;
    parameters.use_gpu = gpu.has_value();
    parameters.gpu_device = gpu ? gpu->index : 0;
    // This is filled only when the engine did not run, that is when load and takes were both
    // skipped.
    if (row.device.isEmpty())
        row.device = gpu ? gpu->name : u"CPU"_s;
    std::unique_ptr<whisper_context, ContextFree> context(
        whisper_init_from_file_with_params_no_state(QFile::encodeName(options.model).constData(), parameters));
    // If the context or state cannot be made, nothing is printed and the encoder and decoder
    // figures stay "-".
    if (!context)
        return;
    std::unique_ptr<whisper_state, StateFree> state(whisper_init_state(context.get()));
    if (!state)
        return;
    whisper_context* c = context.get();

    if (options.stages.count("encoder")) {
        const int threads = threadsNow(options);
        row.threadsUsed = threads;
        const auto audio = speechLike(5);
        // The mel is computed before the clock starts, so the time is the encoder's alone, at
        // offset 0.
        whisper_pcm_to_mel_with_state(c, state.get(), audio.data(), int(audio.size()), threads);
        const auto start = std::chrono::steady_clock::now();
        whisper_encode_with_state(c, state.get(), 0, threads);
        row.encoder = since(start);
        std::fprintf(stderr, "  encoder, one window, %d threads: %.2f s\n", threads, *row.encoder);
    }
    if (options.stages.count("decoder")) {
        const int threads = threadsNow(options);
        row.threadsUsed = threads;
        // The four-token prompt is decoded once outside the timing, so each timed call adds one
        // token to a filled cache.
        const std::vector<whisper_token> prompt = {whisper_token_sot(c), whisper_token_lang(c, whisper_lang_id("ja")),
                                                   whisper_token_transcribe(c), whisper_token_not(c)};
        whisper_decode_with_state(c, state.get(), prompt.data(), int(prompt.size()), 0, threads);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < options.decoderTokens; ++i) {
            // The ids 1000, 1037, 1074 and so on are used with n_past = 4 + i. Dividing the total
            // time by the token count gives ms per token: 32 tokens in 0.8 s is 25 ms.
            const whisper_token token = 1000 + 37 * i;
            whisper_decode_with_state(c, state.get(), &token, 1, int(prompt.size()) + i, threads);
        }
        row.decoderMs = since(start) * 1000.0 / options.decoderTokens;
        std::fprintf(stderr, "  decoder, %d threads: %.1f ms per token\n", threads, *row.decoderMs);
    }
    // value_or(0) covers runs where measureEngine did not record a peak.
    row.peak = std::max(row.peak.value_or(0), peakMiB());
}

} // namespace

int main(int argc, char** argv)
{
    // --help is honoured only as the only argument. Anywhere else it is an unknown option, and the
    // usage goes to standard error.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    const auto parsed = parse(argc, argv);
    if (!parsed) {
        std::fputs(usage, stderr);
        return 2;
    }
    const Options& options = *parsed;
    if (!QFileInfo(options.model).isFile()) {
        std::fprintf(stderr, "no model file at %s\n", qPrintable(options.model));
        return 1;
    }

    // This turns on the engine's debug category so that its per-window thread lines reach
    // keepThreadChoices.
    QLoggingCategory::setFilterRules(u"parlo.whisper.debug=true"_s);
    qInstallMessageHandler(keepThreadChoices);

    // Before any thread starts: the load is made of forked processes.
    std::optional<BackgroundLoad> load;
    // The load lives until main returns, when its destructor kills the children. Early returns
    // also go through it.
    if (options.busyCpus > 0)
        load.emplace(options.busyCpus);

    Row row;
    // The wait policy is only reported in the row. It is not set here.
    const char* waitPolicy = std::getenv("OMP_WAIT_POLICY");
    std::fprintf(stderr, "%s: %s, llamafile %s, %s\n", qPrintable(QFileInfo(options.model).fileName()),
                 options.threads ? qPrintable(QString::number(*options.threads) + u" threads"_s) : "threads by load",
                 ggml_cpu_has_llamafile() ? "on" : "off",
                 options.busyCpus ? qPrintable(QString::number(options.busyCpus) + u" CPUs busy"_s) : "idle");
    measureCheck(options, row);
    std::fprintf(stderr, "  file check: %.3f s, %.1f MiB read\n", *row.checkSeconds, *row.checkMiB);
    // A failed engine load returns 1 before any row is printed, so the bare stages are not
    // measured either.
    if (options.stages.count("load") || options.stages.count("takes")) {
        if (!measureEngine(options, row))
            return 1;
    }
    if (options.stages.count("encoder") || options.stages.count("decoder"))
        measureStages(options, row);

    // These column names must stay in the same order as the fields below.
    if (options.header) {
        std::puts("label\tbuild\tdevice\tmodel\tload\twait\tthreads\ttake_threads\tstage_threads\tcheck_s\tcheck_MiB\tload_"
                  "s\tpeak_MiB\ttake5_s\t"
                  "take20_s\tencoder_s\tdecoder_ms_per_token");
    }
    const QStringList fields = {
        options.label,
        ggml_cpu_has_llamafile() ? u"llamafile"_s : u"plain"_s,
        row.device.isEmpty() ? u"-"_s : row.device,
        row.type,
        options.busyCpus ? QString::number(options.busyCpus) + u" busy"_s : u"idle"_s,
        waitPolicy ? QString::fromLatin1(waitPolicy) : u"default"_s,
        options.threads ? QString::number(*options.threads) : u"auto"_s,
        engineThreads.isEmpty() ? u"-"_s : engineThreads.join(u','),
        row.threadsUsed ? QString::number(row.threadsUsed) : u"-"_s,
        figure(row.checkSeconds, 3),
        figure(row.checkMiB, 1),
        figure(row.loadSeconds, 2),
        figure(row.peak, 0),
        figure(row.take5, 2),
        figure(row.take20, 2),
        figure(row.encoder, 2),
        figure(row.decoderMs, 1),
    };
    std::puts(qPrintable(fields.join(u'\t')));
    return 0;
}
