#pragma once

#include "platform/desktop/RunningApplications.h"

namespace parlo::platform {

// Reads /proc: a process's program is the target of /proc/<id>/exe, which the kernel
// shows only for the user's own processes; the termination request is SIGTERM.
class LinuxRunningApplications final : public RunningApplications {
public:
    qint64 currentProcessId() const override;
    std::optional<QString> executablePath(qint64 processId) const override;
    std::vector<RunningProcess> processes() const override;
    bool requestTermination(qint64 processId) override;
};

} // namespace parlo::platform
