/*
 * Stores the user's e-mail settings as one JSON object under settingsKey and turns drafted text
 * into a finished mail. decoded reads each key on its own through readField, encoded writes all of
 * them, and load and save move those bytes through the settings store. formatBody, derivedSubject
 * and removingSignature work from the same trimmed fields and share splitSalutation, mailSentences
 * and endsWithClosing. The free functions at the end build mailto: drafts and ask the workspace,
 * on each call, about the desktop's mailto: handler.
 */
#include "integration/EmailFormat.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/JsonParser.h"
#include "core/JsonWriter.h"
#include "core/Lines.h"
#include "core/Regex.h"
#include "platform/desktop/Workspace.h"
#include "platform/settings/SettingsStore.h"

namespace parlo {

namespace Characters = core::Characters;
namespace Graphemes = core::Graphemes;

// Both load and save use this key, so changing it leaves previously saved settings unread.
const QString EmailFormat::settingsKey = QStringLiteral("emailFormat");

namespace {

// Every stored text field is compared or joined through this, so stray spaces or newlines in the
// settings have no effect.
QString trimmed(const QString& text)
{
    return Characters::trimmedWhitespaceAndNewlines(text);
}

// Overwrites `field` only when the key holds a value of the field's type.
template<typename T>
void readField(const core::JsonObject& object, const char* key, T& field)
{
    // Both the outer and the inner optional must be engaged; otherwise `field` keeps the value it
    // already had, usually the default.
    if (auto value = object.getOptional<T>(key); value && value->has_value())
        field = **value;
}

// Used by formatBody so that a recipient written "山田 太郎" is compared as "山田太郎" against a
// salutation name.
QString withoutWhitespaceAndNewlines(const QString& text)
{
    QString result;
    // Iterates Unicode scalars rather than UTF-16 units, so a surrogate pair is kept or dropped
    // whole.
    for (char32_t c : text.toUcs4()) {
        if (!Characters::isWhitespaceOrNewline(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

// Empty pieces are dropped, so "a。。b" gives ["a", "b"] and a text made only of separators gives an
// empty list.
QStringList splitAtAny(const QString& text, const QString& separators)
{
    QStringList pieces;
    QString current;
    for (char32_t c : text.toUcs4()) {
        const QString scalar = QString::fromUcs4(&c, 1);
        if (separators.contains(scalar)) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current.append(scalar);
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

// Only ASCII spaces, ideographic spaces and ASCII full stops are stripped; for example " 以上. "
// gives "以上".
QString trimmedSentence(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto trimmable = [](QChar c) { return c == u' ' || c == u'\u3000' || c == u'.'; };
    while (start < end && trimmable(text[start]))
        ++start;
    while (end > start && trimmable(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// mailSentences treats each of these line-break scalars as a sentence end.
const QString lineBreaks = QStringLiteral("\n\u000B\u000C\r\u0085\u2028\u2029");

} // namespace

// Text that does not parse, or a top-level value that is not an object, gives the default record;
// past that point each key succeeds or fails on its own.
EmailFormat EmailFormat::decoded(const QByteArray& data)
{
    EmailFormat format;
    auto parsed = core::parseJson(data);
    if (!parsed)
        return format;
    const core::JsonObject* object = parsed->objectIf();
    if (!object)
        return format;
    // The tone is stored as its raw string, so an unknown string leaves the default tone instead
    // of failing the decode.
    if (auto tone = object->getOptional<QString>("tone"); tone && tone->has_value()) {
        if (auto known = emailToneFromRawValue(**tone))
            format.tone = *known;
    }
    readField(*object, "honorific", format.honorific);
    readField(*object, "opening", format.opening);
    readField(*object, "closing", format.closing);
    readField(*object, "signature", format.signature);
    readField(*object, "preferences", format.preferences);
    readField(*object, "opensMailApp", format.opensMailApp);
    readField(*object, "signatureInMailApp", format.signatureInMailApp);
    readField(*object, "senderAddress", format.senderAddress);
    readField(*object, "subjectByAI", format.subjectByAI);
    readField(*object, "trimsForReplies", format.trimsForReplies);
    return format;
}

QByteArray EmailFormat::encoded() const
{
    const core::JsonObject object{
        {QStringLiteral("tone"), rawValue(tone)},
        {QStringLiteral("honorific"), honorific},
        {QStringLiteral("opening"), opening},
        {QStringLiteral("closing"), closing},
        {QStringLiteral("signature"), signature},
        {QStringLiteral("preferences"), preferences},
        {QStringLiteral("opensMailApp"), opensMailApp},
        {QStringLiteral("signatureInMailApp"), signatureInMailApp},
        {QStringLiteral("senderAddress"), senderAddress},
        {QStringLiteral("subjectByAI"), subjectByAI},
        {QStringLiteral("trimsForReplies"), trimsForReplies},
    };
    // A write failure gives empty bytes, which save treats as a reason to remove the stored entry.
    return core::writeJson(object).valueOr(QByteArray());
}

EmailFormat EmailFormat::load(const platform::SettingsStore& store)
{
    const auto data = store.dataValue(settingsKey);
    return data ? decoded(*data) : EmailFormat{};
}

void EmailFormat::save(platform::SettingsStore& store) const
{
    const QByteArray data = encoded();
    // Removing the key means a later load falls back to the default record.
    if (data.isEmpty())
        store.remove(settingsKey);
    else
        store.set(settingsKey, data);
}

QString EmailFormat::styleInstructions(const QString& extra) const
{
    QStringList parts;
    // The order is fixed: tone sentence, then preferences, then `extra`. With empty preferences
    // and `extra` "短く", the result is the tone sentence, one space, then "短く".
    for (const QString& part : {instruction(tone), trimmed(preferences), trimmed(extra)}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

QString EmailFormat::formatBody(const QString& text, const std::optional<QString>& recipient, bool includesOpening,
                                bool includesSignature) const
{
    QString body = trimmed(text);
    QStringList lines;
    // With a non-empty recipient, the salutation line always names the recipient. The text's own
    // salutation is dropped only when its name is contained in the recipient (ignoring case and
    // spaces), so a different name stays in the body.
    if (honorific) {
        const auto salutation = splitSalutation(body);
        if (recipient && !recipient->isEmpty()) {
            if (salutation && Characters::containsIgnoringCase(withoutWhitespaceAndNewlines(*recipient), salutation->first))
                body = salutation->second;
            lines << *recipient + QStringLiteral("様") << QString();
        } else if (salutation) {
            lines << salutation->first + QStringLiteral("様") << QString();
            body = salutation->second;
        }
    }
    if (const QString open = trimmed(opening); includesOpening && !open.isEmpty())
        lines << open << QString();
    lines << body;
    // The closing needs no caller flag; endsWithClosing keeps a closing the draft already has from
    // appearing twice.
    if (const QString close = trimmed(closing); !close.isEmpty() && !endsWithClosing(body, close))
        lines << QString() << close;
    if (const QString sign = trimmed(signature); includesSignature && !sign.isEmpty())
        lines << QString() << sign;
    // Each part after the first was pushed with an empty string before it, so joining by newlines
    // leaves one blank line between parts. removingSignature relies on the "\n\n" + signature this
    // produces.
    return lines.join(u'\n');
}

QString EmailFormat::derivedSubject(const QString& body) const
{
    QString text = trimmed(body);
    if (auto salutation = splitSalutation(text))
        text = salutation->second;
    const QString open = trimmed(opening);
    QString first;
    for (const QString& line : core::Lines::splitAtNewlines(text, core::Lines::CrLf::Separate, Qt::SkipEmptyParts)) {
        const QString candidate = Characters::trimmedWhitespace(line);
        // A line equal to the opening is skipped, so a body that starts with the opening takes its
        // subject from the next line.
        if (!candidate.isEmpty() && candidate != open) {
            first = candidate;
            break;
        }
    }
    if (first.isEmpty())
        return {};
    // Only the first sentence is kept. The list is empty only when the line is all separators, and
    // then the whole line is used.
    const QStringList pieces = splitAtAny(first, QStringLiteral("。！？!?"));
    const QString subject = pieces.isEmpty() ? first : pieces.first();
    // Subjects of up to 25 graphemes stay whole. From 26 on, they become 24 graphemes plus "…", 25
    // in all.
    if (Graphemes::count(subject) < 26)
        return subject;
    return Graphemes::prefix(subject, 24) + QStringLiteral("…");
}

QString EmailFormat::removingSignature(const QString& body) const
{
    const QString sign = trimmed(signature);
    const QString ending = QStringLiteral("\n\n") + sign;
    // Only an exact "\n\n" + trimmed signature at the very end is removed; a trailing space or an
    // edited signature leaves the body as it is.
    if (!sign.isEmpty() && body.endsWith(ending))
        return body.left(body.size() - ending.size());
    return body;
}

std::optional<std::pair<QString, QString>> splitSalutation(const QString& text)
{
    // The name is 1 to 12 characters with no whitespace or listed punctuation. It is matched
    // lazily, so the first honorific suffix ends it. After the suffix must come a comma, an
    // ideographic comma or whitespace. The rest may span lines. The pattern is compiled once, on
    // first use.
    static const core::Regex pattern = core::Regex::compile(
        QStringLiteral("^([^\\s、。,.!?！？]{1,12}?)(さん|様|殿|先生)[、,\\s]+([\\s\\S]*)$"));
    const auto match = pattern.firstMatch(text);
    if (!match)
        return std::nullopt;
    const QString rest = trimmed(match->captured(3));
    // A salutation with nothing after it is not split, so a text that is only "山田様、" keeps its
    // name in the body.
    if (rest.isEmpty())
        return std::nullopt;
    return std::make_pair(match->captured(1), rest);
}

QStringList mailSentences(const QString& text)
{
    QStringList sentences;
    // Splits at every line break and at the Japanese and ASCII sentence ends, so empty lines and
    // runs of punctuation yield no sentences.
    for (const QString& piece : splitAtAny(text, lineBreaks + QStringLiteral("。．！!？?"))) {
        const QString sentence = trimmedSentence(piece);
        if (!sentence.isEmpty())
            sentences.append(sentence);
    }
    return sentences;
}

bool endsWithClosing(const QString& body, const QString& closing)
{
    const QStringList bodySentences = mailSentences(body);
    const QStringList closingSentences = mailSentences(closing);
    if (bodySentences.isEmpty() || closingSentences.isEmpty())
        return false;
    // The closing's sentences must be the body's last sentences, in order. For example, closing
    // "よろしくお願いいたします。" matches a body ending "ご確認ください。\nよろしくお願いいたします。".
    if (bodySentences.size() >= closingSentences.size()
        && bodySentences.mid(bodySentences.size() - closingSentences.size()) == closingSentences)
        return true;
    // Fallback for よろしくお願い closings: the body's last sentence only needs to contain よろしくお願い
    // followed by at most seven characters other than a comma before its end. So "何卒よろしくお願いします"
    // counts as already closed.
    static const core::Regex shortClosing = core::Regex::compile(QStringLiteral("よろしくお願い[^、,]{0,7}$"));
    return closing.contains(u"よろしくお願い") && shortClosing.hasMatch(bodySentences.last());
}

bool isReplySubject(const QString& subject)
{
    // Lower-casing lets "RE:" and "Re:" match.
    const QString text = Characters::lowercased(Characters::trimmedWhitespace(subject));
    for (const char16_t* prefix : {u"re:", u"re：", u"返信", u"答复"}) {
        if (text.startsWith(QString::fromUtf16(prefix)))
            return true;
    }
    return false;
}

std::optional<QUrl> mailtoURL(const QString& subject, const QString& body)
{
    QString lines = body;
    // Existing CR LF pairs are collapsed first so the next replacement does not turn them into CR
    // CR LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Unreserved ASCII stays; every other UTF-8 byte becomes an upper-case escape.
    QByteArray query = "body=" + QUrl::toPercentEncoding(lines);
    if (!subject.isEmpty())
        query = "subject=" + QUrl::toPercentEncoding(subject) + '&' + query;
    // Strict parsing gives an invalid URL instead of a repaired one, and that becomes nullopt.
    const QUrl url = QUrl::fromEncoded("mailto:?" + query, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The strings are taken by value so they live in the coroutine frame across the suspension.
QCoro::Task<bool> openMailtoDraft(platform::Workspace& workspace, QString subject, QString body)
{
    const auto url = mailtoURL(subject, body);
    if (!url)
        co_return false;
    co_return co_await workspace.openUrl(*url);
}

std::optional<QString> defaultMailAppURL(const platform::Workspace& workspace)
{
    if (auto application = workspace.defaultApplication(QStringLiteral("mailto")))
        return application->path;
    return std::nullopt;
}

std::optional<QString> defaultMailAppId(const platform::Workspace& workspace)
{
    const auto application = workspace.defaultApplication(QStringLiteral("mailto"));
    // A handler without an identifier, or with an empty one, counts as none, so an empty
    // identifier never matches anything.
    if (!application || !application->identifier || application->identifier->isEmpty())
        return std::nullopt;
    return application->identifier;
}

bool defaultMailAppIsAppleMail(const platform::Workspace& workspace)
{
    // The comparison is false when no identifier is known.
    return defaultMailAppId(workspace) == appleMailIdentifier;
}

QString defaultMailAppName(const platform::Workspace& workspace)
{
    const auto application = workspace.defaultApplication(QStringLiteral("mailto"));
    // Fallbacks are a generic "メールソフト" when no handler is known and "メール" for appleMailIdentifier.
    // Other handlers show their display name with a trailing ".app" removed.
    if (!application)
        return QStringLiteral("メールソフト");
    if (application->identifier == appleMailIdentifier)
        return QStringLiteral("メール");
    QString name = application->displayName;
    if (name.endsWith(QStringLiteral(".app")))
        name.chop(4);
    return name;
}

bool isDefaultMailApp(const platform::Workspace& workspace, qint32 pid)
{
    const auto running = workspace.runningApplication(pid);
    // A process without an application id never counts, even when the handler also lacks one,
    // since defaultMailAppId then gives nothing.
    if (!running || !running->applicationId)
        return false;
    const auto identifier = defaultMailAppId(workspace);
    return identifier && *identifier == *running->applicationId;
}

} // namespace parlo
