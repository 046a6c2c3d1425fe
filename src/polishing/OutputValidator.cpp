/*
 * Decides whether a model's polished candidate may replace a transcript by running a fixed chain
 * of checks and returning the Japanese reason of the first one that fails. validateOutput runs the
 * shape, fact, wording, protected-text, response, coverage and alignment checks in that order, and
 * stops at the first reason. Forms is built once, after the shape check. It shares the half-width
 * and self-corrected forms of the transcript with the fact check and with the filler removal that
 * feeds the coverage and alignment checks. The style decides which checks run and how strict the
 * coverage threshold is.
 */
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

// Digit runs with optional groups joined by '.' or ',', so "1,000.5" is one match. sortedNumbers
// then strips the commas.
const QString numberPattern = QStringLiteral("\\d+(?:[.,]\\d+)*");
// Longer words come before the words they contain (一昨昨日, then 一昨日, then 昨日; 先々週 before 先週), so the
// longest word is consumed whole. The last branch matches a weekday with 曜 and an optional 日.
const QString datePattern = QStringLiteral(
    "一昨昨日|一昨日|明々後日|明明後日|明後日|今日|本日|昨日|明日|今朝|今夜|昨夜|当日|翌日|前日|先々週|再来週|先週|今週|来週|翌週|先々月|再来月|先月|今月|来月|翌月|一昨年|再来年|昨年|去年|今年|来年|翌年|午前|午後|[月火水木金土日]曜日?");
// Longer units are listed before their own prefixes (年間 before 年, キロメートル before キロ), so the whole
// unit is taken.
const QString kanjiNumeralPattern = QStringLiteral(
    "[〇零一二三四五六七八九十百千万億兆]+(?:年間|か月|ヶ月|カ月|時間|週間|分間|秒間|キロメートル|キログラム|メートル|パーセント|キロ|年|月|日|時|分|秒|週|円|人|個|本|件|枚|回|歳|%)");
// Only the number of matches per text is compared, not where they sit.
const QString negationPattern = QStringLiteral("ない|ません|なかった|不可|禁止|不要|未承認");
// Counted only where a clause ends right after the request: punctuation, a closing bracket,
// whitespace or the end of the text.
const QString requestPattern = QStringLiteral("(?:て|で)(?:ください|下さい)(?:ね|よ|よね)?(?=[、。，．｡！？!?」』\\s]|$)");
// The lookahead makes the alternation backtrack. In "ませんでした。" the branch ません matches first, but
// then fails on the following で, so ませんでした is taken.
const QString politeEndingPattern = QStringLiteral(
    "(です|でした|ます|ました|ません|ませんでした|でしょう|ましょう)(?:か|ね|よ|よね)?(?=[。．｡！？!?」』\\s]|$)");
// An ASCII letter or underscore, then letters, digits and _ . / : @ + -.
const QString identifierPattern = QStringLiteral("[A-Za-z_][A-Za-z0-9_./:@+\\-]*");
// Besides an uppercase letter, any of these marks a token as protected. The digits are included,
// so a token like "v2" qualifies.
const QString identifierMarks = QStringLiteral("_/@:+-.0123456789");
// Anchored to the start of the text; used only by withoutBulletFraming.
const QString bulletHeadingPattern = QStringLiteral("^(買うもの|必要なもの|持ち物|項目|やること)は");

// A phrase found in the candidate is allowed only if its required form is in the transcript. Email
// accepts a shorter stem: for email, よろしくお願いいたします passes when the transcript holds only よろしくお願い.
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

// Openings of a chat reply rather than polished text. They are flagged only when the transcript
// does not start the same way.
const QStringList nonTextOpenings{
    QStringLiteral("もちろん"), QStringLiteral("承知しました"), QStringLiteral("かしこまりました"),
    QStringLiteral("Sure"), QStringLiteral("Certainly"), QStringLiteral("Here is"),
    QStringLiteral("As an AI"), QStringLiteral("申し訳ありません"),
};

QString halfwidth(const QString& text)
{
    const QString converted = core::Transform::fullwidthToHalfwidth().apply(text);
    // Falls back to the input unchanged when the transform yields a null string.
    return converted.isNull() ? text : converted;
}

qsizetype countMatches(const QString& pattern, const QString& text)
{
    return core::Regex::compile(pattern).countMatches(text);
}

// Sorting lets numbers change order but not value. Removing commas lets "1,000" equal "1000",
// while "1.000" keeps its dot. Example: "3時と10時" and "10時と3時" both give ["10", "3"] (string
// order).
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
    // Works on grapheme clusters and tests only the first scalar of each cluster.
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
    // Example: "see api.v2." yields "api.v2." and is trimmed to "api.v2", which is kept for its
    // '.'. "ok" has no mark and is dropped. "Qt" is kept for its uppercase letter. "a" is shorter
    // than two graphemes and is dropped.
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
    // Counts every character of a, then consumes one count per match in b. Example: a = [あ, あ, い]
    // and b = [あ, あ, あ] give 2.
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
    // Both half-width and full-width percent signs become パーセント, so "50%" and "50パーセント" align in
    // the sentence-end check.
    return core::Regex::compile(QStringLiteral("[%％]")).replaceAllLiteral(text, QStringLiteral("パーセント"));
}

// Length and format: an empty answer, one that grew or shrank far beyond the
// transcript, or one wrapped as code or JSON.
std::optional<QString> shapeIssue(const QString& transcript, const QString& candidate)
{
    if (candidate.isEmpty())
        return QStringLiteral("結果が空です");
    const qsizetype t = core::Graphemes::count(transcript);
    const qsizetype c = core::Graphemes::count(candidate);
    // The growth limit is at least 60 graphemes. Example: t = 10 allows up to 60, and t = 100
    // allows up to 200.
    if (c > std::max<qsizetype>(60, 2 * t))
        return QStringLiteral("文章が大きく増えています");
    // Shrinking is judged only for transcripts of 61 graphemes or more. Example: t = 90 rejects c
    // < 30.
    if (t >= 61 && c < t / 3)
        return QStringLiteral("文章が大きく欠落しています");
    // Wrapping is detected by prefix only.
    if (candidate.startsWith(QStringLiteral("```")) || candidate.startsWith(QStringLiteral("{\"text\"")))
        return QStringLiteral("出力形式が不正です");
    return std::nullopt;
}

// The forms the fact checks compare: half-width, and the transcript with its spoken
// self-corrections applied.
struct Forms {
    Forms(const QString& transcript, const QString& candidate)
        : transcript(transcript)
        , candidate(candidate)
        , candidateHalfwidth(halfwidth(candidate))
        , transcriptHalfwidthCorrected(TextCleanup::applySpokenSelfCorrections(halfwidth(transcript)))
        , transcriptCorrected(TextCleanup::applySpokenSelfCorrections(transcript))
    {
    }

    // These two are held by reference, so a Forms must not outlive the strings it was built from.
    const QString& transcript;
    const QString& candidate;
    const QString candidateHalfwidth;
    const QString transcriptHalfwidthCorrected;
    // Kept at its original widths for the kanji-numeral check, which compares against the
    // unconverted candidate.
    const QString transcriptCorrected;
};

// Numbers, dates, kanji numerals with units and negations must stay as they were.
std::optional<QString> factIssue(const Forms& forms, PolishStyle style)
{
    const QString& thc = forms.transcriptHalfwidthCorrected;
    const QString& ch = forms.candidateHalfwidth;
    // Both sides are half-width, so full-width and half-width digits compare equal.
    if (sortedNumbers(thc) != sortedNumbers(ch))
        return QStringLiteral("数値の変更を検出しました");
    const bool email = style == PolishStyle::email;
    // Only email normalizes date words, on both sides: 本日 in the candidate then equals 今日 in the
    // transcript.
    auto dates = [email](const QString& text) { return dateWords(email ? normalizeDateWords(text) : text); };
    if (dates(thc) != dates(ch))
        return QStringLiteral("日付・曜日・時間帯の変更を検出しました");
    // Compared in order, as matched lists, on the original-width texts.
    if (regexMatches(kanjiNumeralPattern, forms.transcriptCorrected) != regexMatches(kanjiNumeralPattern, forms.candidate))
        return QStringLiteral("漢数字と単位の変更を検出しました");
    // Only the counts must agree: moving a negation passes, while adding or dropping one fails.
    if (countMatches(negationPattern, thc) != countMatches(negationPattern, ch))
        return QStringLiteral("否定表現の変更を検出しました");
    return std::nullopt;
}

// Requests, set phrases and the polite tone must not be changed or added.
std::optional<QString> wordingIssue(const QString& transcript, const QString& candidate, PolishStyle style)
{
    const bool clean = style == PolishStyle::clean;
    // The request count is checked only in the clean style.
    if (clean && countMatches(requestPattern, transcript) != countMatches(requestPattern, candidate))
        return QStringLiteral("依頼表現（ください）の変更を検出しました");
    for (const SetPhrase& phrase : setPhrases) {
        const QString& required = style == PolishStyle::email ? phrase.requiredForEmail : phrase.requiredOtherwise;
        if (candidate.contains(phrase.inCandidate) && !transcript.contains(required))
            return QStringLiteral("定型句の追加を検出しました");
    }
    // Fires only when the transcript has no polite ending, the candidate has one, and the two
    // still differ once punctuation and spaces are dropped. Example: "行きますそれから" has no boundary
    // after ます and so counts 0, while "行きます。それから" counts 1. Their reduced texts are equal, so the
    // candidate passes.
    if (clean && countMatches(politeEndingPattern, transcript) == 0 && countMatches(politeEndingPattern, candidate) > 0
        && withoutMarks(transcript) != withoutMarks(candidate))
        return QStringLiteral("口調（です・ます）の変更を検出しました");
    return std::nullopt;
}

// Reference terms must not be added, vocabulary terms and identifiers not lost.
std::optional<QString> protectedTextIssue(const QString& transcript, const QString& candidate,
                                          const QStringList& protectedTerms)
{
    // Case-insensitive. A term absent from the transcript but present in the candidate counts as
    // added; the next loop catches terms that were lost.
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
    return std::nullopt;
}

// An answer that reports an action as done, or talks to the user instead of giving
// the text.
std::optional<QString> responseIssue(const QString& transcript, const QString& candidate)
{
    // Flagged only when the transcript contains none of しました, した or ました.
    if (candidate.contains(QStringLiteral("しました")) && !transcript.contains(QStringLiteral("しました"))
        && !transcript.contains(QStringLiteral("した")) && !transcript.contains(QStringLiteral("ました")))
        return QStringLiteral("実行済みへの書き換えを検出しました");
    for (const QString& opening : nonTextOpenings) {
        if (candidate.startsWith(opening) && !transcript.startsWith(opening))
            return QStringLiteral("文章以外の応答を検出しました");
    }
    return std::nullopt;
}

// Bullets may drop the heading phrase, "と" and "です" that a list does not need.
QString withoutBulletFraming(const QString& text)
{
    // The heading is removed only at the start of the text, but every と and every です anywhere is
    // removed. Example: "買うものは卵と牛乳とパンです" becomes "卵牛乳パン".
    QString reduced = core::Regex::compile(bulletHeadingPattern).replaceAllLiteral(text, QString());
    reduced.remove(u'と');
    reduced.remove(QStringLiteral("です"));
    return reduced;
}

// Character coverage both ways between the cleaned transcript and the candidate.
std::optional<QString> coverageIssue(const QString& compared, const QString& candidate, PolishStyle style)
{
    const QStringList a = comparableCharacters(compared);
    const QStringList b = comparableCharacters(candidate);
    // matched/a measures how much of the transcript survived, and matched/b how much of the
    // candidate came from it. Example: a = 10, b = 20, matched = 10 gives 1.0, then 0.5, which is
    // below 0.7, so the answer counts as added content. An empty list skips its ratio.
    const qsizetype matched = sharedCharacters(a, b);
    const double threshold = style == PolishStyle::email ? 0.6 : 0.7;
    if (!a.isEmpty() && double(matched) / double(a.size()) < threshold)
        return QStringLiteral("文章の欠落を検出しました");
    if (!b.isEmpty() && double(matched) / double(b.size()) < threshold)
        return QStringLiteral("内容の追加を検出しました");
    return std::nullopt;
}

// The character-by-character checks: a lost sentence end, a dropped prefix, deleted
// content.
std::optional<QString> alignmentIssue(const QString& cleaned, const QString& compared, const QString& candidate,
                                      PolishStyle style)
{
    // Only the clean and verbatim styles check the sentence end. Percent signs are spelled out on
    // both sides first.
    if ((style == PolishStyle::clean || style == PolishStyle::verbatim)
        && ValidatorAlignment::sentenceEndMissing(comparableCharacters(percentSpelledOut(compared)),
                                                  comparableCharacters(percentSpelledOut(candidate))))
        return QStringLiteral("文末の欠落を検出しました");
    // Runs in every style and compares against cleaned, not the bullet-reduced text.
    if (ValidatorAlignment::prefixDropped(cleaned, candidate))
        return QStringLiteral("接頭語（ご・お・約など）の欠落を検出しました");
    // Deleted content is checked only in the clean style.
    if (style == PolishStyle::clean && ValidatorAlignment::deletedContent(cleaned, candidate))
        return QStringLiteral("内容の削除を検出しました");
    return std::nullopt;
}

} // namespace

std::optional<QString> validateOutput(const QString& transcript, const QString& candidate,
                                      const QStringList& protectedTerms, PolishStyle style)
{
    // Cheap checks first, the slow alignment checks last.
    if (auto issue = shapeIssue(transcript, candidate))
        return issue;
    // Built after the shape check, so an empty or malformed candidate never pays for the
    // half-width and self-correction passes.
    const Forms forms(transcript, candidate);
    if (auto issue = factIssue(forms, style))
        return issue;
    if (auto issue = wordingIssue(transcript, candidate, style))
        return issue;
    if (auto issue = protectedTextIssue(transcript, candidate, protectedTerms))
        return issue;
    if (auto issue = responseIssue(transcript, candidate))
        return issue;
    // Fillers are removed here because the transcript passed in still contains them.
    const QString cleaned = TextCleanup::removeFillers(forms.transcriptCorrected);
    // Bullets are compared without the heading, と and です, which a list legitimately drops.
    const QString compared = style == PolishStyle::bullets ? withoutBulletFraming(cleaned) : cleaned;
    if (auto issue = coverageIssue(compared, candidate, style))
        return issue;
    // Returns nothing when every check has passed.
    return alignmentIssue(cleaned, compared, candidate, style);
}

QString normalizeDateWords(const QString& text)
{
    // Applied to both texts by the email date check, so either spelling of these date words
    // compares equal.
    QString result = text;
    result.replace(QStringLiteral("本日"), QStringLiteral("今日"));
    result = core::Regex::compile(QStringLiteral("(?<!日)本年")).replaceAllLiteral(result, QStringLiteral("今年"));
    result = core::Regex::compile(QStringLiteral("(?<!一)昨年")).replaceAllLiteral(result, QStringLiteral("去年"));
    result.replace(QStringLiteral("今晩"), QStringLiteral("今夜"));
    result.replace(QStringLiteral("昨晩"), QStringLiteral("昨夜"));
    return result;
}

} // namespace parlo::OutputValidator
