#pragma once

#include <QString>

namespace parlo {

// The message a spoken reply answers: the newest selected message in Mail, or text
// the user selected in another application.
struct ReplySource {
    enum class Kind {
        appleMail,
        selection,
    };

    Kind kind = Kind::appleMail;
    QString subject; // the message's subject, or the selection's window title
    QString sender; // as Mail shows it ("Name <address>"); empty for a selection
    QString date; // Mail's date text; empty for a selection
    QString body; // at most 4000 characters
    QString messageID; // empty for a selection
    QString appName;
    qint64 selectedCount = 1;

    bool operator==(const ReplySource&) const = default;
};

} // namespace parlo
