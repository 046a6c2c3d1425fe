#include "support/QtPrinters.h"

#include "app/Services.h"
#include "platform/FakeLanguageModel.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::FakeLanguageModel;

namespace {

const QString spoken = u"明日の会議は10時からです資料を準備してください"_qs;

TEST(Services, PolisherUsesTheModelItWasBuiltOver)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->queue(FakeLanguageModel::Response::answer(u"明日の会議は10時からです。資料を準備してください。"_qs));
    app::Services withFake{model};
    const PolishResult polished = test::run(withFake.polisher().polish(spoken, PolishStyle::email, {}, true));
    EXPECT_TRUE(polished.usedAI);
    EXPECT_EQ(model->requests().size(), 1u);

    // Another graph shares nothing with the first.
    app::Services onThisSystem;
    EXPECT_EQ(onThisSystem.polisher().availabilityStatus(), u"端末内AIを利用できません。簡易整形を使います"_qs);
    EXPECT_FALSE(test::run(onThisSystem.polisher().polish(spoken, PolishStyle::email, {}, true)).usedAI);
    const LocalTranslationResult translated = test::run(onThisSystem.translator().translateEnglishToJapanese("Hello."));
    ASSERT_FALSE(translated);
    EXPECT_EQ(translated.error().error(), LocalTranslationError::unsupportedLanguages);
    EXPECT_EQ(model->requests().size(), 1u);
}

} // namespace
