/*
 * Reads vocabulary exchange files into a package and writes a package as JSON. readExchangeFile
 * caps the byte size, decodes UTF-8 and drops one leading byte-order mark. It then dispatches on
 * the lowercased extension to the JSON, CSV or text reader, validates the package, and refuses
 * control characters left in any entry. The CSV reader is a three-state parser that turns text
 * into records, and readCsv then checks the header and the two-column shape. Writing validates
 * first and then checks the size of the serialised bytes.
 */
#include "vocabulary/ExchangeFiles.h"

#include "core/Characters.h"
#include "core/JsonParser.h"
#include "core/JsonWriter.h"
#include "core/Lines.h"
#include "vocabulary/Logging.h"
#include "vocabulary/VocabularyTexts.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace parlo {

using namespace VocabularyExchange;

namespace {

QString headerMessage()
{
    return QStringLiteral("CSV の見出しは aliases,term にしてください。");
}

QString quoteMismatchMessage()
{
    return QStringLiteral("CSV の引用符の対応が正しくありません。");
}

// Any decoding error, invalid bytes included, yields nullopt instead of text with replacement
// characters.
std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // The byte-order mark is kept here and dropped once below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// An item of a CSV record or text line: readings cut at every "|", empty pieces kept
// (validation refuses them later, so the user learns about them).
Item itemOf(QStringView readings, QStringView term)
{
    Item item{{}, term.toString()};
    // An empty readings field gives no readings at all, while "a||b" gives three readings with an
    // empty middle one.
    if (!readings.isEmpty()) {
        for (QStringView piece : readings.split(u'|'))
            item.aliases.append(piece.toString());
    }
    return item;
}

Result<Package> readCsv(const QString& text)
{
    // The whole text is screened before parsing, as parseExchangeText does for text files.
    if (auto control = rejectControlCharacters(text); !control)
        return core::unexpected(control.error());
    auto records = parseExchangeCSV(text);
    if (!records)
        return core::unexpected(records.error());
    if (records->isEmpty())
        return failure(headerMessage());
    QStringList header;
    for (const QString& field : records->first())
        header.append(core::Characters::lowercased(core::Characters::trimmedWhitespace(field)));
    if (header != QStringList{u"aliases"_s, u"term"_s})
        return failure(headerMessage());
    Package package{QStringLiteral("CSV の辞書"), 1, {}};
    for (qsizetype i = 1; i < records->size(); ++i) {
        const QStringList& record = records->at(i);
        // A blank line parses as one empty field and is skipped. Any other shape, such as three
        // fields or one non-empty field, fails the whole file rather than dropping the line.
        if (record.size() == 2)
            package.entries.append(itemOf(record[0], record[1]));
        else if (!(record.size() == 1 && record[0].isEmpty()))
            return failure(QStringLiteral("CSV は各行を「読み,正しい表記」の 2 列にしてください。"));
    }
    return package;
}

Result<Package> readJson(const QString& text)
{
    // The text is re-encoded to UTF-8 for the JSON parser. Any parse failure gets one generic
    // message, and structure checks are left to packageFromJson.
    const auto json = core::parseJson(text.toUtf8());
    if (!json)
        return failure(VocabularyTexts::unreadableJson());
    return packageFromJson(*json);
}

} // namespace

QStringList exchangeFileExtensions()
{
    return {QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("txt")};
}

Result<Package> readExchangeFile(QByteArrayView bytes, const QString& extension)
{
    // The size limit applies to the raw bytes, before decoding.
    if (bytes.size() > maximumFileBytes)
        return failure(Messages::fileTooLarge());
    std::optional<QString> decoded = decodeUtf8(bytes);
    if (!decoded)
        return failure(QStringLiteral("UTF-8 の辞書ファイルを選んでください。"));
    QString text = std::move(*decoded);
    // Only one leading byte-order mark is removed; a second one stays in the text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // This value is only a placeholder: every branch below either assigns a reader's result or
    // returns.
    Result<Package> package = failure(QString());
    // The extension is lowercased, so "CSV" and "csv" are read the same way.
    const QString kind = core::Characters::lowercased(extension);
    if (kind == u"json") {
        package = readJson(text);
    } else if (kind == u"csv") {
        package = readCsv(text);
    } else if (kind == u"txt") {
        // Text files get their control-character and item-count checks inside parseExchangeText.
        auto items = parseExchangeText(text);
        if (!items)
            return core::unexpected(items.error());
        package = Package{QStringLiteral("テキストの辞書"), 1, *items};
    } else {
        return failure(QStringLiteral("JSON・CSV・TXT の辞書ファイルを選んでください。"));
    }
    if (!package) {
        qCDebug(vocabularyLog, "vocabulary file rejected (%s)", qUtf8Printable(kind));
        return package;
    }
    // Package-level validation runs for every format, after that format's own parse.
    if (auto valid = validatePackage(package->name, package->version, package->entries); !valid)
        return core::unexpected(valid.error());
    // Catches line breaks inside quoted CSV fields and control characters escaped in JSON.
    for (const Item& item : package->entries) {
        if (hasControlCharacters(item.term) || std::any_of(item.aliases.cbegin(), item.aliases.cend(), hasControlCharacters))
            return failure(Messages::controlCharactersInEntry());
    }
    qCDebug(vocabularyLog, "vocabulary file read: %d entries", int(package->entries.size()));
    return package;
}

Result<QByteArray> writeExchangeFile(const Package& package)
{
    if (auto valid = validatePackage(package.name, package.version, package.entries); !valid)
        return core::unexpected(valid.error());
    // Each item is validated here, whereas readExchangeFile does not call validateItem.
    for (const Item& item : package.entries) {
        if (auto valid = validateItem(item.aliases, item.term); !valid)
            return core::unexpected(valid.error());
    }
    auto bytes = core::writeJson(packageJson(package), {.keys = core::JsonKeyOrder::Sorted,
                                                        .layout = core::JsonLayout::Pretty,
                                                        .slashes = core::JsonSlashes::Plain});
    if (!bytes)
        return failure(bytes.error().message);
    // Import refuses files over the same byte limit, so an exported file is never refused as too
    // large when read back.
    if (bytes->size() > maximumFileBytes)
        return failure(Messages::fileTooLarge());
    return *bytes;
}

Result<QList<QStringList>> parseExchangeCSV(const QString& text)
{
    // Plain means inside an unquoted field and Quoted means between quotes. AfterQuote follows a
    // closing quote, where only a comma or a line break may come next.
    enum class Mode { Plain, Quoted, AfterQuote };
    Mode mode = Mode::Plain;
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool fieldWasQuoted = false;
    // The header and 2,000 data records (blank lines included).
    const auto finishRecord = [&]() -> bool {
        record.append(field);
        records.append(record);
        record.clear();
        field.clear();
        fieldWasQuoted = false;
        mode = Mode::Plain;
        // The header is counted, so a file with maximumItems data records is still accepted and
        // one more record fails.
        return records.size() <= maximumItems + 1;
    };
    // Every special character is ASCII, so UTF-16 units serve as well as scalars.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (mode == Mode::Quoted) {
            // A doubled quote inside quotes is one literal quote: "b""c" reads as b"c.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                mode = Mode::AfterQuote;
            } else {
                field += c;
            }
            continue;
        }
        // CR, LF and CRLF each end one record, so "\r\n" never yields an empty record between the
        // two characters. A line break inside quotes stays part of the field.
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (!finishRecord())
                return failure(Messages::tooManyItems());
        } else if (c == u'"') {
            // A quote may only start an empty unquoted field, so x"y fails.
            if (mode != Mode::Plain || !field.isEmpty())
                return failure(quoteMismatchMessage());
            mode = Mode::Quoted;
            fieldWasQuoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
            fieldWasQuoted = false;
            mode = Mode::Plain;
        } else if (mode == Mode::AfterQuote) {
            return failure(quoteMismatchMessage());
        } else {
            field += c;
        }
    }
    if (mode == Mode::Quoted)
        return failure(QStringLiteral("CSV の引用符が閉じられていません。"));
    // A final record without a trailing line break is flushed here. Text ending in a line break
    // adds nothing more, while a lone quoted empty field "" still counts as a record.
    if ((!field.isEmpty() || !record.isEmpty() || fieldWasQuoted) && !finishRecord())
        return failure(Messages::tooManyItems());
    return records;
}

Result<QList<Item>> parseExchangeText(const QString& text)
{
    if (auto control = rejectControlCharacters(text); !control)
        return core::unexpected(control.error());
    QList<Item> items;
    for (const QString& piece : core::Lines::splitAtNewlines(text)) {
        const QString line = core::Characters::trimmedWhitespace(piece);
        // Lines are trimmed first, so indented "#" lines are comments too and lines of only
        // whitespace are skipped.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first "=" splits the line: "a|b=x=y" gives readings a and b with the term
        // "x=y".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            items.append(Item{{}, line});
        } else {
            // A line starting with "=" has one empty reading, which validation refuses.
            Item item{{}, line.sliced(equals + 1)};
            for (QStringView reading : QStringView(line).first(equals).split(u'|'))
                item.aliases.append(reading.toString());
            items.append(item);
        }
        // This is checked after each append, so the read fails as soon as item maximumItems + 1 is
        // reached.
        if (items.size() > maximumItems)
            return failure(Messages::tooManyItems());
    }
    return items;
}

} // namespace parlo
