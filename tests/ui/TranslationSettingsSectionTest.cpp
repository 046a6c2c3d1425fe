/*
 * Tests the settings section that prepares the English-to-Japanese translation models. It runs
 * against an in-memory settings model and a preparation function, both under virtual time.
 * FakeSettings emits changed on every write, so the section must follow the model's values. Its
 * status refresh derives availability from the supported and installed fields. Each preparation
 * counts itself, sleeps one virtual second, marks the models installed on success and returns the
 * fixture's outcome. Tests advance the clock with `after` and then check the status label, the
 * prepare button's text and enabling, tool tips and how often the status was refreshed.
 */
#include "ui/settings/TranslationSettingsSection.h"
#include "core/Sleep.h"
#include "platform/fakes/FakeTranslationFramework.h"
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "translation/TranslationStatusTexts.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/StyledLabel.h"
#include "ui/translation/TranslationViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// The status expected after a refresh that finds the models installed, and after a failed
// preparation.
const QString installedText = u"英語 → 日本語：準備済み（このコンピューター内で翻訳）"_s;
const QString failedText = u"翻訳モデルの準備が完了しませんでした。もう一度お試しください。"_s;

// Settings kept in memory; the status refresh answers from `installed`.
class FakeSettings final : public TranslationSettingsModel {
public:
    // Starts on, so the section's switch starts checked.
    bool enabled = true;
    QString glossary;
    // Differs from every text a refresh produces, so a test can tell whether a refresh has run.
    QString status = u"翻訳はこのコンピューター内で行います。"_s;
    bool installed = false;
    bool supported = true; // the engine can translate English into Japanese here
    std::optional<TranslationAvailability> availability;
    int refreshes = 0;
    int samples = 0;

    bool selectionTranslationEnabled() const override { return enabled; }
    void setSelectionTranslationEnabled(bool on) override
    {
        enabled = on;
        emit changed();
    }
    QString translationGlossary() const override { return glossary; }
    void setTranslationGlossary(const QString& text) override
    {
        glossary = text;
        emit changed();
    }
    QString translationModelStatus() const override { return status; }
    void reportTranslationPreparationFailed() override
    {
        // Emitting changed is what makes the section's label show the failure.
        status = TranslationStatusTexts::preparationFailed();
        emit changed();
    }
    std::optional<TranslationAvailability> translationAvailability() const override { return availability; }
    void insertTranslationSample() override { ++samples; }
    QCoro::Task<void> refreshTranslationModelStatus() override
    {
        ++refreshes;
        // Unsupported wins over installed; otherwise the result is installed or needsDownload.
        availability = !supported ? TranslationAvailability::unsupported
            : installed           ? TranslationAvailability::installed
                                  : TranslationAvailability::needsDownload;
        status = TranslationStatusTexts::modelStatus(*availability);
        emit changed();
        // Finishes without suspending, so the refresh completes inside the same run step.
        co_return;
    }
};

class TranslationSettingsSectionTest : public testing::Test {
protected:
    // A preparation that takes a second of virtual time and then gives `outcome`.
    TranslationSettingsSection::Prepare slowPreparation()
    {
        // Matches the Prepare signature: takes the section's cancel token and yields success or
        // failure.
        return [this](core::CancelToken token) -> QCoro::Task<core::Expected<void>> {
            ++preparations;
            // Passing the token lets the section cancel the one-second wait.
            co_await core::sleepFor(core::seconds(1), token);
            // Marks the models installed before returning, so the refresh that follows a success
            // reports installedText.
            if (outcome)
                model.installed = true;
            co_return outcome;
        };
    }
    // Moves virtual time forward by running a sleep of that length to completion, which lets
    // pending sleeps and coroutines that are due run on the way.
    void after(core::Duration duration) { test::run(core::sleepFor(duration)); }

    // Declared first, so virtual time is in place before the model and is torn down last.
    core::ScopedVirtualTime virtualTime;
    FakeSettings model;
    int preparations = 0;
    // A default-constructed Expected<void> is the success case here: tests that do not set it see
    // the installed status.
    core::Expected<void> outcome;
};

TEST_F(TranslationSettingsSectionTest, ShowingRefreshesTheStatus)
{
    model.installed = true;
    // Before it is shown, the section only mirrors the model's initial status; showing it starts
    // the refresh.
    TranslationSettingsSection section(model, slowPreparation());
    EXPECT_EQ(section.modelStatusLabel()->text(), u"翻訳はこのコンピューター内で行います。"_s);
    section.show();
    // One virtual tick is enough for the synchronous refresh to run.
    after(core::Duration{1});
    EXPECT_EQ(model.refreshes, 1);
    EXPECT_EQ(section.modelStatusLabel()->text(), installedText);
    EXPECT_FALSE(section.usageGuide()->isExpanded());
}

TEST_F(TranslationSettingsSectionTest, PreparesOnceAtATimeAndRefreshesAfterwards)
{
    TranslationSettingsSection section(model, slowPreparation());
    QPushButton* prepare = section.prepareButton();
    EXPECT_EQ(prepare->text(), u"翻訳モデルを準備"_s);

    QTest::mouseClick(prepare, Qt::LeftButton);
    // The text and enabling change at once on the click, before any virtual time passes.
    EXPECT_EQ(prepare->text(), u"翻訳モデルを準備中…"_s);
    EXPECT_FALSE(prepare->isEnabled());
    // Calling it directly while a preparation runs must not start a second one; the count stays at
    // 1.
    section.prepareModel(); // a second press while it runs does nothing
    after(core::seconds(0.5));
    EXPECT_EQ(preparations, 1);
    EXPECT_FALSE(prepare->isEnabled());

    // At 1.5 s in total, the one-second preparation has finished and its refresh has run.
    after(core::seconds(1));
    EXPECT_EQ(section.modelStatusLabel()->text(), installedText);
    EXPECT_EQ(prepare->text(), u"翻訳モデルを準備"_s);
    EXPECT_TRUE(prepare->isEnabled());

    // Pressing again when the models are installed still prepares, with the kept
    // configuration renewed.
    QTest::mouseClick(prepare, Qt::LeftButton);
    after(core::seconds(2));
    EXPECT_EQ(preparations, 2);
    // The section keeps the configuration from the last preparation.
    EXPECT_TRUE(section.preparation().hasConfiguration());
    EXPECT_TRUE(prepare->isEnabled());
}

TEST_F(TranslationSettingsSectionTest, FailedPreparationSaysSoAndCanBeRetried)
{
    outcome = core::fail(u"refused"_s);
    TranslationSettingsSection section(model, slowPreparation());
    section.prepareModel();
    after(core::seconds(2));
    // A failure goes through reportTranslationPreparationFailed, not through a refresh, so
    // refreshes stays 0.
    EXPECT_EQ(section.modelStatusLabel()->text(), failedText);
    EXPECT_EQ(section.prepareButton()->text(), u"翻訳モデルを準備"_s);
    EXPECT_TRUE(section.prepareButton()->isEnabled());
    EXPECT_EQ(model.refreshes, 0);

    section.prepareModel();
    // A retry disables the button again immediately.
    EXPECT_FALSE(section.prepareButton()->isEnabled());
    after(core::seconds(2));
    EXPECT_EQ(preparations, 2);
}

TEST_F(TranslationSettingsSectionTest, TheEngineIsAskedForTheEnglishJapanesePair)
{
    auto framework = std::make_shared<platform::FakeTranslationFramework>();
    framework->setPreparationResult(core::fail(u"refused"_s));
    // frameworkPreparation turns a translation framework into a Prepare function. The fake records
    // each language pair it is asked for.
    TranslationSettingsSection section(model, frameworkPreparation(framework));
    section.prepareModel();
    after(core::Duration{1});
    ASSERT_EQ(framework->preparations(), 1);
    // value(0) yields a default configuration when nothing was asked, so the comparison fails
    // instead of reading past the end.
    EXPECT_EQ(framework->pairsAsked().value(0), (platform::TranslationConfiguration{u"en"_s, u"ja"_s}));
    EXPECT_EQ(section.modelStatusLabel()->text(), failedText);
}

// Without a translation engine the section neither offers to fetch models nor says that
// a preparation failed and should be tried again: it says that translation is not
// available here, and its buttons are off.
TEST_F(TranslationSettingsSectionTest, WithoutATranslationEngineNothingIsOfferedThatCannotWork)
{
    // The refresh will report unsupported, whatever installed says.
    model.supported = false;
    TranslationSettingsSection section(model, slowPreparation());
    section.show();
    after(core::Duration{1});
    EXPECT_EQ(section.modelStatusLabel()->text(), u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             section.prepareButton(), section.tryButton(), section.selectionTranslationSwitch()}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        // Each disabled control explains itself by repeating the status text in its tool tip.
        EXPECT_TRUE(button->toolTip().contains(section.modelStatusLabel()->text())) << button->toolTip().toStdString();
    }
    // The spoken command shows off; the stored choice waits for a computer that translates.
    EXPECT_FALSE(section.selectionTranslationSwitch()->isChecked());
    // The switch shows off, but the model's stored choice is left true.
    EXPECT_TRUE(model.enabled);
    EXPECT_TRUE(section.whereCaption()->isHidden());
    section.prepareModel();
    after(core::seconds(2));
    // prepareModel does nothing while translation is unsupported; the preparation is never called.
    EXPECT_EQ(preparations, 0);
    EXPECT_EQ(section.modelStatusLabel()->text(), u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s);

    // Where the models can be fetched, the caption says so and both buttons work.
    model.supported = true;
    // Hiding and showing again triggers another refresh, now answering needsDownload because
    // installed is still false.
    section.hide();
    section.show();
    after(core::Duration{1});
    EXPECT_TRUE(section.prepareButton()->isEnabled());
    EXPECT_TRUE(section.tryButton()->isEnabled());
    EXPECT_TRUE(section.selectionTranslationSwitch()->isEnabled());
    EXPECT_TRUE(section.selectionTranslationSwitch()->isChecked());
    EXPECT_FALSE(section.whereCaption()->isHidden());
    // Once the controls work, the explanatory tool tips are cleared.
    EXPECT_EQ(section.prepareButton()->toolTip(), QString());
    EXPECT_EQ(section.selectionTranslationSwitch()->toolTip(), QString());
}

TEST_F(TranslationSettingsSectionTest, ControlsWriteTheModelAndFollowIt)
{
    TranslationSettingsSection section(model, slowPreparation());
    EXPECT_TRUE(section.selectionTranslationSwitch()->isChecked());
    // A click writes the model, and the model's changed signal keeps the switch in step.
    QTest::mouseClick(section.selectionTranslationSwitch(), Qt::LeftButton);
    EXPECT_FALSE(model.enabled);

    // Each typed character writes the whole glossary back to the model.
    QTest::keyClicks(section.glossaryEditor(), u"Sorano=Sky"_s);
    EXPECT_EQ(model.glossary, u"Sorano=Sky"_s);

    // Changes made on the model side flow back into the controls.
    model.setTranslationGlossary(u"Acme=アクメ"_s);
    EXPECT_EQ(section.glossaryEditor()->toPlainText(), u"Acme=アクメ"_s);
    model.setSelectionTranslationEnabled(true);
    EXPECT_TRUE(section.selectionTranslationSwitch()->isChecked());

    QTest::mouseClick(section.tryButton(), Qt::LeftButton);
    EXPECT_EQ(model.samples, 1);

    // The editor stays between its height limits whatever its text.
    section.resize(500, 600);
    section.show();
    // Forty glossary lines would overflow any fixed height; the editor's height must stop at the
    // maximum.
    model.setTranslationGlossary(QStringList(40, u"Term=用語"_s).join(u'\n'));
    QCoreApplication::processEvents();
    EXPECT_LE(section.glossaryEditor()->height(), GlossaryEditorHeight::maximum);
    model.setTranslationGlossary({});
    QCoreApplication::processEvents();
    // The 2-pixel slack allows for frame rounding at the minimum.
    EXPECT_GE(section.glossaryEditor()->height() + 2, GlossaryEditorHeight::minimum);
}

} // namespace
