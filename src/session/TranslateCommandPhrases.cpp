/*
 * Builds every phrase that counts as the translate command by joining each lead, each object and
 * each action. Actions come from three separate pairings: verb stems with verb endings, target
 * words with verb endings, and request nouns with request endings. Phrases are ordered with leads
 * outermost, then objects, then actions.
 */
#include "session/TranslateCommand.h"

#include <array>

namespace parlo {

namespace {

// The empty lead lets a phrase start directly with its object.
constexpr std::array<const char16_t*, 5> commandLeads{u"", u"えっと", u"えーと", u"すみません", u"すみませんが"};

// The empty object lets the action stand alone; with the empty lead as well, the phrase is the
// bare action.
constexpr std::array<const char16_t*, 21> commandObjects{
    u"",
    u"これを",
    u"これ",
    u"この文を",
    u"この文章を",
    u"このテキストを",
    u"この英語を",
    u"この英文を",
    u"英語を",
    u"英文を",
    u"選択した文を",
    u"選択した文章を",
    u"選択したテキストを",
    u"選択した部分を",
    u"選択中の文を",
    u"選択中の文章を",
    u"選択中のテキストを",
    u"選択中の部分を",
    u"選択部分を",
    u"ドラッグした文章を",
    u"ドラッグした部分を",
};

// Each stem pairs with each of the 17 verb endings, giving 7 × 17 = 119 actions.
constexpr std::array<const char16_t*, 7> commandVerbStems{
    u"翻訳", u"日本語に翻訳", u"日本語へ翻訳", u"日本語に訳", u"日本語へ訳", u"和訳", u"日本語訳"};

constexpr std::array<const char16_t*, 17> commandVerbEndings{
    u"して",
    u"してね",
    u"してください",
    u"してくださいね",
    u"して下さい",
    u"して下さいね",
    u"してくれる",
    u"してくれますか",
    u"してもらえる",
    u"してもらえますか",
    u"していただけますか",
    u"していただけませんか",
    u"してほしい",
    u"してほしいです",
    u"して欲しい",
    u"して欲しいです",
    u"してお願いします",
};

// Target words take the verb endings directly with no stem, giving 2 × 17 = 34 actions.
constexpr std::array<const char16_t*, 2> commandTargetWords{u"日本語に", u"日本語へ"};

constexpr std::array<const char16_t*, 4> commandRequestNouns{u"翻訳", u"日本語への翻訳", u"和訳", u"日本語訳"};

// The four nouns pair with these four endings, giving 4 × 4 = 16 actions.
constexpr std::array<const char16_t*, 4> commandRequestEndings{u"お願い", u"お願いします", u"をお願い", u"をお願いします"};

// Appends head + tail for every pair (A × B strings), with all tails of the first head coming
// first.
template<std::size_t A, std::size_t B>
void appendProducts(QStringList& out, const std::array<const char16_t*, A>& heads,
                    const std::array<const char16_t*, B>& tails)
{
    for (const char16_t* head : heads) {
        for (const char16_t* tail : tails)
            out << QString::fromUtf16(head) + QString::fromUtf16(tail);
    }
}

QStringList commandActions()
{
    QStringList actions;
    // 169 = 119 + 34 + 16, the sizes of the three products appended below.
    actions.reserve(169);
    appendProducts(actions, commandVerbStems, commandVerbEndings);
    appendProducts(actions, commandTargetWords, commandVerbEndings);
    appendProducts(actions, commandRequestNouns, commandRequestEndings);
    return actions;
}

} // namespace

QStringList translateCommandPhraseList()
{
    const QStringList actions = commandActions();
    QStringList phrases;
    // 5 × 21 × 169 = 17,745 phrases.
    phrases.reserve(commandLeads.size() * commandObjects.size() * actions.size());
    for (const char16_t* lead : commandLeads) {
        for (const char16_t* object : commandObjects) {
            // The lead and object prefix is built once per pair and then reused for all 169
            // actions.
            const QString start = QString::fromUtf16(lead) + QString::fromUtf16(object);
            for (const QString& action : actions)
                phrases << start + action;
        }
    }
    return phrases;
}

} // namespace parlo
