#include "support/QtPrinters.h"
#include "translation/TranslationStatusTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

TEST(TranslationStatusTexts, ProgressNamesTheChunkUnderWay)
{
    // The translator reports a chunk as it starts it: "（1/3）" while the first of three
    // is being translated, "（3/3）" while the last one still is.
    EXPECT_EQ(TranslationStatusTexts::progress(1, 3), u"このコンピューターで翻訳しています…（1/3）"_s);
    EXPECT_EQ(TranslationStatusTexts::progress(3, 3), u"このコンピューターで翻訳しています…（3/3）"_s);
    EXPECT_EQ(TranslationStatusTexts::progress(12, 120), u"このコンピューターで翻訳しています…（12/120）"_s);
    // One chunk has no progress to show.
    EXPECT_EQ(TranslationStatusTexts::progress(1, 1), u"このコンピューターで翻訳しています…"_s);
}

TEST(TranslationStatusTexts, HintAndModelStatus)
{
    EXPECT_EQ(TranslationStatusTexts::hint(std::nullopt), u"英文を選択して「日本語に翻訳して」と話してください。"_s);
    EXPECT_EQ(TranslationStatusTexts::hint(u"Ctrl+Alt+T"_s),
        u"英文を選択して Ctrl+Alt+T を押すか、「日本語に翻訳して」と話してください。"_s);

    EXPECT_EQ(TranslationStatusTexts::modelStatus(TranslationAvailability::installed),
        u"英語 → 日本語：準備済み（このコンピューター内で翻訳）"_s);
    EXPECT_EQ(TranslationStatusTexts::modelStatus(TranslationAvailability::needsDownload),
        u"英語・日本語の翻訳モデルが必要です。"_s);
    EXPECT_EQ(TranslationStatusTexts::modelStatus(TranslationAvailability::unsupported),
        u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s);
}

} // namespace
