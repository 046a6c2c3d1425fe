#include "core/Transforms.h"

#include <gtest/gtest.h>

#include <thread>

using namespace parlo::core;

namespace {

TEST(Transforms, Examples)
{
    struct Case {
        Transform transform;
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {Transform::fullwidthToHalfwidth(), u"ＡＢＣ１２３　！"_qs, u"ABC123 !"_qs},
        // It also turns katakana and the Japanese marks half-width.
        {Transform::fullwidthToHalfwidth(), u"カタカナ、ガ。"_qs, u"ｶﾀｶﾅ､ｶﾞ｡"_qs},
        {Transform::halfwidthToFullwidth(), u"ｶﾀｶﾅｶﾞ"_qs, u"カタカナガ"_qs},
        {Transform::halfwidthToFullwidth(), u"ABC123"_qs, u"ＡＢＣ１２３"_qs},
        {Transform::hiraganaToKatakana(), u"ひらがな、漢字"_qs, u"ヒラガナ、漢字"_qs},
        {Transform::katakanaToLatin(), u"ギットハブ"_qs, u"gittohabu"_qs},
        {Transform::katakanaToLatin(), u"クロード"_qs, u"kurōdo"_qs},
        {Transform::katakanaToLatin(), u"チーム"_qs, u"chīmu"_qs},
        {Transform::katakanaToLatin(), u"ウィンドウ"_qs, u"u~indou"_qs},
        {Transform::latinToKatakana(), u"sushi"_qs, u"スシ"_qs},
        {Transform::fullwidthToHalfwidth(), u""_qs, u""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.input));
        ASSERT_TRUE(c.transform.isValid());
        EXPECT_EQ(c.transform.apply(c.input), c.expected);
    }
}

TEST(Transforms, FilterRestrictsOneTransliterator)
{
    const Transform alphanumerics =
        Transform::fullwidthToHalfwidth().filtered(u"[Ａ-Ｚａ-ｚ０-９]"_qs);
    ASSERT_TRUE(alphanumerics.isValid());
    EXPECT_EQ(alphanumerics.apply(u"ｉＰｈｏｎｅ１５、カメラ！"_qs), u"iPhone15、カメラ！"_qs);
    // The unfiltered instance is untouched.
    EXPECT_EQ(Transform::fullwidthToHalfwidth().apply(u"カ"_qs), u"ｶ"_qs);
    EXPECT_EQ(Transform::create(u"Fullwidth-Halfwidth"_qs, Transform::Direction::Forward,
                                u"[０-９]"_qs)
                  .apply(u"Ａ１"_qs),
              u"Ａ1"_qs);
}

TEST(Transforms, InvalidIdOrFilterIsAnErrorValue)
{
    const Transform unknown = Transform::create(u"No-Such-Transform"_qs);
    EXPECT_FALSE(unknown.isValid());
    EXPECT_TRUE(unknown.error().contains(u"No-Such-Transform"_qs)) << qPrintable(unknown.error());
    EXPECT_EQ(unknown.apply(u"テキスト"_qs), u"テキスト"_qs);

    const Transform badFilter = Transform::hiraganaToKatakana().filtered(u"[あ-"_qs);
    EXPECT_FALSE(badFilter.isValid());
    EXPECT_FALSE(badFilter.error().isEmpty());
}

TEST(Transforms, ConcurrentUse)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 100; ++i) {
                if (Transform::katakanaToLatin().apply(u"ギットハブ"_qs) != u"gittohabu"_qs
                    || Transform::fullwidthToHalfwidth().apply(u"ＡＢ"_qs) != u"AB"_qs)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
