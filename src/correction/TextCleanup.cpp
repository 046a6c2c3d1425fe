/*
 * Rule-based clean-ups of a Japanese transcript, driven by the patterns and word lists of
 * TextCleanupWords.cpp. Filler removal and spoken self-corrections rewrite the text through
 * regular expressions. punctuateShortSentence decides whether a short polite sentence can take its
 * end mark without the model. It runs a fixed chain of rejections (settings, length, script,
 * fillers, interjections, mid-sentence politeness), then accepts greeting replies or polite
 * endings that shortSentenceNeedsModel does not flag.
 */
#include "correction/TextCleanup.h"

#include "core/Characters.h"
#include "core/Regex.h"
#include "correction/JapanesePunctuation.h"
#include "correction/TextCharacters.h"
#include "correction/WordLists.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace parlo::TextCleanup {

using namespace parlo::core;
using WordLists::containsAny;
using WordLists::startsWithAny;

namespace {

const QSet<QString>& greetingReplySet()
{
    // Built on the first call and reused by every later call.
    static const QSet<QString> set = WordLists::toSet(greetingReplies());
    return set;
}

} // namespace

QString removeFillers(const QString& text)
{
    const Regex pattern = Regex::compile(fillerPattern());
    // "$1" puts back the text start or sentence end matched before the fillers, e.g. "えーと、はい"
    // becomes "はい". When the replacement yields nothing, the text is kept.
    const QString cleaned = pattern.replaceAllTemplate(text, u"$1"_s).value_or(text);
    return Characters::trimmedWhitespaceAndNewlines(cleaned);
}

QString applySpokenSelfCorrections(const QString& text)
{
    const Regex pattern = Regex::compile(selfCorrectionPattern());
    if (!pattern.isValid())
        return text;
    QString result = text;
    // Matches never overlap, so a chain needs another pass: "3時じゃなくて4時じゃなくて5時" becomes "4時じゃなくて5時"
    // and then "5時". Chains longer than four passes stay partly unresolved.
    for (int pass = 0; pass < 4; ++pass) {
        const QList<RegexMatch> matches = pattern.allMatches(result);
        if (matches.isEmpty())
            break;
        // Last to first, so the ranges of earlier matches stay valid.
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            const RegexMatch& match = *it;
            const QString correctedMeridiem = match.captured(4);
            // For "午後3時じゃなくて4時" group 4 is empty, so the first meridiem is kept and the match
            // becomes "午後" + "4" + "時".
            const QString meridiem =
                correctedMeridiem.isEmpty() ? match.captured(1) : correctedMeridiem;
            result.replace(match.start(), match.length(),
                           meridiem + match.captured(5) + match.captured(3));
        }
    }
    return result;
}

bool isJapaneseOnlyCharacter(QStringView character)
{
    if (character.size() != 1)
        return false; // every scalar of the ranges is one UTF-16 unit
    const char16_t c = character.front().unicode();
    return c == 0x3005 || (c >= 0x3041 && c <= 0x3096) || (c >= 0x309D && c <= 0x309E)
        || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF);
}

std::optional<QString> punctuateShortSentence(const QString& text, bool cleanStyle,
                                              const QString& customInstructions,
                                              const QStringList& uncertainWords)
{
    // Any custom instruction or uncertain word leaves the sentence to the model.
    if (!cleanStyle || !Characters::trimmedWhitespaceAndNewlines(customInstructions).isEmpty()
        || !uncertainWords.isEmpty())
        return std::nullopt;

    QString rest = Characters::trimmedWhitespaceAndNewlines(text);
    QString mark = u"。"_s;
    const QStringView last = TextCharacters::lastCharacter(rest);
    // A listed end mark is removed and reused; otherwise 。 is added, so "ありがとう" becomes "ありがとう。".
    if (WordLists::contains(shortSentenceEndMarks(), last)) {
        mark = last.toString();
        rest.chop(last.size());
    }

    const QList<QStringView> characters = TextCharacters::characters(rest);
    // At most twelve characters once the end mark is removed, and each must be kana, kanji or 々.
    if (characters.isEmpty() || characters.size() > 12)
        return std::nullopt;
    for (const QStringView character : characters) {
        if (!isJapaneseOnlyCharacter(character))
            return std::nullopt;
    }
    if (containsAny(rest, shortSentenceFillers()))
        return std::nullopt;
    // An interjection that opens a longer sentence rejects it, but an interjection on its own,
    // such as はい, goes on to the later checks.
    if (startsWithAny(rest, leadingInterjections()) && !WordLists::contains(leadingInterjections(), rest))
        return std::nullopt;
    // Rejects a polite word followed by more than the final particles ね, よ, か, な, わ, e.g. "ですが".
    if (Regex::compile(midSentencePolitenessPattern()).hasMatch(rest))
        return std::nullopt;

    // Accepted when the whole rest is a greeting reply, or when it ends in a polite form and the
    // wording check finds nothing.
    const bool accepted = greetingReplySet().contains(rest)
        || (Regex::compile(politeEndPattern()).hasMatch(rest) && !shortSentenceNeedsModel(rest));
    if (!accepted)
        return std::nullopt;
    return rest + mark;
}

bool shortSentenceNeedsModel(const QString& sentence)
{
    // For "資料お願いします", 料 stands right before お願い and is not hiragana, so the sentence needs the
    // model.
    const qsizetype request = sentence.indexOf(u"お願い");
    if (request >= 0) {
        const QStringView before = QStringView(sentence).first(request);
        if (!before.isEmpty() && !isHiraganaCharacter(TextCharacters::lastCharacter(before)))
            return true; // a noun directly before お願い
        // "お願いいたします" is trusted only when よろしく comes directly before お願い.
        if (sentence.endsWith(u"お願いいたします") && !before.endsWith(u"よろしく"))
            return true;
    }

    const QList<QStringView> characters = TextCharacters::characters(sentence);
    const qsizetype count = characters.size();
    qsizetype i = 0;
    // Walks runs of non-hiragana characters; j ends at the first hiragana after a run, or at
    // count.
    while (i < count) {
        if (isHiraganaCharacter(characters[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < count && !isHiraganaCharacter(characters[j]))
            ++j;
        const qsizetype run = j - i;
        // Only runs of two or more characters that are followed by hiragana are checked. A single
        // character, or a run that ends the sentence, passes.
        if (j < count && run >= 2) {
            // The character views point into sentence, so the pointer difference is the UTF-16
            // offset of the hiragana that follows.
            const qsizetype offset = characters[j].data() - sentence.data();
            const QStringView after = QStringView(sentence).sliced(offset);
            // "確認します" passes (a run of two before し). "勉強会します" needs the model (a run of three
            // before し). "東京です" passes because で is a listed particle.
            if (startsWithAny(after, verbFormingStarts())) {
                if (run >= 3)
                    return true; // a long kanji run made into a verb
            } else if (!startsWithAny(after, particlesAfterWord())) {
                return true;
            }
        }
        i = j;
    }
    return false;
}

} // namespace parlo::TextCleanup
