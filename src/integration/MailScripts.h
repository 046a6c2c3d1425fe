#pragma once

#include <QString>

// The fixed handler scripts sent to the mail application. Their arguments are always
// passed as handler parameters, never written into these texts.
namespace parlo::MailScripts {

// composemail(theSubject, theContent, theSender): a visible new message.
const QString& composeMail();
// selectedmail(theLimit): {subject, sender, date, content, message id, count} of the
// newest selected message, or {} when none is selected.
const QString& selectedMail();
// openreply(theID, theDraft): "notfound", "ok-paragraph" or "ok-content".
const QString& openReply();

} // namespace parlo::MailScripts
