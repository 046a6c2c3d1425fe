#pragma once

#include "core/Clock.h"
#include "platform/desktop/RunningApplications.h"

#include <QList>

#include <map>
#include <mutex>

namespace parlo::platform {

// The process list of tests. Processes are added with the program they run; one may be
// scripted to end at a logical time (see core::Clock) or when asked to terminate.
// Termination requests are recorded.
class FakeRunningApplications final : public RunningApplications {
public:
    struct Script {
        std::optional<core::Clock::TimePoint> endsAt; // gone from then on
        bool quitsWhenAsked = false; // a termination request ends it at once
    };

    explicit FakeRunningApplications(qint64 currentProcessId = 100);

    void add(qint64 processId, QString executablePath);
    void add(qint64 processId, QString executablePath, Script script);
    void remove(qint64 processId);
    QList<qint64> terminationRequests() const;

    qint64 currentProcessId() const override { return current_; }
    std::optional<QString> executablePath(qint64 processId) const override;
    std::vector<RunningProcess> processes() const override;
    bool requestTermination(qint64 processId) override;

private:
    struct Entry {
        QString executablePath;
        Script script;
    };

    bool alive(const Entry& entry) const;

    qint64 current_;
    mutable std::mutex mutex_;
    std::map<qint64, Entry> entries_;
    QList<qint64> requests_;
};

} // namespace parlo::platform
