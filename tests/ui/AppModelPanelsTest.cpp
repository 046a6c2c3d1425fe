#include "ui/panels/AppModelPanels.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

struct AppModelPanelsTest : test::SessionFixture, ::testing::Test {
    AppModelPanelsTest() { build(); }
};

TEST_F(AppModelPanelsTest, ComparisonPanelFollowsTheModel)
{
    ModelComparisonRow row;
    row.model = SpeechRecognitionModel::whisper;
    row.text = u"今日は晴れ"_s;
    model->comparisonRows.set({row});
    model->comparisonNote.set(u"差は1文字です。"_s);
    model->transcript.set(u"今日は晴れ"_s);

    ComparisonPanel panel;
    connectComparisonPanel(panel, *model);
    EXPECT_EQ(panel.snapshot().rows, std::vector<ModelComparisonRow>{row});
    EXPECT_EQ(panel.snapshot().note, u"差は1文字です。"_s);
    EXPECT_EQ(panel.snapshot().transcript, u"今日は晴れ"_s);

    model->comparisonRows.set({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.snapshot().rows.empty());
}

TEST_F(AppModelPanelsTest, DismissingAnswersTheShownSuggestion)
{
    const CorrectionLearner::Suggestion suggestion{u"くらうど"_s, u"Claude"_s};
    model->correctionSuggestion.set(suggestion);
    dismissCorrectionSuggestion(*model);
    EXPECT_TRUE(model->answeredCorrections().contains(suggestion));
    EXPECT_FALSE(model->correctionSuggestion.get().has_value());

    // Without a suggestion there is nothing to answer.
    model->transcript.set(u"新しい文"_s); // a new text from the model clears the answers
    ASSERT_TRUE(model->answeredCorrections().isEmpty());
    dismissCorrectionSuggestion(*model);
    EXPECT_TRUE(model->answeredCorrections().isEmpty());
}

TEST_F(AppModelPanelsTest, DictionaryFormRegistersThroughTheModel)
{
    const DictionaryEntryPopover::AddEntry add = addDictionaryEntryAction(*model);
    EXPECT_EQ(add(u"くらうど"_s, u"Claude"_s, true), std::nullopt);
    EXPECT_TRUE(model->dictionary.get().contains(u"Claude"_s));
    EXPECT_EQ(add(u"x"_s, u"  "_s, true), u"正しい表記を入力してください。"_s);
}

} // namespace
