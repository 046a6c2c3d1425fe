/*
 * Exercises Transform values built from named transliterations. Each factory or create() yields a
 * value with isValid() and error(), apply() rewrites text, and filtered() returns a new value
 * limited to a character set. The tests cover conversions, filters, error values and calls from
 * several threads.
 */
#include "core/Transforms.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

TEST(Transforms, Examples)
{
    struct Case {
        Transform transform;
        QString input;
        QString expected;
    };
    // ガ becomes two half-width characters, a base plus a sound mark, and halfwidthToFullwidth
    // joins ｶﾞ back into ガ. katakanaToLatin writes long vowels with a macron and ウィ as u~i.
    const Case cases[] = {
        {Transform::fullwidthToHalfwidth(), u"ＡＢＣ１２３　！"_s, u"ABC123 !"_s},
        // It also turns katakana and the Japanese marks half-width.
        {Transform::fullwidthToHalfwidth(), u"カタカナ、ガ。"_s, u"ｶﾀｶﾅ､ｶﾞ｡"_s},
        {Transform::halfwidthToFullwidth(), u"ｶﾀｶﾅｶﾞ"_s, u"カタカナガ"_s},
        {Transform::halfwidthToFullwidth(), u"ABC123"_s, u"ＡＢＣ１２３"_s},
        {Transform::hiraganaToKatakana(), u"ひらがな、漢字"_s, u"ヒラガナ、漢字"_s},
        {Transform::katakanaToLatin(), u"ギットハブ"_s, u"gittohabu"_s},
        {Transform::katakanaToLatin(), u"クロード"_s, u"kurōdo"_s},
        {Transform::katakanaToLatin(), u"チーム"_s, u"chīmu"_s},
        {Transform::katakanaToLatin(), u"ウィンドウ"_s, u"u~indou"_s},
        {Transform::latinToKatakana(), u"sushi"_s, u"スシ"_s},
        {Transform::fullwidthToHalfwidth(), u""_s, u""_s},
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
        Transform::fullwidthToHalfwidth().filtered(u"[Ａ-Ｚａ-ｚ０-９]"_s);
    ASSERT_TRUE(alphanumerics.isValid());
    // Only the fullwidth Latin letters and digits are narrowed, so the ideographic comma, the
    // katakana and the fullwidth exclamation mark stay as they are.
    EXPECT_EQ(alphanumerics.apply(u"ｉＰｈｏｎｅ１５、カメラ！"_s), u"iPhone15、カメラ！"_s);
    // The unfiltered instance is untouched.
    EXPECT_EQ(Transform::fullwidthToHalfwidth().apply(u"カ"_s), u"ｶ"_s);
    // create() takes the filter as its third argument; here only the fullwidth digit is narrowed
    // and Ａ is kept.
    EXPECT_EQ(Transform::create(u"Fullwidth-Halfwidth"_s, Transform::Direction::Forward,
                                u"[０-９]"_s)
                  .apply(u"Ａ１"_s),
              u"Ａ1"_s);
}

TEST(Transforms, InvalidIdOrFilterIsAnErrorValue)
{
    const Transform unknown = Transform::create(u"No-Such-Transform"_s);
    EXPECT_FALSE(unknown.isValid());
    EXPECT_TRUE(unknown.error().contains(u"No-Such-Transform"_s)) << qPrintable(unknown.error());
    // An invalid transform returns its input unchanged, and its error names the unknown id.
    EXPECT_EQ(unknown.apply(u"テキスト"_s), u"テキスト"_s);

    // An unclosed set makes the filtered value invalid instead of ignoring the filter.
    const Transform badFilter = Transform::hiraganaToKatakana().filtered(u"[あ-"_s);
    EXPECT_FALSE(badFilter.isValid());
    EXPECT_FALSE(badFilter.error().isEmpty());
}

TEST(Transforms, ConcurrentUse)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    // Eight threads each apply two factory transforms 100 times. Any wrong output bumps the atomic
    // counter, which must still be zero once all threads have joined.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 100; ++i) {
                if (Transform::katakanaToLatin().apply(u"ギットハブ"_s) != u"gittohabu"_s
                    || Transform::fullwidthToHalfwidth().apply(u"ＡＢ"_s) != u"AB"_s)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
