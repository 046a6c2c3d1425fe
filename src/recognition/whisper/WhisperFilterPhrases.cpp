#include "recognition/whisper/WhisperFilterPhrases.h"

namespace parlo::WhisperFilterPhrases {

const std::vector<QString>& closingWords()
{
    static const std::vector<QString> words = {
        u"バイバイ"_qs,
        u"おつかれ"_qs,
        u"おつかり"_qs,
        u"おわり"_qs,
        u"おつ"_qs,
    };
    return words;
}

const std::vector<QString>& hallucinationPhrases()
{
    static const std::vector<QString> phrases = [] {
        std::vector<QString> list = {
            u"ご視聴ありがとうございました"_qs,
            u"ご視聴ありがとうございます"_qs,
            u"ご視聴ありがとうございましたご視聴ありがとうございました"_qs,
            u"ありがとうございました"_qs,
            u"ありがとうございます"_qs,
            u"チャンネル登録をお願いします"_qs,
            u"チャンネル登録お願いします"_qs,
            u"チャンネル登録高評価をお願いします"_qs,
            u"高評価チャンネル登録よろしくお願いします"_qs,
            u"高評価チャンネル登録お願いします"_qs,
            u"次の動画でお会いしましょう"_qs,
            u"また次の動画でお会いしましょう"_qs,
            u"お疲れ様でした"_qs,
            u"おやすみなさい"_qs,
            u"字幕作成者"_qs,
            u"字幕by"_qs,
            u"ご清聴ありがとうございました"_qs,
            u"最後までご覧いただきありがとうございました"_qs,
            u"ではまた"_qs,
            u"またね"_qs,
        };
        for (const QString& word : closingWords())
            list.push_back(word);
        return list;
    }();
    return phrases;
}

const std::vector<QString>& subtitleCredits()
{
    static const std::vector<QString> credits = {u"字幕作成者"_qs, u"字幕by"_qs};
    return credits;
}

const std::vector<QString>& backchannelWords()
{
    static const std::vector<QString> words = {u"うん"_qs, u"ううん"_qs, u"うんうん"_qs};
    return words;
}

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
    static const std::vector<QString> patterns = {
        u"(最後まで)?ご.{1,6}?(いただき|頂き)?(誠に|本当に)?ありがとうございま(した|す)"_qs,
        u"(高評価と?)?チャンネル登録.{0,6}?(お願い|おねがい)(いた)?します"_qs,
    };
    return patterns;
}

} // namespace parlo::WhisperFilterPhrases
