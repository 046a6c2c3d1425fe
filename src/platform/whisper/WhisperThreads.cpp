/*
 * Chooses a decode's thread count from the CPU topology in sysfs and the machine load in
 * /proc/stat. machine() counts distinct package and core pairs. busyCpusOfOthers() samples
 * /proc/stat and this process's CPU clock on either side of a sleep. forWindow() turns that load
 * into idle cores, bounded by the physical cores.
 */
#include "platform/whisper/WhisperThreads.h"

#include <QFile>
#include <QList>
#include <QString>

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace parlo::platform::WhisperThreads {

namespace {

// Returns -1 when the file cannot be opened or holds no integer, and machine() treats -1 as
// unreadable topology.
int readNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int value = file.readAll().trimmed().toInt(&ok);
    return ok ? value : -1;
}

std::optional<CpuTimes> readCpuTimes()
{
    QFile file(u"/proc/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line, the aggregate "cpu" line, is parsed.
    return parseCpuTimes(file.readLine());
}

double ownCpuSeconds()
{
    timespec time{};
    // A failed clock read counts as 0 seconds.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time) != 0)
        return 0;
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

} // namespace

Processors machine()
{
    const int logical = std::max(1, int(std::thread::hardware_concurrency()));
    // Logical CPUs on one core share a (package, core) pair, so the set's size is the physical
    // core count.
    std::set<std::pair<int, int>> cores;
    for (int cpu = 0; cpu < logical; ++cpu) {
        const QString topology = QStringLiteral("/sys/devices/system/cpu/cpu%1/topology/").arg(cpu);
        const int package = readNumber(topology + u"physical_package_id"_s);
        const int core = readNumber(topology + u"core_id"_s);
        // A single unreadable CPU discards the whole count, and the result falls back to the
        // logical CPUs.
        if (package < 0 || core < 0) {
            cores.clear();
            break;
        }
        cores.insert({package, core});
    }
    return {cores.empty() ? logical : int(cores.size()), logical};
}

int forWindow(const Processors& processors, std::optional<double> busyCpus)
{
    // One physical core is kept back, but never below one thread: a single-core machine still gets
    // 1.
    const int most = std::max(1, processors.physicalCores - 1);
    if (!busyCpus || processors.logicalCpus < 1)
        return most;
    const double idleCpus = double(processors.logicalCpus) - std::max(0.0, *busyCpus);
    // Logical CPUs that share a core are worth one core between them.
    const double idleCores = idleCpus * double(processors.physicalCores) / double(processors.logicalCpus);
    // Example: 8 cores, 16 logical CPUs and 5 CPUs busy give 11 idle CPUs × 8/16 = 5.5 idle cores,
    // floored to 5, which lies within 1..7.
    return std::clamp(int(std::floor(idleCores)), 1, most);
}

std::optional<CpuTimes> parseCpuTimes(const QByteArray& procStat)
{
    const qsizetype end = procStat.indexOf('\n');
    const QList<QByteArray> fields = (end < 0 ? procStat : procStat.left(end)).simplified().split(' ');
    // "cpu" user nice system idle iowait irq softirq steal (guest time is inside user and nice)
    if (fields.size() < 9 || fields[0] != "cpu")
        return std::nullopt;
    std::array<std::uint64_t, 8> ticks{};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        bool ok = false;
        ticks[i] = fields[qsizetype(i) + 1].toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    const auto [user, nice, system, idle, iowait, irq, softirq, steal] = ticks;
    CpuTimes times;
    times.busy = user + nice + system + irq + softirq + steal;
    times.total = times.busy + idle + iowait;
    return times;
}

std::optional<double> busyCpusOfOthers(const Processors& processors, std::chrono::milliseconds interval)
{
    const auto before = readCpuTimes();
    const double ownBefore = ownCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(interval);
    const auto after = readCpuTimes();
    const double ownAfter = ownCpuSeconds();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counters that did not advance, or went backwards, give no measurement rather than a
    // meaningless share.
    if (!before || !after || after->total <= before->total || after->busy < before->busy || seconds <= 0)
        return std::nullopt;
    // The busy share of all ticks times the logical CPUs is how many CPUs were busy. For example,
    // 25% of 16 is 4; taking away this process's 1.5 CPU-seconds per second leaves 2.5.
    const double share = double(after->busy - before->busy) / double(after->total - before->total);
    const double all = share * double(processors.logicalCpus);
    return std::max(0.0, all - (ownAfter - ownBefore) / seconds);
}

} // namespace parlo::platform::WhisperThreads
