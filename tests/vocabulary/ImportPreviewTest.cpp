/*
 * Tests buildImportPreview, which sets each item of an imported Package against the current
 * vocabulary text and gives each one a row with a disposition and message, plus the additions and
 * mergedSource, the text with the added lines appended. Items are checked in order, so readings
 * claimed by an earlier selected addition count as taken for later items, and readings are matched
 * across kana, width and case. An optional selection set limits which item ids take part.
 * validateDictionaryText applies the same rules to a whole text and reports the first failing
 * entry by its count.
 */
#include "vocabulary/ImportPreview.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::VocabularyExchange;

namespace {

using parlo::test::numberedLines;

using D = Disposition;

// Builds a version-1 package, named "P" unless another name is given.
Package package(QList<Item> items, QString name = u"P"_s)
{
    return {std::move(name), 1, std::move(items)};
}

TEST(ImportPreview, ClassifiesEveryItem)
{
    const QString text = u"くろーど|ｇｐｔ=Claude\nGPT"_s;
    const Preview preview = buildImportPreview(package({
                                                   {{u"クロード"_s, u"GPT"_s}, u"Claude"_s},    // 0 duplicate across kana/width/case
                                                   {{u"くろーど"_s, u"クロ"_s}, u"Claude"_s},   // 1 adds only the new reading
                                                   {{u"じぇみに"_s}, u"Gemini"_s},              // 2 all new
                                                   {{}, u"claude"_s},                           // 3 case of another term
                                                   {{u"gpt"_s}, u"ChatGPT"_s},                 // 4 reading owned by Claude
                                                   {{u"じぇみに"_s}, u"Bard"_s},               // 5 owned by an earlier addition
                                                   {{u" "_s}, u"X"_s},                         // 6 invalid
                                                   {{u"じぇみに"_s}, u"Gemini"_s},             // 7 repeats item 2
                                               }),
                                               text);
    // Row ids are the item indexes, and exactly one row exists per item, even for invalid and
    // repeated ones.
    const QList<D> dispositions{D::Duplicate, D::Add, D::Add, D::Conflict, D::Conflict, D::Conflict, D::Invalid, D::Duplicate};
    ASSERT_EQ(preview.rows.size(), dispositions.size());
    for (qsizetype i = 0; i < dispositions.size(); ++i) {
        EXPECT_EQ(preview.rows[i].id, i);
        EXPECT_EQ(preview.rows[i].disposition, dispositions[i]) << i << " " << preview.rows[i].message.toStdString();
    }
    EXPECT_EQ(preview.rows[0].message, u"登録済みです。"_s);
    EXPECT_EQ(preview.rows[1].message, u"未登録の読みを追加します。"_s);
    EXPECT_EQ(preview.rows[2].message, u"追加します。"_s);
    EXPECT_EQ(preview.rows[3].message, u"「claude」は「Claude」として登録済みのため、変更しません。"_s);
    EXPECT_EQ(preview.rows[4].message, u"「gpt」は「Claude」として登録済みのため、変更しません。"_s);
    EXPECT_EQ(preview.rows[5].message, u"「じぇみに」は「Gemini」として登録済みのため、変更しません。"_s);
    EXPECT_EQ(preview.rows[6].message, u"読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_s);
    EXPECT_EQ(preview.rows[6].entry, (Item{{u" "_s}, u"X"_s})); // as read
    // Item 1 adds only its new reading クロ, because くろーど already belongs to Claude; item 7 adds
    // nothing as it repeats item 2.
    EXPECT_EQ(preview.additions, (QList<Item>{{{u"クロ"_s}, u"Claude"_s}, {{u"じぇみに"_s}, u"Gemini"_s}}));
    // The additions are appended after a "\n", since the text has no trailing line end.
    EXPECT_EQ(preview.mergedSource, text + u"\nクロ=Claude\nじぇみに=Gemini"_s);
    EXPECT_EQ(preview.source, text);
    EXPECT_EQ(preview.packageName, u"P"_s);
    EXPECT_EQ(preview.countOfDisposition(D::Conflict), 3);
}

TEST(ImportPreview, HonoursTheSelection)
{
    const Package items = package({{{u"a"_s}, u"A"_s}, {{u"a"_s}, u"B"_s}});
    // An empty selection marks every row NotSelected and leaves the text unchanged.
    const Preview none = buildImportPreview(items, u"x=X"_s, QSet<qsizetype>{});
    EXPECT_EQ(none.countOfDisposition(D::NotSelected), 2);
    EXPECT_EQ(none.rows[0].message, u"選択していません。"_s);
    EXPECT_EQ(none.mergedSource, u"x=X"_s);
    // Unselected items claim no readings.
    const Preview second = buildImportPreview(items, u"x=X"_s, QSet<qsizetype>{1});
    EXPECT_EQ(second.rows[1].disposition, D::Add);
    EXPECT_EQ(second.mergedSource, u"x=X\na=B"_s);
}

TEST(ImportPreview, StopsAddingAtTheEntryLimit)
{
    // With 799 existing lines the limit of 800 allows one addition: n1 fits, n2 is over the limit,
    // while よみ3=T3 and よみ4=Other are still judged as a duplicate and a conflict.
    const Preview preview = buildImportPreview(package({{{u"n1"_s}, u"N1"_s},
                                                        {{u"よみ3"_s}, u"T3"_s}, // duplicate keeps its kind
                                                        {{u"n2"_s}, u"N2"_s},
                                                        {{u"よみ4"_s}, u"Other"_s}}),
                                               numberedLines(799));
    const QList<D> expected{D::Add, D::Duplicate, D::OverLimit, D::Conflict};
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(preview.rows[i].disposition, expected[i]) << i;
    EXPECT_EQ(preview.rows[2].message, u"800件の上限を超えるため追加しません。"_s);
}

TEST(ImportPreview, RefusesEveryRowOfAnInvalidPackage)
{
    // The package name " " is invalid, so every selected row becomes Invalid with the package's
    // message, while the unselected row stays NotSelected.
    const Preview preview = buildImportPreview(package({{{u"a"_s}, u"A"_s}, {{u"b"_s}, u"B"_s}}, u" "_s), u""_s,
                                               QSet<qsizetype>{1});
    EXPECT_EQ(preview.rows[0].disposition, D::NotSelected);
    EXPECT_EQ(preview.rows[1].disposition, D::Invalid);
    EXPECT_EQ(preview.rows[1].message, u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_s);
}

TEST(ImportPreview, SeparatesAppendedLines)
{
    const Package one = package({{{u"a"_s}, u"A"_s}});
    // Empty text gets no separator, and a text ending in LF, CRLF or U+2028 reuses that line end;
    // only "x" with no line end gets a "\n".
    for (const auto& [text, merged] : {std::pair{u""_s, u"a=A"_s}, std::pair{u"x"_s, u"x\na=A"_s},
                                       std::pair{u"x\n"_s, u"x\na=A"_s}, std::pair{u"x\r\n"_s, u"x\r\na=A"_s},
                                       std::pair{u"x\u2028"_s, u"x\u2028a=A"_s}})
        EXPECT_EQ(buildImportPreview(one, text).mergedSource, merged);
}

TEST(ValidateDictionaryText, ChecksTheWholeText)
{
    EXPECT_TRUE(validateDictionaryText(numberedLines(800)).hasValue());
    // 801 lines where the last one is also invalid: the count error is reported before the bad
    // line.
    EXPECT_EQ(validateDictionaryText(numberedLines(800) + u"\n=bad"_s).error().message, u"辞書は800件までです。"_s);
    struct Case {
        QString text;
        QString message;
    };
    // Comment and blank lines are not counted, so "=D" is entry 4; "Ａ" matches "a" across width
    // and case; a reading repeated in another case is dropped, and a bare term that matches an
    // existing term passes.
    const Case cases[] = {
        {u"# c\na=A\n\nb=B\nc=C\n=D"_s, u"4件目：読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_s},
        {u"a=A\nＡ=B"_s, u"2件目：「Ａ」は「A」として登録済みのため、変更しません。"_s},
        {u"a|A=X"_s, u""_s}, // a repeated reading of the same term is dropped
        {u"x=A\nA"_s, u""_s},
        {u"a=A\tB"_s, u"辞書に使用できない制御文字が含まれています。"_s},
    };
    for (const Case& c : cases) {
        const auto result = validateDictionaryText(c.text);
        EXPECT_EQ(result ? QString() : result.error().message, c.message) << c.text.toStdString();
    }
    // One byte over maximumFileBytes gives the size message, worded for the dictionary instead of
    // a file.
    EXPECT_EQ(validateDictionaryText(u"x"_s.repeated(maximumFileBytes + 1)).error().message,
              u"辞書は 1 MiB 以下にしてください。"_s);
}

} // namespace
