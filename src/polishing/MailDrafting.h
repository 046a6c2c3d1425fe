#pragma once

#include "integration/EmailTone.h"
#include "integration/ReplySource.h"

#include <QString>

#include <optional>

// The texts of the two mail requests to the language model (a reply body from a
// spoken instruction, a subject for a body) and the cleaning of a proposed subject.
namespace parlo::MailDrafting {

inline constexpr qsizetype replyBodyLimit = 2500; // characters of the mail sent for a reply
inline constexpr qsizetype subjectBodyLimit = 800; // characters of the body sent for a subject
inline constexpr qsizetype longestSubject = 40; // characters (the instructions ask for 20)

// The tone's sentence and the extra style text (trimmed), the non-empty ones joined by
// one blank.
QString replyStyleText(EmailTone tone, const QString& extra);
// The four fixed lines, then the style text.
QString replyInstructions(EmailTone tone, const QString& extra);
// {"mail":{"subject":…,"sender":…,"body":first 2500 characters},"instruction":…},
// compact, slashes as they are; nothing when it cannot be written as valid UTF-8.
std::optional<QString> replyRequestJson(const ReplySource& mail, const QString& instruction);
QString replyPrompt(const QString& requestJson);

const QString& subjectInstructions();
// "本文:", a line feed and the first 800 characters of the body (untrimmed).
QString subjectPrompt(const QString& body);

// The model's answer reduced to a subject: its first non-empty line without a "件名:"
// style prefix and without surrounding quotes and brackets; nothing when that is
// empty or longer than 40 characters.
std::optional<QString> cleanMailSubject(const QString& answer);

} // namespace parlo::MailDrafting
