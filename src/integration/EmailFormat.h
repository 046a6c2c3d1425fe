#pragma once

#include "integration/EmailTone.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace parlo::platform {
class SettingsStore;
class Workspace;
} // namespace parlo::platform

namespace parlo {

// The user's e-mail settings, and the formatting of a dictated or drafted text into a
// Japanese business mail: salutation, opening, body, closing and signature.
struct EmailFormat {
    EmailTone tone = EmailTone::polite;
    bool honorific = true; // a salutation line (name + 様) above the body
    QString opening;
    QString closing;
    QString signature;
    QString preferences; // free writing preferences for the language model
    bool opensMailApp = false; // e-mail text goes into a new message instead of being pasted
    bool signatureInMailApp = true; // keep the signature in text handed to the mail application
    QString senderAddress; // sender of new messages; empty: the mail application's default
    bool subjectByAI = true; // new messages get a subject drafted by the language model
    bool trimsForReplies = true; // no opening and signature in a reply window of the mail application

    bool operator==(const EmailFormat&) const = default;

    // The settings key the record is stored under, as JSON data.
    static const QString settingsKey;

    // Reads the stored record. Each field is read on its own: a key that is absent,
    // null, of another type (or a tone that is not one of the three) keeps that field's
    // default, so one bad key does not cost the other settings. Data that is not a JSON
    // object gives the default record.
    static EmailFormat load(const platform::SettingsStore& store);
    void save(platform::SettingsStore& store) const;

    // The stored form: one compact JSON object with all eleven keys.
    QByteArray encoded() const;
    static EmailFormat decoded(const QByteArray& data);

    // The instruction for the language model: the tone's sentence, the preferences and
    // `extra`, trimmed, the non-empty ones joined by one space.
    QString styleInstructions(const QString& extra) const;

    // The finished mail body (see the e-mail settings): salutation when `honorific`,
    // opening when asked for, the trimmed text, the closing unless the text already
    // ends with it, the signature when asked for; parts separated by one blank line.
    QString formatBody(const QString& text, const std::optional<QString>& recipient, bool includesOpening,
                       bool includesSignature) const;

    // A subject made from the body's first line (salutation and opening skipped): its
    // first sentence, cut to 24 characters and "…" when 26 or longer; may be empty.
    QString derivedSubject(const QString& body) const;

    // The body without the "\n\n" + signature that formatBody appends.
    QString removingSignature(const QString& body) const;
};

// The salutation at the start of a text ("山田さん、…"): the name and the rest after it.
std::optional<std::pair<QString, QString>> splitSalutation(const QString& text);

// Whether the body already ends with the closing's sentences (or, for a closing of the
// よろしくお願い… kind, with any short よろしくお願い… phrase).
bool endsWithClosing(const QString& body, const QString& closing);

// The sentences of a text, split at line breaks and 。．！!？?, trimmed of spaces,
// ideographic spaces and full stops.
QStringList mailSentences(const QString& text);

// Whether a window title or subject is a reply's ("Re:", "Re：", "返信", "答复").
bool isReplySubject(const QString& subject);

// A mailto: draft with the subject (when not empty) and the body, every byte other
// than ASCII letters, digits and - . _ ~ percent-encoded, line breaks as CR LF.
std::optional<QUrl> mailtoURL(const QString& subject, const QString& body);
// Opens the draft with the desktop's handler of mailto:; false when none is known or it
// did not open. The workspace must outlive the call.
QCoro::Task<bool> openMailtoDraft(platform::Workspace& workspace, QString subject, QString body);

// The desktop's default mail application (the handler of mailto:), asked anew each time.
std::optional<QString> defaultMailAppURL(const platform::Workspace& workspace);
std::optional<QString> defaultMailAppId(const platform::Workspace& workspace);
// The identifier of the mail application whose messages can be read and answered.
inline const QString appleMailIdentifier = QStringLiteral("com.apple.mail");
QString defaultMailAppName(const platform::Workspace& workspace);
bool defaultMailAppIsAppleMail(const platform::Workspace& workspace);
bool isDefaultMailApp(const platform::Workspace& workspace, qint32 pid);

} // namespace parlo
