#pragma once

#include "core/Expected.h"
#include "integration/ReplySource.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace parlo {

class MailComposer;

// Reads the mail application's selected message and opens replies to it.
//
// Main thread only; the composer must outlive it.
class MailReader {
public:
    struct Failure {
        enum class Kind {
            failed, // `reason` says why
            notRunning,
            nothingSelected,
        };
        Kind kind = Kind::failed;
        QString reason; // for `failed`

        bool operator==(const Failure&) const = default;
    };

    explicit MailReader(MailComposer& composer);

    // The newest selected message, at most `limit` characters of its text. Never
    // starts the mail application: when it is not running, `notRunning`.
    QCoro::Task<core::Expected<ReplySource, Failure>> readSelectedMail(qint64 limit);

    // Opens a reply to the selected message with that id, `draft` at its top. Nothing
    // on success; else the reason, or "notfound" when the message is no longer selected.
    QCoro::Task<std::optional<QString>> openReply(QString messageID, QString draft);

private:
    MailComposer& composer_;
};

} // namespace parlo
