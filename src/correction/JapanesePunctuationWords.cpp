/*
 * Fixed word tables for the punctuation rules, each returned as a span over a constexpr array with
 * static storage, so the spans stay valid for the whole run. The lookup sets over some of them are
 * built in JapanesePunctuation.cpp.
 */
#include "correction/JapanesePunctuation.h"

// Word lists of the punctuation rules, in their stored order.
namespace parlo::JapanesePunctuation {

namespace {

// Matched at the end of a segment or line, these give ？.
constexpr QStringView kQuestionEndings[] = {
    u"ですか",
    u"ますか",
    u"ませんか",
    u"ましたか",
    u"でしたか",
    u"でしょうか",
    u"ましょうか",
};

constexpr QStringView kPoliteEndings[] = {
    u"です",
    u"ます",
    u"ました",
    u"ません",
    u"ませんでした",
    u"でした",
    u"でしょう",
    u"ましょう",
    u"ください",
    u"下さい",
    u"なさい",
    u"ございます",
    u"ございました",
};

// The empty entry lets endsPolitely test the bare polite ending. The others allow a trailing ね, よ
// or よね.
constexpr QStringView kPoliteParticleSuffixes[] = {
    u"",
    u"ね",
    u"よ",
    u"よね",
};

// Matched against the whole last clause, these give 、 between pauses.
constexpr QStringView kResponseWords[] = {
    u"はい",
    u"いいえ",
    u"いえ",
    u"ええ",
    u"うん",
    u"ううん",
};

// Matched against the whole last clause, these end a line with 。. The response words are repeated
// here so they end a line too.
constexpr QStringView kStandaloneSentenceWords[] = {
    u"はい",
    u"いいえ",
    u"いえ",
    u"ええ",
    u"うん",
    u"ううん",
    u"了解",
    u"承知",
    u"ありがとう",
    u"おはよう",
    u"こんにちは",
    u"こんばんは",
    u"おやすみ",
    u"おやすみなさい",
    u"さようなら",
    u"またね",
    u"お疲れ様",
    u"お疲れさま",
    u"おつかれさま",
    u"よろしく",
    u"バイバイ",
};

// Matched against a segment's whole leading hiragana run, not as prefixes. "から" matches here,
// while "からは" matches only through kContinuationPrefixes.
constexpr QStringView kClauseContinuationWords[] = {
    u"が",
    u"けど",
    u"けれど",
    u"けれども",
    u"けども",
    u"ので",
    u"のに",
    u"から",
    u"し",
    u"ね",
    u"よ",
    u"よね",
    u"か",
    u"かな",
    u"かね",
    u"かと",
    u"かしら",
    u"って",
    u"わ",
    u"ぞ",
    u"ぜ",
    u"な",
    u"さ",
    u"と",
    u"とか",
    u"とは",
    u"とも",
    u"も",
    u"の",
    u"に",
    u"を",
    u"は",
    u"へ",
    u"で",
    u"や",
    u"ら",
    u"て",
    u"ば",
    u"もん",
    u"もの",
    u"よう",
};

// Matched as prefixes of the leading hiragana, so "けどね" continues the clause.
constexpr QStringView kContinuationPrefixes[] = {
    u"けど",
    u"けれど",
    u"ので",
    u"のに",
    u"から",
    u"って",
    u"とか",
    u"ませ",
    u"ように",
    u"ようお",
};

// A segment starting with one of these cannot start a word, so it joins the previous one without a
// mark.
constexpr QStringView kSmallKana[] = {
    u"ぁ",
    u"ぃ",
    u"ぅ",
    u"ぇ",
    u"ぉ",
    u"っ",
    u"ゃ",
    u"ゅ",
    u"ょ",
    u"ゎ",
    u"ァ",
    u"ィ",
    u"ゥ",
    u"ェ",
    u"ォ",
    u"ッ",
    u"ャ",
    u"ュ",
    u"ョ",
    u"ヮ",
    u"ー",
};

// endMark gives no 。 to text ending in one of these even when it ends in て after kana or kanji.
constexpr QStringView kTeEndingExceptions[] = {
    u"について",
    u"として",
    u"によって",
    u"に関して",
    u"に対して",
    u"にとって",
    u"を通して",
    u"において",
    u"に際して",
    u"に沿って",
    u"に向けて",
    u"に応じて",
    u"をもって",
    u"に従って",
    u"にあたって",
    u"に当たって",
    u"に基づいて",
    u"にかけて",
    u"を除いて",
    u"に比べて",
    u"に加えて",
    u"を含めて",
    u"につれて",
    u"をめぐって",
    u"そして",
    u"すべて",
    u"全て",
    u"かつて",
    u"やがて",
    u"初めて",
    u"改めて",
    u"あえて",
    u"かえって",
    u"まして",
};

} // namespace

std::span<const QStringView> questionEndings()
{
    return kQuestionEndings;
}

std::span<const QStringView> politeEndings()
{
    return kPoliteEndings;
}

std::span<const QStringView> politeParticleSuffixes()
{
    return kPoliteParticleSuffixes;
}

std::span<const QStringView> responseWords()
{
    return kResponseWords;
}

std::span<const QStringView> standaloneSentenceWords()
{
    return kStandaloneSentenceWords;
}

std::span<const QStringView> clauseContinuationWords()
{
    return kClauseContinuationWords;
}

std::span<const QStringView> continuationPrefixes()
{
    return kContinuationPrefixes;
}

std::span<const QStringView> smallKana()
{
    return kSmallKana;
}

std::span<const QStringView> teEndingExceptions()
{
    return kTeEndingExceptions;
}

} // namespace parlo::JapanesePunctuation
