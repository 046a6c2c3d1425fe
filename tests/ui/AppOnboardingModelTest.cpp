#include "ui/onboarding/AppOnboardingModel.h"
#include "ui/onboarding/OnboardingPresentation.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

struct GuideModel : test::SessionFixture, ::testing::Test {
    GuideModel() { build(); }
};

TEST_F(GuideModel, ReadsTheModelAndReportsItsChanges)
{
    ui::AppOnboardingModel guide(*model);
    QSignalSpy changes(&guide, &ui::OnboardingModel::changed);
    model->shortcut.set(HotKeyShortcut::function);
    model->microphone.set(true);
    model->showShellNotice(u"準備中"_s);
    EXPECT_GE(changes.size(), 3);
    const ui::OnboardingModelState state = guide.state();
    EXPECT_EQ(state.shortcutLabel, model->shortcutLabel());
    EXPECT_EQ(state.recordingModeHint, model->recordingModeHint());
    EXPECT_TRUE(state.microphone);
    EXPECT_EQ(state.status, u"準備中"_s);

    trusted = false;
    EXPECT_FALSE(guide.isAccessibilityTrusted());
    trusted = true;
    EXPECT_TRUE(guide.isAccessibilityTrusted()); // asked now, not the model's last reading
}

TEST_F(GuideModel, PassesTheTryItActionsOn)
{
    ui::AppOnboardingModel guide(*model);
    guide.insertSampleText();
    EXPECT_FALSE(guide.state().transcript.isEmpty());
    EXPECT_EQ(guide.state().status, u"例文です。「整える」で、マイクを使わずに試せます。"_s);
    guide.clearTranscript();
    EXPECT_TRUE(guide.state().transcript.isEmpty());
    guide.toggleRecording();
    EXPECT_NE(model->phase.get(), VoicePhase::idle);
}

// The 試してみる box shows the current take's text (or the guide's sample), never the
// text the user left in Parlo's own box; the sample, which would replace and polish
// that text, is off meanwhile.
TEST_F(GuideModel, ShowsOnlyTheCurrentTakesText)
{
    ui::AppOnboardingModel guide(*model);
    model->transcript.set(u"前回の下書き"_s);
    ui::OnboardingModelState state = guide.state();
    EXPECT_TRUE(state.transcript.isEmpty());
    EXPECT_TRUE(state.holdsOtherText);
    const ui::TryItPresentation shown = ui::presentTryIt(state, std::nullopt);
    EXPECT_FALSE(shown.sampleEnabled);
    EXPECT_TRUE(shown.resultIsPlaceholder);
    // The page says why the sample is off, since it does not show that text.
    EXPECT_EQ(shown.sampleNote, u"Parlo の画面に前の文章が残っているため、例文は試せません。"
                                u"その文章を Parlo の画面の「消去」で消すと試せます。"_s);

    guide.clearTranscript();
    guide.insertSampleText();
    state = guide.state();
    EXPECT_FALSE(state.transcript.isEmpty());
    EXPECT_FALSE(state.holdsOtherText);
    EXPECT_EQ(ui::presentTryIt(state, std::nullopt).sampleNote, std::nullopt);
}

} // namespace
