#include "session/AppModel.h"

#include "session/DictationSession.h"
#include "session/MailController.h"


namespace parlo {

// The work of mail replies and new mail is MailController's.

void AppModel::handleReplyHotkeyPress()
{
    if (phase.get() == VoicePhase::idle) {
        replyStart_ = core::spawn([lifetime = run_.lifetime(), model = this]() -> QCoro::Task<void> {
            if (lifetime.alive())
                co_await model->startReplyDictation();
        });
        return;
    }
    if (phase.get() == VoicePhase::recording && replySessionActive.get())
        session_->finishRecording();
}

QCoro::Task<void> AppModel::startReplyDictation()
{
    if (phase.get() != VoicePhase::idle)
        co_return;
    // Taken before the wait: a take begun meanwhile (even one already over) owns the
    // screen, and the reply neither speaks over its result nor records on top of it.
    const Run owner = run_.current();
    const std::optional<ReplySource> source = co_await mail_->chooseReplySource();
    owner.apply([&] {
        if (phase.get() != VoicePhase::idle)
            return;
        if (!source) {
            mail_->sayNoReplySource();
            return;
        }
        replySource.set(source);
        startRecording(false, false, true);
    });
}

} // namespace parlo
