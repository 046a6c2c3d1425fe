/*
 * Validates vocabulary items and packages and converts them to and from the JSON exchange format.
 * validateItem rejects control characters, trims and normalizes the term and readings, and drops
 * readings whose matching key repeats. It then checks that the result still makes a valid
 * vocabulary line. validatePackage checks the name, version and item count. packageJson and
 * packageFromJson write and read the "parlo-dictionary" object with schemaVersion 1, one item at a
 * time through itemJson and itemFromJson.
 */
#include "vocabulary/VocabularyExchange.h"

#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyDocument.h"
#include "vocabulary/VocabularyText.h"
#include "vocabulary/VocabularyTexts.h"

#include "core/Characters.h"
#include "core/Normalization.h"
#include "core/Transforms.h"

#include <unicode/uchar.h>

#include <QSet>

namespace parlo::VocabularyExchange {

namespace {

using core::Characters::trimmedWhitespace;

QString formatMessage()
{
    return QStringLiteral("Parlo の辞書形式（schemaVersion 1）を選んでください。");
}

QString unreadableJsonMessage()
{
    return VocabularyTexts::unreadableJson();
}

// Any scalar in the general categories Cc, Cf, Zl or Zp counts as control. That includes tab, CR,
// LF, zero-width joiners and directional marks.
bool isControl(char32_t c)
{
    switch (u_charType(UChar32(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

template<typename Predicate>
bool anyScalar(const QString& text, Predicate predicate)
{
    for (const char32_t c : text.toUcs4()) {
        if (predicate(c))
            return true;
    }
    return false;
}

} // namespace

namespace Messages {

QString controlCharactersInEntry()
{
    return QStringLiteral("単語・読み・辞書名に制御文字や改行は使えません。");
}

QString controlCharactersInFile()
{
    return QStringLiteral("辞書に使用できない制御文字が含まれています。");
}

QString tooManyItems()
{
    return QStringLiteral("一度に読み込める辞書は 2,000 件までです。");
}

QString fileTooLarge()
{
    return QStringLiteral("辞書ファイルは 1 MiB 以下にしてください。");
}

} // namespace Messages

QString matchingKey(const QString& text)
{
    // Normalizes the text, folds width, then case-folds it, and only then transliterates hiragana
    // to katakana, so the transform sees text that is already folded.
    const QString folded = core::Characters::caseFolded(core::Characters::foldWidth(normalizeVocabularyText(text)));
    static const core::Transform toKatakana = core::Transform::hiraganaToKatakana();
    const QString katakana = toKatakana.apply(folded);
    // An empty transform result falls back to the folded text. NFC runs again after folding and
    // transliteration, so the key is always composed.
    return core::Normalization::nfc(katakana.isEmpty() ? folded : katakana);
}

bool hasControlCharacters(const QString& text)
{
    return anyScalar(text, isControl);
}

Result<void> rejectControlCharacters(const QString& text)
{
    // Unlike hasControlCharacters, this check lets CR and LF through, so multi-line file text
    // passes. Any other control, format or separator character fails the whole file.
    if (anyScalar(text, [](char32_t c) { return c != u'\r' && c != u'\n' && isControl(c); }))
        return failure(Messages::controlCharactersInFile());
    return {};
}

Result<Item> validateItem(const QStringList& aliases, const QString& term)
{
    // Control characters are checked on the raw strings before trimming, so even a leading or
    // trailing tab or newline rejects the item instead of being trimmed away.
    if (hasControlCharacters(term) || std::any_of(aliases.cbegin(), aliases.cend(), hasControlCharacters))
        return failure(Messages::controlCharactersInEntry());
    Item clean{{}, normalizeVocabularyText(trimmedWhitespace(term))};
    QSet<QString> keys;
    for (const QString& alias : aliases) {
        const QString reading = normalizeVocabularyText(trimmedWhitespace(alias));
        // This check comes after trimming and normalization, so a reading made only of whitespace
        // counts as empty.
        if (reading.isEmpty() || reading.contains(u'=') || reading.contains(u'|'))
            return failure(QStringLiteral("読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"));
        if (vocabulary_detail::exceedsCharacters(reading, Vocabulary::maximumLength))
            return failure(VocabularyTexts::entryTooLong());
        const QString key = matchingKey(reading);
        // A reading whose matching key was already seen is dropped without an error, and the first
        // spelling is kept. For example, if "ぱるろ" and "パルロ" share a key, only "ぱるろ" remains.
        if (keys.contains(key))
            continue;
        keys.insert(key);
        clean.aliases.append(reading);
    }
    // The final check reuses the editor's line rules: term presence and forbidden characters,
    // lengths, the reading limit (counted after deduplication) and the comment case. Its message
    // becomes this item's failure.
    const auto line = makeVocabularyLine(clean.aliases.join(u'|'), clean.term);
    if (!line)
        return failure(line.error().message);
    return clean;
}

Result<void> validatePackage(const QString& name, std::int64_t version, const QList<Item>& items)
{
    if (hasControlCharacters(name))
        return failure(Messages::controlCharactersInEntry());
    // The name is trimmed only for the emptiness test; its length is counted untrimmed.
    if (trimmedWhitespace(name).isEmpty() || vocabulary_detail::exceedsCharacters(name, Vocabulary::maximumLength)
        || version < 1)
        return failure(QStringLiteral("辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"));
    // Only the number of items is checked here; the items themselves are not validated.
    if (items.size() > maximumItems)
        return failure(Messages::tooManyItems());
    return {};
}

core::JsonValue itemJson(const Item& item)
{
    core::JsonArray aliases;
    aliases.reserve(size_t(item.aliases.size()));
    for (const QString& alias : item.aliases)
        aliases.emplace_back(alias);
    return core::JsonObject{{"aliases", std::move(aliases)}, {"term", item.term}};
}

core::Expected<Item> itemFromJson(const core::JsonValue& value)
{
    const auto object = value.as<core::JsonObject>();
    if (!object)
        return core::unexpected(object.error());
    auto aliases = object->get<std::vector<QString>>("aliases");
    if (!aliases)
        return core::unexpected(aliases.error());
    auto term = object->get<QString>("term");
    if (!term)
        return core::unexpected(term.error());
    return Item{QStringList(aliases->begin(), aliases->end()), *term};
}

core::JsonValue packageJson(const Package& package)
{
    core::JsonArray entries;
    entries.reserve(size_t(package.entries.size()));
    for (const Item& item : package.entries)
        entries.push_back(itemJson(item));
    // schemaVersion is always written as 1, matching the only value packageFromJson accepts.
    return core::JsonObject{{"format", "parlo-dictionary"},
                            {"schemaVersion", 1},
                            {"name", package.name},
                            {"version", package.version},
                            {"entries", std::move(entries)}};
}

Result<Package> packageFromJson(const core::JsonValue& value)
{
    // A structure that cannot be read gives the generic unreadable message. A readable object with
    // a different format or schemaVersion gives formatMessage instead.
    const core::JsonObject* object = value.objectIf();
    if (!object)
        return failure(unreadableJsonMessage());
    // "format" is read and compared before "schemaVersion" is read.
    const auto format = object->get<QString>("format");
    if (!format)
        return failure(unreadableJsonMessage());
    if (*format != u"parlo-dictionary")
        return failure(formatMessage());
    const auto schema = object->get<std::int64_t>("schemaVersion");
    if (!schema)
        return failure(unreadableJsonMessage());
    if (*schema != 1)
        return failure(formatMessage());
    const auto name = object->get<QString>("name");
    // "version" may be absent, while "name" and "entries" are required. A version that is present
    // but of the wrong type counts as unreadable.
    const auto version = object->getOptional<std::int64_t>("version");
    const auto entries = object->get<core::JsonArray>("entries");
    if (!name || !version || !entries)
        return failure(unreadableJsonMessage());
    // One item that cannot be decoded rejects the whole package. Items come back exactly as
    // written in the file, because validateItem and validatePackage are not applied here.
    const auto items = core::decodeEach(*entries, itemFromJson);
    if (!items)
        return failure(unreadableJsonMessage());
    // A missing version becomes 1, the lowest value validatePackage accepts.
    return Package{*name, version->value_or(1), QList<Item>(items->begin(), items->end())};
}

} // namespace parlo::VocabularyExchange
