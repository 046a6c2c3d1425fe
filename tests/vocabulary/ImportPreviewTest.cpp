#include "vocabulary/ImportPreview.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::VocabularyExchange;

namespace {

using parlo::test::numberedLines;

using D = Disposition;

Package package(QList<Item> items, QString name = u"P"_qs)
{
    return {std::move(name), 1, std::move(items)};
}

TEST(ImportPreview, ClassifiesEveryItem)
{
    const QString text = u"くろーど|ｇｐｔ=Claude\nGPT"_qs;
    const Preview preview = buildImportPreview(package({
                                                   {{u"クロード"_qs, u"GPT"_qs}, u"Claude"_qs},    // 0 duplicate across kana/width/case
                                                   {{u"くろーど"_qs, u"クロ"_qs}, u"Claude"_qs},   // 1 adds only the new reading
                                                   {{u"じぇみに"_qs}, u"Gemini"_qs},              // 2 all new
                                                   {{}, u"claude"_qs},                           // 3 case of another term
                                                   {{u"gpt"_qs}, u"ChatGPT"_qs},                 // 4 reading owned by Claude
                                                   {{u"じぇみに"_qs}, u"Bard"_qs},               // 5 owned by an earlier addition
                                                   {{u" "_qs}, u"X"_qs},                         // 6 invalid
                                                   {{u"じぇみに"_qs}, u"Gemini"_qs},             // 7 repeats item 2
                                               }),
                                               text);
    const QList<D> dispositions{D::Duplicate, D::Add, D::Add, D::Conflict, D::Conflict, D::Conflict, D::Invalid, D::Duplicate};
    ASSERT_EQ(preview.rows.size(), dispositions.size());
    for (qsizetype i = 0; i < dispositions.size(); ++i) {
        EXPECT_EQ(preview.rows[i].id, i);
        EXPECT_EQ(preview.rows[i].disposition, dispositions[i]) << i << " " << preview.rows[i].message.toStdString();
    }
    EXPECT_EQ(preview.rows[0].message, u"登録済みです。"_qs);
    EXPECT_EQ(preview.rows[1].message, u"未登録の読みを追加します。"_qs);
    EXPECT_EQ(preview.rows[2].message, u"追加します。"_qs);
    EXPECT_EQ(preview.rows[3].message, u"「claude」は「Claude」として登録済みのため、変更しません。"_qs);
    EXPECT_EQ(preview.rows[4].message, u"「gpt」は「Claude」として登録済みのため、変更しません。"_qs);
    EXPECT_EQ(preview.rows[5].message, u"「じぇみに」は「Gemini」として登録済みのため、変更しません。"_qs);
    EXPECT_EQ(preview.rows[6].message, u"読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_qs);
    EXPECT_EQ(preview.rows[6].entry, (Item{{u" "_qs}, u"X"_qs})); // as read
    EXPECT_EQ(preview.additions, (QList<Item>{{{u"クロ"_qs}, u"Claude"_qs}, {{u"じぇみに"_qs}, u"Gemini"_qs}}));
    EXPECT_EQ(preview.mergedSource, text + u"\nクロ=Claude\nじぇみに=Gemini"_qs);
    EXPECT_EQ(preview.source, text);
    EXPECT_EQ(preview.packageName, u"P"_qs);
    EXPECT_EQ(preview.countOfDisposition(D::Conflict), 3);
}

TEST(ImportPreview, HonoursTheSelection)
{
    const Package items = package({{{u"a"_qs}, u"A"_qs}, {{u"a"_qs}, u"B"_qs}});
    const Preview none = buildImportPreview(items, u"x=X"_qs, QSet<qsizetype>{});
    EXPECT_EQ(none.countOfDisposition(D::NotSelected), 2);
    EXPECT_EQ(none.rows[0].message, u"選択していません。"_qs);
    EXPECT_EQ(none.mergedSource, u"x=X"_qs);
    // Unselected items claim no readings.
    const Preview second = buildImportPreview(items, u"x=X"_qs, QSet<qsizetype>{1});
    EXPECT_EQ(second.rows[1].disposition, D::Add);
    EXPECT_EQ(second.mergedSource, u"x=X\na=B"_qs);
}

TEST(ImportPreview, StopsAddingAtTheEntryLimit)
{
    const Preview preview = buildImportPreview(package({{{u"n1"_qs}, u"N1"_qs},
                                                        {{u"よみ3"_qs}, u"T3"_qs}, // duplicate keeps its kind
                                                        {{u"n2"_qs}, u"N2"_qs},
                                                        {{u"よみ4"_qs}, u"Other"_qs}}),
                                               numberedLines(799));
    const QList<D> expected{D::Add, D::Duplicate, D::OverLimit, D::Conflict};
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(preview.rows[i].disposition, expected[i]) << i;
    EXPECT_EQ(preview.rows[2].message, u"800件の上限を超えるため追加しません。"_qs);
}

TEST(ImportPreview, RefusesEveryRowOfAnInvalidPackage)
{
    const Preview preview = buildImportPreview(package({{{u"a"_qs}, u"A"_qs}, {{u"b"_qs}, u"B"_qs}}, u" "_qs), u""_qs,
                                               QSet<qsizetype>{1});
    EXPECT_EQ(preview.rows[0].disposition, D::NotSelected);
    EXPECT_EQ(preview.rows[1].disposition, D::Invalid);
    EXPECT_EQ(preview.rows[1].message, u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_qs);
}

TEST(ImportPreview, SeparatesAppendedLines)
{
    const Package one = package({{{u"a"_qs}, u"A"_qs}});
    for (const auto& [text, merged] : {std::pair{u""_qs, u"a=A"_qs}, std::pair{u"x"_qs, u"x\na=A"_qs},
                                       std::pair{u"x\n"_qs, u"x\na=A"_qs}, std::pair{u"x\r\n"_qs, u"x\r\na=A"_qs},
                                       std::pair{u"x\u2028"_qs, u"x\u2028a=A"_qs}})
        EXPECT_EQ(buildImportPreview(one, text).mergedSource, merged);
}

TEST(ValidateDictionaryText, ChecksTheWholeText)
{
    EXPECT_TRUE(validateDictionaryText(numberedLines(800)).hasValue());
    EXPECT_EQ(validateDictionaryText(numberedLines(800) + u"\n=bad"_qs).error().message, u"辞書は800件までです。"_qs);
    struct Case {
        QString text;
        QString message;
    };
    const Case cases[] = {
        {u"# c\na=A\n\nb=B\nc=C\n=D"_qs, u"4件目：読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_qs},
        {u"a=A\nＡ=B"_qs, u"2件目：「Ａ」は「A」として登録済みのため、変更しません。"_qs},
        {u"a|A=X"_qs, u""_qs}, // a repeated reading of the same term is dropped
        {u"x=A\nA"_qs, u""_qs},
        {u"a=A\tB"_qs, u"辞書に使用できない制御文字が含まれています。"_qs},
    };
    for (const Case& c : cases) {
        const auto result = validateDictionaryText(c.text);
        EXPECT_EQ(result ? QString() : result.error().message, c.message) << c.text.toStdString();
    }
    EXPECT_EQ(validateDictionaryText(u"x"_qs.repeated(maximumFileBytes + 1)).error().message,
              u"辞書は 1 MiB 以下にしてください。"_qs);
}

} // namespace
