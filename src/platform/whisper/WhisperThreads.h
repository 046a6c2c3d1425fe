#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>

namespace parlo::platform {

// How many threads a whisper.cpp decode uses. ggml splits every step of the model over
// its threads and makes them wait for one another after each step; a thread that must
// share its core with other work holds all the others up at every step, so on a busy
// machine several threads decode many times slower than one. Each window is therefore
// decoded with as many threads as there are cores left idle by other work just before it:
// on an idle machine the physical cores but one (left to the user interface), on a busy
// one a single thread. The wait between steps stays OpenMP's (spinning a while, then
// sleeping): spinning threads take no core that other work needs once there are no more of
// them than idle cores, while sleeping would cost every step a wake-up on an idle
// machine. (libgomp reads its wait policy once, when the process starts; ggml's own thread
// pool, the alternative to OpenMP, spins without end.)
namespace WhisperThreads {

struct Processors {
    int physicalCores = 1;
    int logicalCpus = 1;

    bool operator==(const Processors&) const = default;
};

// This machine's processors: the physical cores from the CPU topology in sysfs (the
// logical CPUs where it cannot be read).
Processors machine();

// The threads for a window: the cores other work leaves idle (`busyCpus`, logical CPUs'
// worth of other work; none when it could not be measured), rounded down, at most the
// physical cores but one, at least one.
int forWindow(const Processors& processors, std::optional<double> busyCpus);

// The machine's CPU time in clock ticks, from the first line of /proc/stat.
struct CpuTimes {
    std::uint64_t busy = 0; // user, nice, system, interrupts, stolen by the hypervisor
    std::uint64_t total = 0; // busy, idle and waiting for input

    bool operator==(const CpuTimes&) const = default;
};
std::optional<CpuTimes> parseCpuTimes(const QByteArray& procStat);

// How many logical CPUs other processes keep busy, measured over `interval` (the whole
// machine's CPU time less this process's own; this process's idle decoding threads may
// still be spinning when it is asked). None where /proc/stat cannot be read.
std::optional<double> busyCpusOfOthers(const Processors& processors, std::chrono::milliseconds interval);

// What a decode waits before each window to measure the machine's load.
inline constexpr std::chrono::milliseconds loadInterval{100};

} // namespace WhisperThreads

} // namespace parlo::platform
