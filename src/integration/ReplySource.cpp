/*
 * Builds reply sources and judges them. senderName derives a salutation name from Mail's sender
 * text, replySourceFromSelection wraps a captured selection, and two predicates decide whether
 * selected text reads as a message.
 */
#include "integration/ReplySource.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "integration/SelectedTextCapture.h"

namespace parlo {

namespace Characters = core::Characters;

std::optional<QString> ReplySource::senderName() const
{
    QString name = sender;
    // For a sender like "'Sales Team' <…>", the text is cut at "<" and its quotes and spaces are
    // stripped from both ends, giving "Sales Team". A bare address keeps its "@" and gives
    // nothing.
    if (const qsizetype bracket = name.indexOf(u'<'); bracket >= 0)
        name.truncate(bracket);
    qsizetype start = 0;
    qsizetype end = name.size();
    auto quoteOrSpace = [](QChar c) { return c == u' ' || c == u'"' || c == u'\''; };
    while (start < end && quoteOrSpace(name[start]))
        ++start;
    while (end > start && quoteOrSpace(name[end - 1]))
        --end;
    name = Characters::trimmedWhitespaceAndNewlines(name.mid(start, end - start));
    if (name.isEmpty() || name.contains(u'@') || core::Graphemes::count(name) > 40)
        return std::nullopt;
    return name;
}

ReplySource replySourceFromSelection(const SelectedTextSnapshot& selection)
{
    ReplySource source;
    source.kind = ReplySource::Kind::selection;
    source.subject = selection.windowTitle;
    source.body = core::Graphemes::prefix(selection.text, 4000);
    source.appName = selection.appName;
    source.selectedCount = 1;
    return source;
}

bool containsJapaneseScalar(const QString& text)
{
    // toUcs4 yields whole code points, so each range test sees one scalar, never half of a
    // surrogate pair.
    for (char32_t c : text.toUcs4()) {
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF))
            return true;
    }
    return false;
}

bool isLikelyMessageText(const QString& text)
{
    const QString trimmed = Characters::trimmedWhitespaceAndNewlines(text);
    // Checks run in order. Under 8 characters fails, any whitespace passes and Japanese passes. A
    // single token then fails if it holds "://" or a dot: "report.pdf" fails, "thankyousomuch"
    // passes.
    if (core::Graphemes::count(trimmed) < 8)
        return false;
    for (char32_t c : trimmed.toUcs4()) {
        if (Characters::isWhitespaceOrNewline(c))
            return true;
    }
    if (containsJapaneseScalar(trimmed))
        return true;
    if (trimmed.contains(QStringLiteral("://")))
        return false;
    return !trimmed.contains(u'.');
}

} // namespace parlo
