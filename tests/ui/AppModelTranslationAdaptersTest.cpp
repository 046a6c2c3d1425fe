/*
 * Tests the adapters between AppModel and the translation window and settings.
 * AppModelTranslationView turns model properties into TranslationWindowSnapshot values for
 * TranslationView. AppModelTranslationSettings and frameworkPreparation feed
 * TranslationSettingsSection. The factory functions build these widgets straight on the model.
 * Tests either drive widgets with QTest and then read model properties, or set properties and read
 * widgets after processing events. The fixture's translation object lets a test set the
 * language-pair status and inspect the requests it received.
 */
#include "ui/translation/AppModelTranslationAdapters.h"
#include "platform/translation/TranslationFrameworkFactory.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "translation/TranslationStatusTexts.h"
#include "ui/design/Labels.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/TranslationSettingsSection.h"
#include "ui/shared/TranscriptEditor.h"
#include "ui/translation/TranslationHistoryList.h"
#include "ui/translation/TranslationPasteBox.h"
#include "ui/translation/TranslationView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// Members are initialised in declaration order, so built = build() runs before the two adapters
// take the model by reference; moving built below them would hand them an unbuilt model.
struct AppModelTranslationAdaptersTest : test::SessionFixture, ::testing::Test {
    AppModel& built = build();
    AppModelTranslationView viewModel{built};
    AppModelTranslationSettings settingsModel{built};
};

TEST_F(AppModelTranslationAdaptersTest, SnapshotReadsTheModel)
{
    struct Case {
        QString source, appName, pasted;
        bool showsPasteBox;
        QString label;
    };
    // The paste box shows when there is no source, when the app name is 貼り付け, or when pasted text
    // is present. Example: the fourth row has Safari with pasted "More", so the box shows while
    // the label still names Safari. The label is 選択した英文 with no app, 貼り付けた英文 for 貼り付け, and
    // otherwise the app name followed by で選択した英文.
    const Case cases[] = {
        {{}, {}, {}, true, u"選択した英文"_s},
        {u"Hello."_s, u"Safari"_s, {}, false, u"Safariで選択した英文"_s},
        {u"Hello."_s, u"貼り付け"_s, {}, true, u"貼り付けた英文"_s},
        {u"Hello."_s, u"Safari"_s, u"More"_s, true, u"Safariで選択した英文"_s},
    };
    for (const Case& c : cases) {
        model->translationSource.set(c.source);
        model->translationAppName.set(c.appName);
        model->pastedEnglish.set(c.pasted);
        const TranslationWindowSnapshot snapshot = viewModel.snapshot();
        // The app name is streamed so that a failure names its row.
        EXPECT_EQ(snapshot.showsPasteBox, c.showsPasteBox) << c.appName.toStdString();
        EXPECT_EQ(snapshot.translationSourceLabel, c.label) << c.appName.toStdString();
        EXPECT_EQ(snapshot.translationSource, c.source);
    }

    model->translationSource.set({});
    model->translationFailed.set(true);
    // While idle, a failure with an empty source sets the flag; in the translating phase the same
    // values leave it false.
    EXPECT_TRUE(viewModel.snapshot().translationFailedWithoutSource);
    ASSERT_TRUE(enter(VoicePhase::translating));
    model->translationSource.set({});
    model->translationFailed.set(true);
    EXPECT_FALSE(viewModel.snapshot().translationFailedWithoutSource);
    ASSERT_TRUE(enter(VoicePhase::idle));
}

TEST_F(AppModelTranslationAdaptersTest, ViewEditsAndExportsThroughTheModel)
{
    // makeTranslationView returns a raw pointer, which this test owns through unique_ptr.
    std::unique_ptr<TranslationView> owned(makeTranslationView(*model));
    TranslationView& view = *owned;
    view.show();
    QCoreApplication::processEvents();

    model->pasteNotice.set(u"翻訳する英文を欄に貼り付けるか、入力してください。"_s);
    QCoreApplication::processEvents();
    // The keys go to the QPlainTextEdit inside the paste box's editor, because that is the widget
    // that receives typing.
    QTest::keyClicks(view.pasteBox()->editor()->findChild<QPlainTextEdit*>(), u"Hi"_s);
    EXPECT_EQ(model->pastedEnglish.get(), u"Hi"_s);
    EXPECT_TRUE(model->pasteNotice.get().isEmpty()); // editing clears the notice

    model->translationSource.set(u"Hello."_s);
    model->translationText.set(u"こんにちは。"_s);
    // The click below is expected to write the file at the fixture's exportPath, so the path is
    // set before the click.
    exportPath = folder.filePath(u"訳.txt"_s);
    QCoreApplication::processEvents();
    QTest::mouseClick(view.findChild<QPushButton*>(u"exportTranslation"_s), Qt::LeftButton);
    // The export is polled with runUntil instead of being checked right after the click.
    EXPECT_TRUE(test::runUntil([&] { return QFile::exists(*exportPath); }));
    QFile file(*exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(u"こんにちは。"_s));

    // The history list follows the model's history and its setting.
    model->translationHistory.set({TranslationRecord::make(u"Hello."_s, u"こんにちは。"_s, u"Safari"_s, {}, {})});
    QCoreApplication::processEvents();
    EXPECT_EQ(view.historyList()->rows().size(), 1);
    model->keepsTranslationHistory.set(false);
    QCoreApplication::processEvents();
    // isVisibleTo(&view) asks whether the list is hidden within the view, not whether its
    // top-level window is on screen.
    EXPECT_FALSE(view.historyList()->isVisibleTo(&view));
}

TEST_F(AppModelTranslationAdaptersTest, SettingsAreStoredAtOnce)
{
    std::unique_ptr<TranslationSettingsSection> section(makeTranslationSettingsSection(*model, translation));
    // One click turns the switch off, so it starts on.
    QTest::mouseClick(section->selectionTranslationSwitch(), Qt::LeftButton);
    EXPECT_FALSE(model->selectionTranslationEnabled.get());
    QTest::keyClicks(section->glossaryEditor(), u"A=B"_s);
    EXPECT_EQ(model->translationGlossary.get(), u"A=B"_s);
    // The section is destroyed before build() runs, so it does not outlive the model it was made
    // on.
    section.reset();

    build(); // a restart reads them back
    EXPECT_FALSE(model->selectionTranslationEnabled.get());
    EXPECT_EQ(model->translationGlossary.get(), u"A=B"_s);
}

// The whole path, from the paste box to the shown translation and its history row,
// once the model translates.
TEST_F(AppModelTranslationAdaptersTest, TranslatesPastedTextEndToEnd)
{
    // The view is made on the fixture's viewModel instead of the factory, so this test exercises
    // that adapter directly.
    TranslationView view(viewModel);
    view.show();
    QCoreApplication::processEvents();
    QTest::keyClicks(view.pasteBox()->editor()->findChild<QPlainTextEdit*>(), u"Good morning."_s);
    QCoreApplication::processEvents();
    QTest::mouseClick(view.pasteBox()->translateButton(), Qt::LeftButton);
    // The phase must first reach translating and then idle; the widgets are read only after that.
    EXPECT_TRUE(reaches(VoicePhase::translating));
    EXPECT_TRUE(reaches(VoicePhase::idle));
    QCoreApplication::processEvents();

    // The 訳: prefix is what the fixture's translation returns for the pasted text.
    EXPECT_EQ(view.findChild<SelectableText*>(u"translationResult"_s)->text(), u"訳:Good morning."_s);
    EXPECT_EQ(view.findChild<QLabel*>(u"translationSourceLabel"_s)->text(), u"貼り付けた英文"_s);
    EXPECT_TRUE(view.findChild<QPushButton*>(u"copyTranslation"_s)->isEnabled());
    EXPECT_EQ(view.historyList()->rows().size(), 1);
    EXPECT_TRUE(view.pasteBox()->isOpen()); // a pasted source keeps the box open
}

// The prepare button over this platform's own engine, which has no translation models
// to prepare: the status says the preparation did not complete.
TEST_F(AppModelTranslationAdaptersTest, ThisPlatformsEngineCannotPrepare)
{
    // The platform's real framework is used here. prepareModel finishes later, so the test waits
    // until the button is enabled again.
    TranslationSettingsSection section(settingsModel, frameworkPreparation(platform::makeTranslationFramework()));
    section.prepareModel();
    EXPECT_TRUE(test::runUntil([&] { return section.prepareButton()->isEnabled(); }));
    EXPECT_EQ(model->translationModelStatus.get(), TranslationStatusTexts::preparationFailed());
}

// An engine without the pair (as this platform's reports it): shown when the section
// appears.
TEST_F(AppModelTranslationAdaptersTest, UnsupportedEngineShowsItsStatus)
{
    // The status is set before the section is built, and the label is polled, so the unsupported
    // text must appear without any user action.
    translation->setStatus(platform::LanguagePairStatus::unsupported);
    TranslationSettingsSection section(settingsModel, frameworkPreparation(translation));
    section.show();
    EXPECT_TRUE(test::runUntil([&] {
        return section.modelStatusLabel()->text() == u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s;
    }));
}

} // namespace

namespace {

// Where this computer has no English → Japanese translation the view says so before
// anything is tried, its actions are off with the reason, and typed English stays where
// it was typed; a missed selection points nowhere else.
TEST_F(AppModelTranslationAdaptersTest, AViewWhereTranslationCannotRunSaysSoUpFront)
{
    // The status is set before the view exists, so the unsupported state applies from the first
    // display.
    translation->setStatus(platform::LanguagePairStatus::unsupported);
    TranslationView view(viewModel);
    view.show();
    const QString reason = TranslationStatusTexts::modelStatus(TranslationAvailability::unsupported);
    auto* badge = view.findChild<QLabel*>(u"translationBadge"_s);
    EXPECT_TRUE(test::runUntil([&] { return badge->text() == translationUnavailableBadge; }));
    EXPECT_EQ(view.findChild<QLabel*>(u"translationResultHint"_s)->text(), reason);
    // The reason appears in the result hint, not in the status line, which stays empty.
    EXPECT_EQ(view.findChild<QLabel*>(u"translationStatus"_s)->text(), QString());
    // Nothing promises what a translation would do: no history to fill, no glossary fix.
    EXPECT_TRUE(view.historyList()->isHidden());
    EXPECT_TRUE(view.findChild<QLabel*>(u"translationGlossaryTip"_s)->isHidden());
    EXPECT_TRUE(view.findChild<QLabel*>(u"translationCaption"_s)->isHidden());

    QTest::keyClicks(view.pasteBox()->editor()->findChild<QPlainTextEdit*>(), u"Good morning."_s);
    QCoreApplication::processEvents();
    // The translate and clipboard buttons are both disabled, and each gives the reason as its
    // tooltip.
    for (QPushButton* button : {view.pasteBox()->translateButton(), view.pasteBox()->clipboardButton()}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), plainToolTip(reason));
    }
    // Ctrl+Return in the editor changes neither the phase nor the typed text, and no request
    // reaches the translation object.
    QTest::keyClick(view.pasteBox()->editor()->findChild<QPlainTextEdit*>(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->phase.get(), VoicePhase::idle);
    EXPECT_EQ(model->pastedEnglish.get(), u"Good morning."_s);
    EXPECT_TRUE(translation->requests().isEmpty());

    // The translate key with nothing selected: the failure, without the advice to paste.
    model->handleTranslateHotkey();
    // The hotkey fails on its own path; the test waits until the failure is flagged and the phase
    // is back at idle.
    EXPECT_TRUE(test::runUntil([&] { return model->translationFailed.get() && model->phase.get() == VoicePhase::idle; }));
    EXPECT_EQ(model->status.get(), model->translationStatus.get());
    QCoreApplication::processEvents();
    // The clipboard button is not made prominent, and the hint still gives the unsupported reason.
    EXPECT_FALSE(view.pasteBox()->state().clipboardProminent);
    EXPECT_EQ(view.findChild<QLabel*>(u"translationResultHint"_s)->text(), reason);
}

} // namespace
