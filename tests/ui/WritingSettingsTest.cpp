/*
 * Tests for the writing settings page. Each test builds the page over the fixture's settings
 * model, drives its controls through the test helpers choose and shown, and checks both what the
 * widgets display and what lands in the stored defaults. The Writing fixture builds the model
 * lazily and counts calls to the screen-reading request callback. A test can therefore change
 * fixture state and call build itself before asking for the page.
 */
#include "SettingsFixture.h"
#include "SettingsTestSupport.h"

#include "support/QtPrinters.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/WritingSettings.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using test::choose;
using test::shown;

namespace {

struct Writing : test::SessionFixture, ::testing::Test {
    // Builds the model only if a test has not already done so, so a test that sets screenAllowed
    // and calls build first keeps its model. Each call replaces view with a new page, destroying
    // the previous one. Passing false hands the page an empty std::function, which stands for a
    // desktop that offers no request.
    WritingSettings& page(bool canRequest = true)
    {
        if (!model)
            build();
        std::function<void()> request;
        if (canRequest)
            request = [this] { ++requests; };
        view = std::make_unique<WritingSettings>(*model, request);
        return *view;
    }

    // Counts the times the page invoked the request callback; the screen-reading test expects it
    // to stay at 1 when a request comes during recording.
    int requests = 0;
    std::unique_ptr<WritingSettings> view;
};

TEST_F(Writing, TheContextChoiceSelectsItsBlock)
{
    WritingSettings& settings = page();
    choose(*settings.contextPicker(), u"オフ"_s);
    EXPECT_EQ(defaults.object("contextMode"), platform::SettingValue("off"));
    EXPECT_EQ(settings.contextExplanation()->text(), u"入力欄や画面は読み取りません。"_s);
    // windowBlock returns null in the off and input-field modes, so it must be fetched again after
    // switching to window mode.
    EXPECT_EQ(settings.windowBlock(), nullptr);

    choose(*settings.contextPicker(), u"入力欄の文章"_s);
    EXPECT_EQ(defaults.object("contextMode"), platform::SettingValue("inputField"));
    EXPECT_TRUE(settings.contextExplanation()->text().startsWith(u"録音を始めた入力欄から最大500文字"_s));
    EXPECT_EQ(settings.windowBlock(), nullptr);

    choose(*settings.contextPicker(), u"前面ウインドウの文字"_s);
    // In window mode the explanation line is hidden and the window block, which holds the glow
    // picker, takes its place.
    EXPECT_FALSE(shown(settings.contextExplanation()));
    ASSERT_NE(settings.windowBlock(), nullptr);
    choose(*settings.glowPicker(), u"画面の縁"_s);
    EXPECT_EQ(defaults.object("screenGlow"), platform::SettingValue("screen"));

    // Leaving the window mode and coming back shows its help closed again.
    settings.windowHelp()->header()->click();
    ASSERT_TRUE(settings.windowHelp()->isExpanded());
    choose(*settings.contextPicker(), u"オフ"_s);
    choose(*settings.contextPicker(), u"前面ウインドウの文字"_s);
    EXPECT_FALSE(settings.windowHelp()->isExpanded());
}

TEST_F(Writing, ScreenReadingStateAndRequest)
{
    // Screen reading is denied and capabilities refreshed on a freshly built model, with window
    // mode set before the page exists, so the page starts in the not-yet-allowed state with a
    // warning-coloured label.
    screenAllowed = false;
    build();
    model->refreshCapabilities();
    model->contextMode.set(VoiceContextMode::window);
    WritingSettings& settings = page();
    EXPECT_EQ(settings.screenReadingLabel()->text(), u"画面の読み取り：未許可"_s);
    EXPECT_EQ(settings.screenReadingLabel()->color(), PaletteColor::warning);
    EXPECT_TRUE(shown(settings.requestButton()));
    EXPECT_TRUE(shown(settings.permissionExplanation()));

    screenAllowed = true;
    // With screenAllowed now true, the click calls the callback once and the page rereads the
    // permission. The label turns to the accent colour, the request button and explanation hide,
    // and the refresh button shows.
    settings.requestButton()->click();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(settings.screenReadingLabel()->text(), u"画面の読み取り：許可済み"_s);
    EXPECT_EQ(settings.screenReadingLabel()->color(), PaletteColor::accent);
    EXPECT_FALSE(shown(settings.requestButton()));
    EXPECT_FALSE(shown(settings.permissionExplanation()));
    EXPECT_TRUE(shown(settings.refreshButton()));

    // A request arriving while a session runs does nothing.
    ASSERT_TRUE(enter(VoicePhase::recording));
    // requestScreenReading is called directly rather than through the button; during recording it
    // does not reach the callback, and the glow picker is disabled while the session runs.
    settings.requestScreenReading();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(settings.glowPicker()->isEnabled());

    // A desktop without a request has no request button.
    ASSERT_TRUE(enter(VoicePhase::idle));
    screenAllowed = false;
    model->refreshCapabilities();
    // page(false) rebuilds the view with no callback, so even with permission denied no request
    // button appears.
    EXPECT_FALSE(shown(page(false).requestButton()));
}

TEST_F(Writing, LanguageModelToggleExplanationAndCaution)
{
    WritingSettings& settings = page();
    model->style.set(PolishStyle::clean);
    model->cleanStyleUsesAI.set(false);
    EXPECT_FALSE(shown(settings.cautionLine()));
    settings.aiToggle()->click();
    EXPECT_EQ(defaults.object("cleanStyleUsesAI"), platform::SettingValue(true));
    EXPECT_EQ(settings.aiExplanation()->text(), u"「自然な文章」を端末内AIで整えます。"_s);
    EXPECT_TRUE(shown(settings.cautionLine()));
    // Verbatim hides the caution even though the stored AI choice is still on from the click
    // above.
    model->style.set(PolishStyle::verbatim);
    EXPECT_FALSE(shown(settings.cautionLine()));
    model->style.set(PolishStyle::bullets);
    settings.aiToggle()->click();
    EXPECT_TRUE(shown(settings.cautionLine()));

    // Without the on-device AI the switch does not claim to work: it shows off and
    // waits, the explanation says what happens instead, and the caution goes.
    model->style.set(PolishStyle::clean);
    model->cleanStyleUsesAI.set(true);
    // Availability and its reason are set separately. The page shows the reason as given in the
    // availability line in warning colour, and also puts it in the toggle's tooltip.
    model->aiAvailable.set(false);
    model->aiAvailability.set(u"端末内AIを利用できません。簡易整形を使います"_s);
    EXPECT_EQ(settings.availabilityLine()->text(), u"端末内AIを利用できません。簡易整形を使います"_s);
    EXPECT_EQ(settings.availabilityLine()->color(), PaletteColor::warning);
    EXPECT_FALSE(settings.aiToggle()->isChecked());
    EXPECT_FALSE(settings.aiToggle()->isEnabled());
    EXPECT_TRUE(settings.aiToggle()->toolTip().contains(u"端末内AIを利用できません。"_s)); // why it is off
    // Only the reason shows: no note on how long the AI takes where there is none.
    EXPECT_EQ(settings.aiToggle()->text(), u"AIで文章を整える"_s);
    EXPECT_EQ(settings.aiExplanation()->text(),
              u"「自然な文章」は端末内AIを使わず、文の終わりに句読点だけを付けて、すぐに入力します。言葉は変えません。"_s);
    EXPECT_FALSE(shown(settings.cautionLine()));
    EXPECT_TRUE(model->cleanStyleUsesAI.get()); // the stored choice stays for when the AI is there
    // Restoring availability brings back the checked state from the kept choice, empties the
    // tooltip, and restores the toggle label's note on duration.
    model->aiAvailable.set(true);
    EXPECT_TRUE(settings.aiToggle()->isChecked());
    EXPECT_TRUE(settings.aiToggle()->isEnabled());
    EXPECT_EQ(settings.aiToggle()->toolTip(), QString());
    EXPECT_EQ(settings.aiToggle()->text(), u"AIで文章を整える（8GBのコンピューターでは時間がかかります）"_s);
    EXPECT_TRUE(shown(settings.cautionLine()));
}

TEST_F(Writing, InstructionsAreStoredWholeAsTyped)
{
    WritingSettings& settings = page();
    // 60 copies of a seven-character sentence give 420 characters, followed by a newline and a
    // second line. The model and the stored defaults must both hold this text exactly, newline
    // included.
    const QString text = QString(u"です・ます調。"_s).repeated(60) + u"\n英語は英語表記"_s;
    // Setting the editor's text is enough to store it; the test performs no separate commit step.
    settings.instructionsEditor()->setPlainText(text);
    EXPECT_EQ(model->customInstructions.get(), text);
    EXPECT_EQ(defaults.object("customInstructions"), platform::SettingValue(text));
}

} // namespace
