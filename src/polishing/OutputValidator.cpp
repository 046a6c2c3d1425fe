#include "polishing/OutputValidator.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Regex.h"
#include "core/Transforms.h"
#include "correction/TextCleanup.h"
#include "polishing/ValidatorAlignment.h"
#include "polishing/ValidatorText.h"

#include <QHash>

#include <algorithm>

namespace parlo::OutputValidator {

using namespace ValidatorText;
namespace Characters = core::Characters;

namespace {

const QString numberPattern = QStringLiteral("\\d+(?:[.,]\\d+)*");
const QString datePattern = QStringLiteral(
    "一昨昨日|一昨日|明々後日|明明後日|明後日|今日|本日|昨日|明日|今朝|今夜|昨夜|当日|翌日|前日|先々週|再来週|先週|今週|来週|翌週|先々月|再来月|先月|今月|来月|翌月|一昨年|再来年|昨年|去年|今年|来年|翌年|午前|午後|[月火水木金土日]曜日?");
const QString kanjiNumeralPattern = QStringLiteral(
    "[〇零一二三四五六七八九十百千万億兆]+(?:年間|か月|ヶ月|カ月|時間|週間|分間|秒間|キロメートル|キログラム|メートル|パーセント|キロ|年|月|日|時|分|秒|週|円|人|個|本|件|枚|回|歳|%)");
const QString negationPattern = QStringLiteral("ない|ません|なかった|不可|禁止|不要|未承認");
const QString requestPattern = QStringLiteral("(?:て|で)(?:ください|下さい)(?:ね|よ|よね)?(?=[、。，．｡！？!?」』\\s]|$)");
const QString politeEndingPattern = QStringLiteral(
    "(です|でした|ます|ました|ません|ませんでした|でしょう|ましょう)(?:か|ね|よ|よね)?(?=[。．｡！？!?」』\\s]|$)");
const QString identifierPattern = QStringLiteral("[A-Za-z_][A-Za-z0-9_./:@+\\-]*");
const QString identifierMarks = QStringLiteral("_/@:+-.0123456789");
const QString bulletHeadingPattern = QStringLiteral("^(買うもの|必要なもの|持ち物|項目|やること)は");

struct SetPhrase {
    QString inCandidate;
    QString requiredForEmail;
    QString requiredOtherwise;
};

const SetPhrase setPhrases[] = {
    {QStringLiteral("敬具"), QStringLiteral("敬具"), QStringLiteral("敬具")},
    {QStringLiteral("拝啓"), QStringLiteral("拝啓"), QStringLiteral("拝啓")},
    {QStringLiteral("お世話になっております"), QStringLiteral("お世話になって"), QStringLiteral("お世話になっております")},
    {QStringLiteral("よろしくお願いいたします"), QStringLiteral("よろしくお願い"), QStringLiteral("よろしくお願いいたします")},
};

const QStringList nonTextOpenings{
    QStringLiteral("もちろん"), QStringLiteral("承知しました"), QStringLiteral("かしこまりました"),
    QStringLiteral("Sure"), QStringLiteral("Certainly"), QStringLiteral("Here is"),
    QStringLiteral("As an AI"), QStringLiteral("申し訳ありません"),
};

QString halfwidth(const QString& text)
{
    const QString converted = core::Transform::fullwidthToHalfwidth().apply(text);
    return converted.isNull() ? text : converted;
}

qsizetype countMatches(const QString& pattern, const QString& text)
{
    return core::Regex::compile(pattern).countMatches(text);
}

QStringList sortedNumbers(const QString& text)
{
    QStringList numbers = regexMatches(numberPattern, text);
    for (QString& number : numbers)
        number.remove(u',');
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList dateWords(const QString& text)
{
    QStringList words = regexMatches(datePattern, text);
    for (QString& word : words)
        word.replace(QStringLiteral("曜日"), QStringLiteral("曜"));
    return words;
}

// The text without punctuation and white space, full-width ASCII folded.
QString withoutMarks(const QString& text)
{
    QString reduced;
    for (const QString& character : core::Graphemes::split(foldFullwidthASCII(text))) {
        const char32_t first = Characters::firstScalar(character);
        if (!Characters::isPunctuation(first) && !Characters::isWhitespaceOrNewline(first))
            reduced += character;
    }
    return reduced;
}

QStringList protectedIdentifiers(const QString& transcript)
{
    QStringList kept;
    for (QString token : regexMatches(identifierPattern, transcript)) {
        qsizetype start = 0;
        qsizetype end = token.size();
        auto isTrimmed = [](QChar c) { return c == u'.' || c == u',' || c == u':'; };
        while (start < end && isTrimmed(token[start]))
            ++start;
        while (end > start && isTrimmed(token[end - 1]))
            --end;
        token = token.mid(start, end - start);
        if (core::Graphemes::count(token) < 2)
            continue;
        const bool marked = std::any_of(token.cbegin(), token.cend(), [](QChar c) {
            return Characters::isUppercaseLetter(c.unicode()) || identifierMarks.contains(c);
        });
        if (marked)
            kept.append(token);
    }
    return kept;
}

// Size of the multiset intersection of two character lists.
qsizetype sharedCharacters(const QStringList& a, const QStringList& b)
{
    QHash<QString, qsizetype> available;
    for (const QString& character : a)
        ++available[character];
    qsizetype matched = 0;
    for (const QString& character : b) {
        auto found = available.find(character);
        if (found != available.end() && *found > 0) {
            --*found;
            ++matched;
        }
    }
    return matched;
}

QString percentSpelledOut(const QString& text)
{
    return core::Regex::compile(QStringLiteral("[%％]")).replaceAllLiteral(text, QStringLiteral("パーセント"));
}

} // namespace

std::optional<QString> validateOutput(const QString& transcript, const QString& candidate,
                                      const QStringList& protectedTerms, PolishStyle style)
{
    // Cheap length and format checks first.
    if (candidate.isEmpty())
        return QStringLiteral("結果が空です");
    const qsizetype t = core::Graphemes::count(transcript);
    const qsizetype c = core::Graphemes::count(candidate);
    if (c > std::max<qsizetype>(60, 2 * t))
        return QStringLiteral("文章が大きく増えています");
    if (t >= 61 && c < t / 3)
        return QStringLiteral("文章が大きく欠落しています");
    if (candidate.startsWith(QStringLiteral("```")) || candidate.startsWith(QStringLiteral("{\"text\"")))
        return QStringLiteral("出力形式が不正です");

    const QString th = halfwidth(transcript);
    const QString ch = halfwidth(candidate);
    const QString thc = TextCleanup::applySpokenSelfCorrections(th);
    const QString tc = TextCleanup::applySpokenSelfCorrections(transcript);

    if (sortedNumbers(thc) != sortedNumbers(ch))
        return QStringLiteral("数値の変更を検出しました");
    const bool email = style == PolishStyle::email;
    auto dates = [email](const QString& text) { return dateWords(email ? normalizeDateWords(text) : text); };
    if (dates(thc) != dates(ch))
        return QStringLiteral("日付・曜日・時間帯の変更を検出しました");
    if (regexMatches(kanjiNumeralPattern, tc) != regexMatches(kanjiNumeralPattern, candidate))
        return QStringLiteral("漢数字と単位の変更を検出しました");
    if (countMatches(negationPattern, thc) != countMatches(negationPattern, ch))
        return QStringLiteral("否定表現の変更を検出しました");
    if (style == PolishStyle::clean && countMatches(requestPattern, transcript) != countMatches(requestPattern, candidate))
        return QStringLiteral("依頼表現（ください）の変更を検出しました");
    for (const SetPhrase& phrase : setPhrases) {
        if (candidate.contains(phrase.inCandidate)
            && !transcript.contains(email ? phrase.requiredForEmail : phrase.requiredOtherwise))
            return QStringLiteral("定型句の追加を検出しました");
    }
    if (style == PolishStyle::clean && countMatches(politeEndingPattern, transcript) == 0
        && countMatches(politeEndingPattern, candidate) > 0 && withoutMarks(transcript) != withoutMarks(candidate))
        return QStringLiteral("口調（です・ます）の変更を検出しました");
    for (const QString& term : protectedTerms) {
        if (!term.isEmpty() && !Characters::containsIgnoringCase(transcript, term)
            && Characters::containsIgnoringCase(candidate, term))
            return QStringLiteral("参考語句の追加を検出しました");
    }
    for (const QString& term : protectedTerms) {
        if (!term.isEmpty() && Characters::containsIgnoringCase(transcript, term)
            && !Characters::containsIgnoringCase(candidate, term))
            return QStringLiteral("辞書の語句が欠落しています");
    }
    for (const QString& token : protectedIdentifiers(transcript)) {
        if (!Characters::containsIgnoringCase(candidate, token))
            return QStringLiteral("固有の表記が欠落しています");
    }
    if (candidate.contains(QStringLiteral("しました")) && !transcript.contains(QStringLiteral("しました"))
        && !transcript.contains(QStringLiteral("した")) && !transcript.contains(QStringLiteral("ました")))
        return QStringLiteral("実行済みへの書き換えを検出しました");
    for (const QString& opening : nonTextOpenings) {
        if (candidate.startsWith(opening) && !transcript.startsWith(opening))
            return QStringLiteral("文章以外の応答を検出しました");
    }

    // Character coverage against the cleaned transcript.
    const QString s = TextCleanup::removeFillers(tc);
    QString sb = s;
    if (style == PolishStyle::bullets) {
        sb = core::Regex::compile(bulletHeadingPattern).replaceAllLiteral(sb, QString());
        sb.remove(u'と');
        sb.remove(QStringLiteral("です"));
    }
    const QStringList a = comparableCharacters(sb);
    const QStringList b = comparableCharacters(candidate);
    const qsizetype matched = sharedCharacters(a, b);
    const double threshold = email ? 0.6 : 0.7;
    if (!a.isEmpty() && double(matched) / double(a.size()) < threshold)
        return QStringLiteral("文章の欠落を検出しました");
    if (!b.isEmpty() && double(matched) / double(b.size()) < threshold)
        return QStringLiteral("内容の追加を検出しました");

    // The slow alignment checks last.
    if ((style == PolishStyle::clean || style == PolishStyle::verbatim)
        && ValidatorAlignment::sentenceEndMissing(comparableCharacters(percentSpelledOut(sb)),
                                                  comparableCharacters(percentSpelledOut(candidate))))
        return QStringLiteral("文末の欠落を検出しました");
    if (ValidatorAlignment::prefixDropped(s, candidate))
        return QStringLiteral("接頭語（ご・お・約など）の欠落を検出しました");
    if (style == PolishStyle::clean && ValidatorAlignment::deletedContent(s, candidate))
        return QStringLiteral("内容の削除を検出しました");
    return std::nullopt;
}

QString normalizeDateWords(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("本日"), QStringLiteral("今日"));
    result = core::Regex::compile(QStringLiteral("(?<!日)本年")).replaceAllLiteral(result, QStringLiteral("今年"));
    result = core::Regex::compile(QStringLiteral("(?<!一)昨年")).replaceAllLiteral(result, QStringLiteral("去年"));
    result.replace(QStringLiteral("今晩"), QStringLiteral("今夜"));
    result.replace(QStringLiteral("昨晩"), QStringLiteral("昨夜"));
    return result;
}

} // namespace parlo::OutputValidator
