/*
 * Builds history records, renders their text for display, and converts them to and from JSON
 * objects. make cuts the source and translation at their character limits and records whether it
 * did. truncationNote turns those flags, or their absence in older records, into a note for the
 * user. toJson writes the id in upper case and the date as whole-second UTC text, and fromJson
 * accepts only that shape back, failing on the first missing or mistyped key.
 */
#include "translation/TranslationRecord.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Lines.h"

#include <QTimeZone>

namespace parlo {
namespace {

// The 36-character form 8-4-4-4-12 of hexadecimal digits, either case.
bool isUuidText(const QString& text)
{
    // Only the bare dashed form passes; braces or any other length fail before QUuid::fromString
    // is reached.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

QString dateText(const QDateTime& date)
{
    // Converted to UTC and printed without milliseconds, so 09:30:15.750 at UTC+9 is written as
    // 00:30:15Z.
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second());
}

// Exactly yyyy-MM-ddTHH:mm:ssZ: no fractional seconds, no other zone.
std::optional<QDateTime> parseDate(const QString& text)
{
    static const QString shape = QStringLiteral("dddd-dd-ddTdd:dd:ddZ");
    if (text.size() != shape.size())
        return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A 'd' in the shape stands for any ASCII digit; every other position must match exactly,
        // so a lower-case 'z' or a space in place of 'T' fails.
        if (shape[i] == QLatin1Char('d') ? (c < u'0' || c > u'9') : c != shape[i].unicode())
            return std::nullopt;
    }
    const auto number = [&](qsizetype from, qsizetype length) { return QStringView(text).sliced(from, length).toInt(); };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The shape alone lets through values such as month 13 or hour 25; QDate and QTime reject
    // them.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, QTimeZone::utc());
}

} // namespace

TranslationRecord TranslationRecord::make(const QString& source, const QString& translation, const QString& appName,
                                          const QString& pageTitle, const QString& pageURL, const QDateTime& date)
{
    // Limits count user-perceived characters, and prefix keeps whole characters, so the cut never
    // splits one.
    const bool sourceCut = core::Graphemes::count(source) > sourceLimit;
    const bool translationCut = core::Graphemes::count(translation) > translationLimit;
    // A fresh random id per call keeps two records of the same text distinct.
    return {QUuid::createUuid(),
        date,
        appName,
        pageTitle,
        pageURL,
        sourceCut ? core::Graphemes::prefix(source, sourceLimit) : source,
        translationCut ? core::Graphemes::prefix(translation, translationLimit) : translation,
        sourceCut,
        translationCut};
}

QString TranslationRecord::truncationNote() const
{
    const bool sourceCut = sourceWasTruncated.value_or(false);
    const bool translationCut = translationWasTruncated.value_or(false);
    // A record with a flag set gets the specific note; only a missing flag falls through to the
    // length test, where text exactly at the limit also counts.
    if (sourceCut || translationCut) {
        const QString what = sourceCut && translationCut ? QStringLiteral("原文と訳文")
            : sourceCut                                  ? QStringLiteral("原文")
                                                         : QStringLiteral("訳文");
        return QStringLiteral("この履歴の") + what + QStringLiteral("は保存上限を超えたため、末尾が省略されています。");
    }
    // Records written before the flags existed were cut silently at the limits.
    if ((!sourceWasTruncated && core::Graphemes::count(source) >= sourceLimit)
        || (!translationWasTruncated && core::Graphemes::count(translation) >= translationLimit))
        return QStringLiteral("この履歴は古い形式の保存上限に達しています。末尾が省略されている場合があります。");
    return {};
}

QString TranslationRecord::displayTitle() const
{
    // Page title first, then app name, then a fixed fallback, so the title is never empty.
    if (!pageTitle.isEmpty())
        return pageTitle;
    if (!appName.isEmpty())
        return appName;
    return QStringLiteral("翻訳");
}

QString TranslationRecord::accessibilityLabel(const QString& action, const QString& date) const
{
    // The title is cut at 40 characters and the source at 30, each flattened to one line by
    // excerpt.
    return date + QStringLiteral("「") + excerpt(displayTitle(), 40) + QStringLiteral("」（") + excerpt(source, 30)
        + QStringLiteral("）の") + action;
}

QString TranslationRecord::excerpt(const QString& text, qsizetype limit)
{
    // Blank lines vanish and the rest join with single spaces, so "a\n\nb" becomes "a b" before
    // the length test.
    const QStringList lines = core::Lines::splitAtNewlines(text, core::Lines::CrLf::Together, Qt::SkipEmptyParts);
    const QString line = core::Characters::trimmedWhitespace(lines.join(QLatin1Char(' ')));
    if (core::Graphemes::count(line) <= limit)
        return line;
    // The ellipsis comes on top of the limit: a 50-character line with limit 30 gives 31
    // characters.
    return core::Graphemes::prefix(line, limit) + QStringLiteral("…");
}

core::JsonObject TranslationRecord::toJson() const
{
    core::JsonObject json {
        {"id", id.toString(QUuid::WithoutBraces).toUpper()},
        {"date", dateText(date)},
        {"appName", appName},
        {"pageTitle", pageTitle},
        {"pageURL", pageURL},
        {"source", source},
        {"translation", translation},
    };
    // Flags are written only when present, so a record loaded without them is saved without them.
    if (sourceWasTruncated)
        json.insert(QStringLiteral("sourceWasTruncated"), *sourceWasTruncated);
    if (translationWasTruncated)
        json.insert(QStringLiteral("translationWasTruncated"), *translationWasTruncated);
    return json;
}

core::Expected<TranslationRecord> TranslationRecord::fromJson(const core::JsonValue& json)
{
    auto object = json.as<core::JsonObject>();
    if (!object)
        return core::unexpected(object.error());
    TranslationRecord record;
    // Each text key must read as a string; the first that does not ends decoding with its error.
    for (auto [key, field] : {std::pair {"appName", &record.appName}, std::pair {"pageTitle", &record.pageTitle},
             std::pair {"pageURL", &record.pageURL}, std::pair {"source", &record.source},
             std::pair {"translation", &record.translation}}) {
        auto text = object->get<QString>(key);
        if (!text)
            return core::unexpected(text.error());
        *field = std::move(*text);
    }
    auto id = object->get<QString>("id");
    if (!id)
        return core::unexpected(id.error());
    if (!isUuidText(*id))
        return core::fail(QStringLiteral("key \"id\": not a UUID: ") + *id);
    // Already checked above, so fromString only ever gets the dashed form, in either case.
    record.id = QUuid::fromString(*id);
    auto date = object->get<QString>("date");
    if (!date)
        return core::unexpected(date.error());
    auto parsedDate = parseDate(*date);
    if (!parsedDate)
        return core::fail(QStringLiteral("key \"date\": not a UTC date of whole seconds: ") + *date);
    record.date = *parsedDate;
    for (auto [key, flag] : {std::pair {"sourceWasTruncated", &record.sourceWasTruncated},
             std::pair {"translationWasTruncated", &record.translationWasTruncated}}) {
        // The optional result is stored as it is, so a record without a flag stays in the state
        // truncationNote treats as older data.
        auto value = object->getOptional<bool>(key);
        if (!value)
            return core::unexpected(value.error());
        *flag = *value;
    }
    return record;
}

} // namespace parlo
