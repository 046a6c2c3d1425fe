#pragma once

#include "core/Task.h"
#include "integration/ReplySource.h"
#include "polishing/PolishResult.h"

#include <QString>

namespace parlo {

class AppModel;
class RunIdentity;
class VocabularyController;
class TextPolisher;

// Mail: the reply dictation (choosing the message answered, drafting the reply) and
// handing a finished text to the mail application as a new message. Owned by `AppModel`
// and used by the dictation session. Main thread only.
class MailController {
public:
    MailController(AppModel& model, RunIdentity& run, VocabularyController& vocabulary, TextPolisher& polisher);
    MailController(const MailController&) = delete;
    MailController& operator=(const MailController&) = delete;

    // The message a reply dictation answers: the selection of another application, else
    // the mail application's selected message, else the last one; none when there is none.
    QCoro::Task<std::optional<ReplySource>> chooseReplySource();
    // The status says that no message to answer was found.
    void sayNoReplySource();
    // The reply to `source` that the spoken instruction asks for, formatted as a mail;
    // when no draft could be written, the spoken text polished as a mail. Never fails.
    QCoro::Task<PolishResult> draftReply(QString spoken, ReplySource source);
    // Opens the finished transcript as a new message (subject from the language model
    // or derived from the text) and says how in `status`; true when a draft opened.
    // Belongs to the session current when it is called: once that session is cancelled
    // or superseded, nothing more is done or shown.
    QCoro::Task<bool> composeNewMail();
    QString newMailBody(const QString& text) const;

private:
    AppModel& model_;
    RunIdentity& run_;
    VocabularyController& vocabulary_;
    TextPolisher& polisher_;
};

} // namespace parlo
