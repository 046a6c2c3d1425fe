/*
 * Checks and cleans reply drafts from a language model. stripMailHeaderLines drops lines that look
 * like mail headers, numberTokens pulls figures out of text, and replyDraftIssue rejects a draft
 * that is empty, opens with a model's preamble, or holds a figure found in no reference text.
 */
#include "integration/ReplyDraftChecks.h"

#include "core/Characters.h"
#include "core/Regex.h"
#include "core/Transforms.h"

#include <QSet>

namespace parlo {

namespace Characters = core::Characters;

namespace {

// Keys are compared after lowercasing, so "Subject" and "SUBJECT" both match "subject".
const QStringList headerKeys{
    QStringLiteral("件名"), QStringLiteral("subject"), QStringLiteral("宛先"),
    QStringLiteral("to"), QStringLiteral("差出人"), QStringLiteral("from"),
    QStringLiteral("cc"), QStringLiteral("日付"), QStringLiteral("date"),
};

const QStringList preamblePrefixes{
    QStringLiteral("もちろん"), QStringLiteral("承知しました"), QStringLiteral("かしこまりました"),
    QStringLiteral("Sure"), QStringLiteral("Certainly"), QStringLiteral("Here is"),
    QStringLiteral("As an AI"), QStringLiteral("申し訳ありません"), QStringLiteral("以下が"),
    QStringLiteral("以下に"),
};

// Only the text before the first colon, ASCII or full-width, is the key. "Subject: Hi" is dropped.
// "Meeting at 10:00" is kept, because its key "meeting at 10" is not listed.
bool isHeaderLine(const QString& line)
{
    const QString trimmed = Characters::trimmedWhitespace(line);
    if (trimmed.isEmpty())
        return false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == u':' || trimmed[i] == u'：') {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return false;
    const QString key = Characters::lowercased(Characters::trimmedWhitespace(trimmed.left(colon)));
    return headerKeys.contains(key);
}

} // namespace

QString stripMailHeaderLines(const QString& text)
{
    QString unified = text;
    // CRLF becomes LF before splitting, so no kept line ends in a carriage return.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList kept;
    for (const QString& line : unified.split(u'\n')) {
        if (!isHeaderLine(line))
            kept.append(line);
    }
    QString result = Characters::trimmedWhitespaceAndNewlines(kept.join(u'\n'));
    // One replace pass turns four newlines into three, since matches do not overlap, so it repeats
    // until only two remain.
    while (result.contains(QStringLiteral("\n\n\n")))
        result.replace(QStringLiteral("\n\n\n"), QStringLiteral("\n\n"));
    return result;
}

QStringList numberTokens(const QString& text)
{
    // Full-width digits are converted first, so "１２" yields "12"; "3.14", "1,000" and "10:30" each
    // stay one token.
    static const core::Regex pattern = core::Regex::compile(QStringLiteral("[0-9]+(?:[.,:][0-9]+)*"));
    QStringList tokens;
    for (const auto& match : pattern.allMatches(core::Transform::fullwidthToHalfwidth().apply(text)))
        tokens.append(match.captured());
    return tokens;
}

std::optional<QString> replyDraftIssue(const QString& draft, const QStringList& references)
{
    const QString trimmed = Characters::trimmedWhitespaceAndNewlines(draft);
    if (trimmed.isEmpty())
        return QStringLiteral("返信文が空でした");
    // Prefixes match case-sensitively, and only at the start of the trimmed draft.
    for (const QString& prefix : preamblePrefixes) {
        if (trimmed.startsWith(prefix))
            return QStringLiteral("AIの前置きを検出しました");
    }
    QSet<QString> known;
    for (const QString& reference : references) {
        for (const QString& token : numberTokens(reference))
            known.insert(token);
    }
    QStringList unknown;
    // Tokens are compared as exact text, so "1,000" in the draft does not match "1000" in a
    // reference. With no references, every figure is unknown.
    for (const QString& token : numberTokens(trimmed)) {
        if (!known.contains(token))
            unknown.append(token);
    }
    if (unknown.isEmpty())
        return std::nullopt;
    return QStringLiteral("相手のメールにも指示にもない数字（") + unknown.mid(0, 3).join(u'・')
        + QStringLiteral("）を検出しました");
}

} // namespace parlo
