/*
 * Holds the segment filter's fixed Japanese lists. Each list is built into a function static on
 * the first call and returned by reference, so every caller shares one copy.
 */
#include "recognition/whisper/WhisperFilterPhrases.h"

using namespace Qt::StringLiterals;

namespace parlo::WhisperFilterPhrases {

const std::vector<QString>& closingWords()
{
    static const std::vector<QString> words = {
        u"バイバイ"_s,
        u"おつかれ"_s,
        u"おつかり"_s,
        u"おわり"_s,
        u"おつ"_s,
    };
    return words;
}

const std::vector<QString>& hallucinationPhrases()
{
    // The fixed phrases are followed by the closing words, so a word added to closingWords is also
    // matched as a hallucination. The two subtitle credits appear both here and in
    // subtitleCredits.
    static const std::vector<QString> phrases = [] {
        std::vector<QString> list = {
            u"ご視聴ありがとうございました"_s,
            u"ご視聴ありがとうございます"_s,
            u"ご視聴ありがとうございましたご視聴ありがとうございました"_s,
            u"ありがとうございました"_s,
            u"ありがとうございます"_s,
            u"チャンネル登録をお願いします"_s,
            u"チャンネル登録お願いします"_s,
            u"チャンネル登録高評価をお願いします"_s,
            u"高評価チャンネル登録よろしくお願いします"_s,
            u"高評価チャンネル登録お願いします"_s,
            u"次の動画でお会いしましょう"_s,
            u"また次の動画でお会いしましょう"_s,
            u"お疲れ様でした"_s,
            u"おやすみなさい"_s,
            u"字幕作成者"_s,
            u"字幕by"_s,
            u"ご清聴ありがとうございました"_s,
            u"最後までご覧いただきありがとうございました"_s,
            u"ではまた"_s,
            u"またね"_s,
        };
        for (const QString& word : closingWords())
            list.push_back(word);
        return list;
    }();
    return phrases;
}

const std::vector<QString>& subtitleCredits()
{
    static const std::vector<QString> credits = {u"字幕作成者"_s, u"字幕by"_s};
    return credits;
}

const std::vector<QString>& backchannelWords()
{
    static const std::vector<QString> words = {u"うん"_s, u"ううん"_s, u"うんうん"_s};
    return words;
}

// Hiragana and katakana vowels, small vowels, the small tsu and the long mark; char32_t keeps each
// one a single code point.
const std::vector<char32_t>& fillerCharacters()
{
    static const std::vector<char32_t> characters = {
        U'ん', U'う', U'お', U'あ', U'は', U'ぁ', U'ぅ', U'ぉ', U'っ', U'ー',
        U'ン', U'ウ', U'オ', U'ア', U'ハ', U'ァ', U'ゥ', U'ォ', U'ッ',
    };
    return characters;
}

const std::vector<QString>& closingPatterns()
{
    // The lazy middles keep the match short. For example, the first pattern matches the plain
    // thanks-for-watching phrase with two characters between ご and the thanks, and the second
    // takes a single particle between the channel word and the request.
    static const std::vector<QString> patterns = {
        u"(最後まで)?ご.{1,6}?(いただき|頂き)?(誠に|本当に)?ありがとうございま(した|す)"_s,
        u"(高評価と?)?チャンネル登録.{0,6}?(お願い|おねがい)(いた)?します"_s,
    };
    return patterns;
}

} // namespace parlo::WhisperFilterPhrases
