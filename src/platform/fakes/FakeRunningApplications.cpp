/*
 * Keeps a mutex-guarded map from process id to executable path and script, which tests fill with
 * add and remove and the RunningApplications queries read. A process scripted to end at a time
 * counts as gone once core::Clock reaches that time, but it stays in the map, so every query
 * filters through alive. requestTermination records each id before looking it up, so
 * terminationRequests also lists requests for unknown or ended processes.
 */
#include "platform/fakes/FakeRunningApplications.h"

namespace parlo::platform {

FakeRunningApplications::FakeRunningApplications(qint64 currentProcessId)
    : current_(currentProcessId)
{
}

void FakeRunningApplications::add(qint64 processId, QString executablePath)
{
    add(processId, std::move(executablePath), Script{});
}

void FakeRunningApplications::add(qint64 processId, QString executablePath, Script script)
{
    std::lock_guard lock(mutex_);
    // Adding an id that is already present replaces its path and script.
    entries_[processId] = {std::move(executablePath), script};
}

void FakeRunningApplications::remove(qint64 processId)
{
    std::lock_guard lock(mutex_);
    entries_.erase(processId);
}

QList<qint64> FakeRunningApplications::terminationRequests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FakeRunningApplications::alive(const Entry& entry) const
{
    // Without an end time the process lives forever; with one it is alive only strictly before
    // that time, so at the end time itself it is already gone.
    return !entry.script.endsAt || core::Clock::now() < *entry.script.endsAt;
}

std::optional<QString> FakeRunningApplications::executablePath(qint64 processId) const
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(processId);
    if (found == entries_.end() || !alive(found->second))
        return std::nullopt;
    return found->second.executablePath;
}

std::vector<RunningProcess> FakeRunningApplications::processes() const
{
    std::lock_guard lock(mutex_);
    std::vector<RunningProcess> result;
    for (const auto& [processId, entry] : entries_)
        if (alive(entry))
            result.push_back({processId, entry.executablePath});
    return result;
}

bool FakeRunningApplications::requestTermination(qint64 processId)
{
    std::lock_guard lock(mutex_);
    requests_.append(processId);
    const auto found = entries_.find(processId);
    if (found == entries_.end() || !alive(found->second))
        return false;
    if (found->second.script.quitsWhenAsked)
        entries_.erase(found);
    return true;
}

} // namespace parlo::platform
