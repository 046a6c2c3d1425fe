#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace parlo::platform {

// One process of the current user, with the program it runs.
struct RunningProcess {
    qint64 processId = 0;
    QString executablePath; // absolute, symbolic links resolved

    bool operator==(const RunningProcess&) const = default;
};

// The processes running on this computer, as far as the current user may see them.
//
// Contract: any thread; every call reads the system afresh (a process may end between
// two calls). Processes of other users, and ones that have ended but are not yet
// reaped, are not reported.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;

    virtual qint64 currentProcessId() const = 0;
    // The program `processId` runs; nothing when no such process is visible.
    virtual std::optional<QString> executablePath(qint64 processId) const = 0;
    virtual std::vector<RunningProcess> processes() const = 0;
    // Asks the process to quit (the polite request it may handle by saving and
    // quitting, not a forced end). False when the request could not be delivered.
    virtual bool requestTermination(qint64 processId) = 0;
};

} // namespace parlo::platform
