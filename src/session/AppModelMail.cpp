#include "session/AppModel.h"

#include "session/MailController.h"

namespace parlo {

// The work of mail replies and new mail is MailController's.

void AppModel::handleReplyHotkeyPress()
{
    mail_->handleReplyHotkeyPress();
}

QCoro::Task<void> AppModel::startReplyDictation()
{
    return mail_->startReplyDictation();
}

QCoro::Task<PolishResult> AppModel::draftReply(QString spoken, ReplySource source)
{
    return mail_->draftReply(std::move(spoken), std::move(source));
}

QCoro::Task<bool> AppModel::composeNewMail()
{
    return mail_->composeNewMail();
}

QString AppModel::newMailBody(const QString& text) const
{
    return mail_->newMailBody(text);
}

} // namespace parlo
