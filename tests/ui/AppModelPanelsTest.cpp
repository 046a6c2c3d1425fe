/*
 * Checks the free functions that bind panels and popovers to the AppModel built by the session
 * fixture: connectComparisonPanel, dismissCorrectionSuggestion and addDictionaryEntryAction. Each
 * test sets model properties directly, calls the binding, and reads the result back from the
 * panel's snapshot or from the model.
 */
#include "ui/panels/AppModelPanels.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// The constructor calls build() so that model is set before any test body dereferences it.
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
    // The connection takes the model's current rows, note and transcript at once, so the snapshot
    // is filled with no event processing.
    connectComparisonPanel(panel, *model);
    EXPECT_EQ(panel.snapshot().rows, std::vector<ModelComparisonRow>{row});
    EXPECT_EQ(panel.snapshot().note, u"差は1文字です。"_s);
    EXPECT_EQ(panel.snapshot().transcript, u"今日は晴れ"_s);

    model->comparisonRows.set({});
    // Later model changes are checked only after pending events are processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.snapshot().rows.empty());
}

TEST_F(AppModelPanelsTest, DismissingAnswersTheShownSuggestion)
{
    // A hand edit of a recognised text; the suggestion shown once the typing has paused.
    const auto offered = [this](const QString& edited) {
        model->setTranscriptKeepingBaseline(edited);
        model->scheduleCorrectionCheck();
        after(core::seconds(2));
        return model->correctionSuggestion.get();
    };
    const CorrectionLearner::Suggestion suggestion{u"クラウド"_s, u"Claude"_s};
    model->rawTranscript.set(u"クラウドに聞く"_s);
    model->transcript.set(u"クラウドに聞く"_s);
    ASSERT_EQ(offered(u"Claudeに聞く"_s), suggestion);
    dismissCorrectionSuggestion(*model);
    EXPECT_FALSE(model->correctionSuggestion.get().has_value());
    EXPECT_EQ(offered(u"Claudeに聞いて"_s), std::nullopt); // answered: not offered again

    // Without a suggestion there is nothing to answer.
    model->transcript.set(u"クラウドに聞く"_s); // a new text from the model clears the answers
    ASSERT_FALSE(model->correctionSuggestion.get().has_value());
    dismissCorrectionSuggestion(*model);
    EXPECT_EQ(offered(u"Claudeに聞く"_s), suggestion);
}

TEST_F(AppModelPanelsTest, DictionaryFormRegistersThroughTheModel)
{
    const DictionaryEntryPopover::AddEntry add = addDictionaryEntryAction(*model);
    // An empty optional means the entry was accepted; a whitespace-only written form is refused
    // with the message shown below.
    EXPECT_EQ(add(u"くらうど"_s, u"Claude"_s, true), std::nullopt);
    EXPECT_TRUE(model->dictionary.get().contains(u"Claude"_s));
    EXPECT_EQ(add(u"x"_s, u"  "_s, true), u"正しい表記を入力してください。"_s);
}

} // namespace
