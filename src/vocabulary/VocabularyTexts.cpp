/*
 * Returns the fixed Japanese messages for the vocabulary. Each call builds a new string. Only
 * lineIssue and readingTaken insert caller values into the text.
 */
#include "vocabulary/VocabularyTexts.h"

using namespace Qt::StringLiterals;

namespace parlo::VocabularyTexts {

// The number is placed as given, with no shift from zero-based to one-based numbering.
QString lineIssue(qsizetype lineNumber)
{
    return QString::number(lineNumber) + u"行目：単語と読みを100文字以内で入力してください。"_s;
}

QString limitReached()
{
    return u"辞書は800件までです。"_s;
}

QString tooManyReadings()
{
    return u"1つの単語に登録できる読みは50個までです。"_s;
}

QString textLimitReached()
{
    return u"辞書が上限の 1 MiB を超えるため、変更できません。"_s;
}

QString additionsOverTextLimit()
{
    return u"追加すると辞書が上限の 1 MiB を超えるため、追加できません。"_s;
}

QString commentLine()
{
    return u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s;
}

QString spellingMissing()
{
    return u"正しい表記を入力してください。"_s;
}

QString entryTooLong()
{
    return u"単語とそれぞれの読みは100文字以内で入力してください。"_s;
}

// The reading and the term are inserted verbatim between 「」 quotes.
QString readingTaken(const QString& reading, const QString& otherTerm)
{
    return u"「"_s + reading + u"」はすでに「"_s + otherTerm + u"」の読みとして登録されています。"_s;
}

QString unreadableJson()
{
    return u"JSON の辞書形式を読み取れません。書式を確認してください。"_s;
}

} // namespace parlo::VocabularyTexts
