#include "session/AppModel.h"

#include "session/DictationSession.h"
#include "session/MailController.h"

#include <QPointer>

namespace parlo {

// The work of mail replies and new mail is MailController's.

void AppModel::handleReplyHotkeyPress()
{
    if (phase.get() == VoicePhase::idle) {
        const QPointer<AppModel> self(this);
        replyStart_ = core::spawn([self]() -> QCoro::Task<void> {
            if (self)
                co_await self->startReplyDictation();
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
    const QPointer<AppModel> self(this);
    const std::optional<ReplySource> source = co_await mail_->chooseReplySource();
    if (!self || phase.get() != VoicePhase::idle)
        co_return;
    if (!source) {
        mail_->sayNoReplySource();
        co_return;
    }
    replySource.set(source);
    session_->startRecording(false, false, true);
}



} // namespace parlo
