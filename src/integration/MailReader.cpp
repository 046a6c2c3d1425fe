/*
 * Reads the mail application's newest selected message and opens replies to it, both through
 * MailComposer::run with the handler texts from MailScripts, so each call waits behind any earlier
 * handler call. The helpers in the anonymous namespace turn the loosely typed script values into
 * text and numbers, and put up with missing items and with numbers that arrive as text.
 */
#include "integration/MailReader.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "integration/MailComposer.h"
#include "integration/MailScripts.h"

#include <algorithm>

namespace parlo {

namespace {

using platform::MailScriptValue;

// Text comes back as it is and an integer as decimal text, so 42 reads as "42"; a null pointer or
// any other kind of value gives an empty string.
QString textOf(const MailScriptValue* value)
{
    if (!value)
        return {};
    if (const QString* text = value->text())
        return *text;
    if (const qint64* number = value->integer())
        return QString::number(*number);
    return {};
}

// Accepts an integer, or text that parses as one after trimming: " 3 " gives 3, "three" gives
// nothing.
std::optional<qint64> integerOf(const MailScriptValue* value)
{
    if (!value)
        return std::nullopt;
    if (const qint64* number = value->integer())
        return *number;
    if (const QString* text = value->text()) {
        bool ok = false;
        const qint64 number = text->trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// An index past the end reads as a missing item, which gives an empty string.
QString trimmedItem(const QList<MailScriptValue>& items, qsizetype index)
{
    return core::Characters::trimmedWhitespaceAndNewlines(textOf(index < items.size() ? &items[index] : nullptr));
}

} // namespace

MailReader::MailReader(MailComposer& composer)
    : composer_(composer)
{
}

QCoro::Task<core::Expected<ReplySource, MailReader::Failure>> MailReader::readSelectedMail(qint64 limit)
{
    if (!composer_.isMailRunning())
        co_return core::unexpected(Failure{Failure::Kind::notRunning, {}});
    QStringList parameters{QString::number(limit)};
    const MailComposer::Result result
        = co_await composer_.run(MailScripts::selectedMail(), QStringLiteral("selectedmail"), std::move(parameters));
    if (!result)
        co_return core::unexpected(Failure{Failure::Kind::failed, result.error().reason});
    const QList<MailScriptValue>* items = result->list();
    // The handler returns an empty list when nothing is selected, so a result that is not a list
    // of at least six items counts as nothingSelected.
    if (!items || items->size() < 6)
        co_return core::unexpected(Failure{Failure::Kind::nothingSelected, {}});

    ReplySource source;
    source.kind = ReplySource::Kind::appleMail;
    source.subject = trimmedItem(*items, 0);
    source.sender = trimmedItem(*items, 1);
    source.date = trimmedItem(*items, 2);
    source.body = core::Graphemes::prefix(trimmedItem(*items, 3), 4000);
    source.messageID = trimmedItem(*items, 4);
    source.appName = QStringLiteral("メール");
    // Item 5 is the selection's size: 3 stays 3, while a missing or unreadable count, 0 or -2 each
    // become 1.
    source.selectedCount = std::max<qint64>(1, integerOf(&(*items)[5]).value_or(1));
    co_return source;
}

QCoro::Task<std::optional<QString>> MailReader::openReply(QString messageID, QString draft)
{
    QStringList parameters{std::move(messageID), std::move(draft)};
    const MailComposer::Result result
        = co_await composer_.run(MailScripts::openReply(), QStringLiteral("openreply"), std::move(parameters));
    if (!result)
        co_return result.error().reason;
    const QString* text = result->text();
    // Both success answers, "ok-paragraph" and "ok-content", start with "ok". A result that is not
    // text counts as "notfound", and any other text is returned as the reason.
    const QString answer = text ? *text : QStringLiteral("notfound");
    if (answer.startsWith(u"ok"))
        co_return std::nullopt;
    co_return answer;
}

} // namespace parlo
