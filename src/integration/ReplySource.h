#pragma once

#include <QString>

#include <optional>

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

    // The sender's display name for the reply's salutation: the text before "<",
    // without quotes and spaces; nothing when that is empty, an address, or longer than
    // 40 characters.
    std::optional<QString> senderName() const;

    bool operator==(const ReplySource&) const = default;
};

struct SelectedTextSnapshot;

// The source of a reply to text selected in another application: the selection's
// window title as subject, its text cut to 4000 characters (not trimmed) as body.
ReplySource replySourceFromSelection(const SelectedTextSnapshot& selection);

// Whether any scalar is hiragana, katakana (U+3040–U+30FF) or a CJK unified ideograph
// (U+4E00–U+9FFF).
bool containsJapaneseScalar(const QString& text);

// Whether a selection reads as message text to reply to: at least 8 characters, and
// not a single token that looks like an address, a domain or a file name.
bool isLikelyMessageText(const QString& text);

} // namespace parlo
