/*
 * Punctuates Japanese dictation line by line. Each white-space pause becomes 。, ？, 、 or one space,
 * decided from the wording on both sides: question or polite endings, response words, or a clause
 * that continues. Spaces next to Japanese are then dropped and an end mark may be added.
 * addJapanesePunctuation drives punctuateLine and keeps the input whenever anything other than
 * white space and 。、？ changed. Lookup sets over the fixed word lists are built on first use as
 * function-local statics.
 */
#include "correction/JapanesePunctuation.h"

#include "core/Characters.h"
#include "core/Lines.h"
#include "correction/TextCharacters.h"
#include "correction/WordLists.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace parlo {

using namespace parlo::core;
using TextCharacters::isWhiteSpace;
using TextCharacters::isWordCharacter;
using WordLists::endsWithAny;
using WordLists::startsWithAny;

namespace {

bool isJapaneseScalar(char32_t c)
{
    // Covers CJK symbols and punctuation, hiragana, katakana, CJK ideographs (extension A and
    // unified), full-width forms and half-width katakana.
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFF65 && c <= 0xFF9F);
}

bool isJapanese(QStringView character)
{
    return !character.isEmpty() && isJapaneseScalar(Characters::firstScalar(character));
}

bool isKanjiLike(QStringView character)
{
    if (character.isEmpty())
        return false;
    const char32_t c = Characters::firstScalar(character);
    // Unlike the kanji test in ConfidenceSpans, this also counts CJK compatibility ideographs.
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005;
}

bool isSpace(QStringView character)
{
    // Only U+0020 and U+3000 are removable. Tabs and other white space are never dropped here.
    return character == u" " || character == u"\u3000";
}

const QSet<QString>& responseWordSet()
{
    static const QSet<QString> set = WordLists::toSet(JapanesePunctuation::responseWords());
    return set;
}

const QSet<QString>& standaloneWordSet()
{
    static const QSet<QString> set = WordLists::toSet(JapanesePunctuation::standaloneSentenceWords());
    return set;
}

const QSet<QString>& continuationWordSet()
{
    static const QSet<QString> set = WordLists::toSet(JapanesePunctuation::clauseContinuationWords());
    return set;
}

QStringView leadingHiragana(QStringView text)
{
    qsizetype end = 0;
    // Stops at the first non-hiragana character. Example: "けどXY" gives "けど".
    for (const QStringView character : TextCharacters::characters(text)) {
        if (!isHiraganaCharacter(character))
            break;
        end += character.size();
    }
    return text.first(end);
}

// The text after the last sentence or clause mark.
QStringView lastClause(QStringView text)
{
    const auto isMark = [](QChar c) {
        switch (c.unicode()) {
        case u'。': case u'．': case u'｡': case u'.': case u'！': case u'？': case u'!': case u'?':
        case u'、': case u'，': case u',':
            return true;
        default:
            return false;
        }
    };
    // Scans UTF-16 units backwards and returns the whole text when there is no mark. Example:
    // "はい、うん" gives "うん".
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (isMark(text[i]))
            return text.sliced(i + 1);
    }
    return text;
}

QStringList segmentsSplitAtWhiteSpace(QStringView body)
{
    QStringList segments;
    qsizetype start = -1;
    qsizetype offset = 0;
    // White-space characters are dropped and empty segments never appear. Example: " a  b " gives
    // [a, b].
    for (const QStringView character : TextCharacters::characters(body)) {
        if (isWhiteSpace(character)) {
            if (start >= 0)
                segments.append(body.sliced(start, offset - start).toString());
            start = -1;
        } else if (start < 0) {
            start = offset;
        }
        offset += character.size();
    }
    if (start >= 0)
        segments.append(body.sliced(start).toString());
    return segments;
}

// The characters of `text` without white space and the marks 。、？, as views into it.
QList<QStringView> punctuationFreeCharacters(QStringView text)
{
    QList<QStringView> result = TextCharacters::characters(text);
    // Comparing these lists in addJapanesePunctuation ensures only white space and 。、？ differ.
    result.removeIf([](QStringView character) {
        const bool mark = character.size() == 1
            && (character.front() == u'。' || character.front() == u'、' || character.front() == u'？');
        return mark || isWhiteSpace(character);
    });
    return result;
}

} // namespace

bool isHiraganaCharacter(QStringView character)
{
    if (character.size() != 1)
        return false; // every scalar of the range is one UTF-16 unit
    const char16_t c = character.front().unicode();
    return c >= 0x3041 && c <= 0x309F;
}

QString removeSpacesAroundJapanese(const QString& text)
{
    const QList<QStringView> characters = TextCharacters::characters(text);
    QString result;
    result.reserve(text.size());
    QStringView previous; // the last character already in the result
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QStringView character = characters[i];
        if (!isSpace(character)) {
            result.append(character);
            previous = character;
            continue;
        }
        // A space with nothing before it, or nothing after it, stays. After a Japanese character,
        // a space stays only if the next character is non-Japanese white space. Otherwise it is
        // dropped only before Japanese and when the previous character is not white space.
        // Example: "日本 語" → "日本語", "A 日本" → "A日本", "A B" unchanged.
        bool keep = true;
        if (!previous.isEmpty() && i + 1 < characters.size()) {
            const QStringView next = characters[i + 1];
            if (isJapanese(previous))
                keep = !isJapanese(next) && isWhiteSpace(next);
            else
                keep = !(isJapanese(next) && !isWhiteSpace(previous));
        }
        if (keep) {
            result.append(character);
            // Kept spaces become `previous`, so the second space of a double space after Japanese
            // is judged against a space and stays.
            previous = character;
        }
    }
    return result;
}

QString addJapanesePunctuation(const QString& text)
{
    QStringList lines = Lines::splitAtLineFeeds(text);
    for (QString& line : lines)
        line = JapanesePunctuation::punctuateLine(line);
    const QString result = lines.join(u'\n');
    // Only marks and spaces may change; anything else means a rule misfired.
    if (punctuationFreeCharacters(result) != punctuationFreeCharacters(text))
        return text;
    return result;
}

namespace JapanesePunctuation {

QString punctuateLine(const QString& line)
{
    const QList<QStringView> characters = TextCharacters::characters(line);
    // Leading and trailing white space of the line is kept verbatim and only the body is
    // rewritten. A blank line comes back unchanged.
    qsizetype first = 0;
    while (first < characters.size() && isWhiteSpace(characters[first]))
        ++first;
    if (first == characters.size())
        return line;
    qsizetype last = characters.size();
    while (last > first && isWhiteSpace(characters[last - 1]))
        --last;

    // The characters are views into `line`, so pointer differences give the UTF-16 offsets of the
    // body.
    const qsizetype bodyStart = characters[first].data() - line.data();
    const qsizetype bodyEnd =
        characters[last - 1].data() - line.data() + characters[last - 1].size();
    const QStringView body = QStringView(line).sliced(bodyStart, bodyEnd - bodyStart);

    const QStringList segments = segmentsSplitAtWhiteSpace(body);
    // The body starts and ends with non-white characters, so `segments` is never empty.
    QString result = segments.front();
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        // Every pause, however long, becomes one mark or one space. Example: "はい" then "わかりました"
        // gets 、 because はい is a response word.
        if (const auto mark = markBetween(result, segment))
            result += *mark;
        else
            result += u' ';
        result += segment;
    }
    result = removeSpacesAroundJapanese(result);
    if (const auto mark = endMark(result))
        result += *mark;
    return line.first(bodyStart) + result + line.sliced(bodyEnd);
}

std::optional<QString> markBetween(const QString& previous, const QString& next)
{
    // Both neighbours must be word characters, so a pause next to existing punctuation gets no
    // mark.
    if (previous.isEmpty() || next.isEmpty())
        return std::nullopt;
    if (!isWordCharacter(TextCharacters::lastCharacter(previous))
        || !isWordCharacter(TextCharacters::firstCharacter(next)))
        return std::nullopt;
    // Continuation is checked first, so "です" followed by "が…" gets no mark even though です is
    // polite.
    if (continuesClause(next))
        return std::nullopt;
    if (endsWithAny(previous, questionEndings()))
        return u"？"_s;
    if (endsPolitely(previous))
        return u"。"_s;
    if (responseWordSet().contains(lastClause(previous).toString()))
        return u"、"_s;
    return std::nullopt;
}

bool continuesClause(const QString& segment)
{
    if (segment.isEmpty())
        return false;
    if (WordLists::contains(smallKana(), TextCharacters::firstCharacter(segment)))
        return true;
    const QStringView h = leadingHiragana(segment);
    if (continuationWordSet().contains(h.toString()) || startsWithAny(h, continuationPrefixes()))
        return true;
    // A leading が is a particle unless it begins が ん or が っ, which start ordinary words.
    if (h.startsWith(u"が") && !h.startsWith(u"がん") && !h.startsWith(u"がっ"))
        return true;
    if (h.startsWith(u"でしょ"))
        return true;
    // A leading でしょ continues the clause. A leading でした does too, except でしたら.
    return h.startsWith(u"でした") && !h.startsWith(u"でしたら");
}

bool endsPolitely(const QString& text)
{
    // ますます ends in ます but is not a polite ending.
    if (text.endsWith(u"ますます"))
        return false;
    // Each suffix is tried, the empty one included. The stem left after chopping it must end
    // politely. Example: "ですよね" leaves "です".
    for (const QStringView suffix : politeParticleSuffixes()) {
        if (!text.endsWith(suffix))
            continue;
        const QStringView stem = QStringView(text).chopped(suffix.size());
        if (endsWithAny(stem, politeEndings()))
            return true;
    }
    return false;
}

std::optional<QString> endMark(const QString& text)
{
    const QStringView last = TextCharacters::lastCharacter(text);
    if (last.isEmpty() || !isWordCharacter(last))
        return std::nullopt;
    // Questions are checked before polite endings and standalone words, so a matching question
    // ending always gets ？.
    if (endsWithAny(text, questionEndings()) || text.endsWith(u"っけ"))
        return u"？"_s;
    if (endsPolitely(text) || text.endsWith(u"ませ") || text.endsWith(u"ますように"))
        return u"。"_s;
    if (standaloneWordSet().contains(lastClause(text).toString()))
        return u"。"_s;
    // なんで and どうして would otherwise match the で/て cases below.
    if (text.endsWith(u"なんで") || text.endsWith(u"どうして"))
        return std::nullopt;
    if (!isHiraganaCharacter(last))
        return std::nullopt;

    const QStringView beforeLast =
        TextCharacters::lastCharacter(QStringView(text).chopped(last.size()));
    // `near` is true when the character before the last is hiragana or kanji. So い, る and て after
    // katakana, Latin or nothing get no mark.
    const bool near = !beforeLast.isEmpty()
        && (isHiraganaCharacter(beforeLast) || isKanjiLike(beforeLast));
    const QString period = u"。"_s;
    const char16_t c = last.front().unicode();
    // た, だ, ね and よ always end a sentence. The other kana need the extra conditions of their case.
    switch (c) {
    case u'た':
    case u'だ':
    case u'ね':
    case u'よ':
        return period;
    case u'い':
    case u'る':
        return near ? std::optional(period) : std::nullopt;
    case u'て':
        return near && !endsWithAny(text, teEndingExceptions()) ? std::optional(period)
                                                                 : std::nullopt;
    case u'で':
        return text.endsWith(u"んで") || text.endsWith(u"ないで") || text.endsWith(u"いで")
            ? std::optional(period)
            : std::nullopt;
    case u'う':
        return text.endsWith(u"だろう") || text.endsWith(u"しよう") ? std::optional(period)
                                                                   : std::nullopt;
    case u'ょ':
        return text.endsWith(u"でしょ") ? std::optional(period) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace JapanesePunctuation
} // namespace parlo
