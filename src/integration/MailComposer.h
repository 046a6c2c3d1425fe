#pragma once

#include "core/Clock.h"
#include "core/Expected.h"
#include "core/Lifetime.h"
#include "platform/mail/MailScriptRunner.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace parlo {

// Runs the mail application's handlers one at a time on a serial worker thread and
// makes new messages. Every call ends by its time-out at the latest.
//
// Main thread only (the handlers themselves run on the worker thread).
class MailComposer {
public:
    // Why a handler call failed: the script's message, "エラー " and the error number,
    // or "スクリプトを用意できませんでした".
    struct ScriptFailure {
        QString reason;

        bool operator==(const ScriptFailure&) const = default;
    };

    using Result = core::Expected<platform::MailScriptValue, ScriptFailure>;

    // How long a call may wait for the mail application (its own automation time-out
    // is two minutes; nobody waits that long for a draft).
    static constexpr core::Duration defaultTimeout = std::chrono::seconds(30);

    explicit MailComposer(std::shared_ptr<platform::MailScriptRunner> runner, core::Duration timeout = defaultTimeout);
    ~MailComposer();
    MailComposer(const MailComposer&) = delete;
    MailComposer& operator=(const MailComposer&) = delete;

    bool isMailRunning() const { return runner_->isMailRunning(); }

    // Calls `handler` of `source` with `parameters` (passed as values) after every
    // earlier call has ended.
    QCoro::Task<Result> run(QString source, QString handler, QStringList parameters);

    // A visible new message with the subject and content; an empty sender keeps the
    // mail application's default. Nothing on success, else the failure's reason.
    QCoro::Task<std::optional<QString>> compose(QString subject, QString content, QString sender);

    static ScriptFailure failureFor(const platform::MailScriptError& error);

    struct Queue;

private:
    std::shared_ptr<platform::MailScriptRunner> runner_;
    core::Duration timeout_;
    std::shared_ptr<Queue> queue_;
};

} // namespace parlo
