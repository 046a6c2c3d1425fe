#pragma once

#include "platform/mail/MailScriptRunner.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <mutex>

namespace parlo::platform {

// The mail application of tests: each handler answers its scripted result after a
// real-time delay; every call is recorded.
class FakeMailScriptRunner final : public MailScriptRunner {
public:
    struct Call {
        QString source;
        QString handler;
        QStringList parameters;
    };
    using Result = core::Expected<MailScriptValue, MailScriptError>;

    void setRunning(bool running) { running_ = running; }
    void answer(const QString& handler, Result result, int delayMs = 0);

    QList<Call> calls() const;

    bool isMailRunning() const override { return running_; }
    Result callHandler(const QString& source, const QString& handler, const QStringList& parameters) override;

private:
    struct Scripted {
        Result result;
        int delayMs = 0;
    };

    std::atomic<bool> running_ = true;
    mutable std::mutex mutex_;
    QHash<QString, Scripted> answers_;
    QList<Call> calls_;
};

} // namespace parlo::platform
