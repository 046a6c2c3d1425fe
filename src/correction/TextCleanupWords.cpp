#include "correction/TextCleanup.h"

using namespace Qt::StringLiterals;

// Patterns and word lists of the clean-up rules, in their stored order.
namespace parlo::TextCleanup {

namespace {

constexpr QStringView kShortSentenceEndMarks[] = {
    u"。",
    u"．",
    u"！",
    u"？",
    u"!",
    u"?",
};

constexpr QStringView kShortSentenceFillers[] = {
    u"えーと",
    u"ええと",
    u"えっと",
    u"えー",
    u"あのー",
    u"あのう",
    u"そのー",
    u"うーん",
    u"んー",
    u"まあ",
    u"あー",
};

constexpr QStringView kLeadingInterjections[] = {
    u"はい",
    u"いいえ",
    u"いえ",
    u"うん",
    u"ううん",
    u"ええ",
    u"いや",
    u"ああ",
    u"あっ",
    u"えっ",
    u"おっ",
    u"よし",
    u"じゃあ",
    u"では",
};

constexpr QStringView kGreetingReplies[] = {
    u"はい",
    u"いいえ",
    u"いえ",
    u"こんにちは",
    u"こんばんは",
    u"おやすみなさい",
    u"ありがとう",
};

constexpr QStringView kParticlesAfterWord[] = {
    u"は",
    u"が",
    u"を",
    u"に",
    u"で",
    u"と",
    u"も",
    u"へ",
    u"や",
    u"の",
    u"か",
    u"な",
    u"だ",
};

constexpr QStringView kVerbFormingStarts[] = {
    u"し",
    u"す",
    u"さ",
    u"せ",
    u"いた",
};

} // namespace

// Fillers with their commas after the text start or a sentence end; "$1" keeps that start.
QString fillerPattern()
{
    return u"(?i)(^|[\\n。！？!?]\\s*)(?:(?:えーと|ええと|えっと|あのー|そのー|um|uh)[、,]\\s*)+"_s;
}

// 1 first meridiem, 2 wrong number, 3 unit, 4 corrected meridiem, 5 corrected number;
// \3 requires the same unit after the corrected number.
QString selfCorrectionPattern()
{
    return u"(午前|午後)?(\\d+(?:[.,]\\d+)*)(時|分|円|個|本|件|人|日|月|年|枚|回|%|キロ)[、､,\\s]*(?:じゃなくて|ではなくて|ではなく|いや|訂正)[、､,\\s]*(午前|午後)?(\\d+(?:[.,]\\d+)*)\\3"_s;
}

// A polite word followed by more than the particles ね, よ, か, な, わ.
QString midSentencePolitenessPattern()
{
    return u"(です|ます|ました|ません|でした|ください|下さい)(?![ねよかなわ]*$)"_s;
}

QString politeEndPattern()
{
    return u"(です|ます|ました|ません|ませんでした|でした|ございます|ございました)$"_s;
}

std::span<const QStringView> shortSentenceEndMarks()
{
    return kShortSentenceEndMarks;
}

std::span<const QStringView> shortSentenceFillers()
{
    return kShortSentenceFillers;
}

std::span<const QStringView> leadingInterjections()
{
    return kLeadingInterjections;
}

std::span<const QStringView> greetingReplies()
{
    return kGreetingReplies;
}

std::span<const QStringView> particlesAfterWord()
{
    return kParticlesAfterWord;
}

std::span<const QStringView> verbFormingStarts()
{
    return kVerbFormingStarts;
}

} // namespace parlo::TextCleanup
