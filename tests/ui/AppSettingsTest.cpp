/*
 * Tests for the application settings page. Each test builds the fixture's settings with
 * `buildSettings`, then makes an `AppSettings` over the fixture's model, update controller,
 * navigation state and fake desktop. It then clicks buttons or changes fake platform state and
 * checks labels, enabled states and emitted signals. Session phases are driven through `enter` and
 * `reaches`. Some parts, such as the update section, hear of a phase change only when the test
 * calls `sessionStateChanged`.
 */
#include "SettingsFixture.h"
#include "SettingsTestSupport.h"

#include "support/QtPrinters.h"
#include "ui/design/ParloSection.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/AppSettings.h"
#include "ui/settings/UpdateSettingsSection.h"
#include "updates/UpdateStatusText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using test::shown;

namespace {

struct AppGroup : test::SettingsFixture, ::testing::Test {
    // Replaces any earlier page: assigning to `view` destroys the previous `AppSettings` before
    // the caller sees the new one. `buildSettings` must have run first, since `*model` and
    // `*updates` are dereferenced here. `warning` is the location warning text, and no text means
    // no warning row. `screenRequest` is handed to `settingsDesktop`.
    AppSettings& page(std::optional<QString> warning = std::nullopt, bool screenRequest = false)
    {
        view = std::make_unique<AppSettings>(*model, *updates, navigation, settingsDesktop(screenRequest), warning);
        return *view;
    }

    // Owns the page built by `page()`. Tests reach it again through `view->`, which stays valid
    // until the next `page()` call or the end of the test.
    std::unique_ptr<AppSettings> view;
};

// Without update configuration the section shows only a status line and a disabled check button.
// The two automatic toggles are never built, so their getters return null.
TEST_F(AppGroup, UnconfiguredUpdatesShowTheirLineAndADisabledCheck)
{
    buildSettings(false);
    UpdateSettingsSection& section = *page().updateSection();
    EXPECT_EQ(section.statusLabel()->text(), UpdateStatusText::notConfigured);
    EXPECT_FALSE(section.checkButton()->isEnabled());
    EXPECT_EQ(section.automaticChecksToggle(), nullptr);
    EXPECT_EQ(section.automaticDownloadsToggle(), nullptr);
}

// Clicking check counts one user check and moves the status to `checking`. The automatic-checks
// toggle writes straight through to the update framework.
TEST_F(AppGroup, ConfiguredUpdatesCheckAndSwitch)
{
    buildSettings(true);
    UpdateSettingsSection& section = *page().updateSection();
    EXPECT_EQ(section.statusLabel()->text(), UpdateStatusText::ready);
    ASSERT_TRUE(section.checkButton()->isEnabled());
    section.checkButton()->click();
    EXPECT_EQ(updateFramework.userChecks(), 1);
    EXPECT_EQ(section.statusLabel()->text(), UpdateStatusText::checking);

    section.automaticChecksToggle()->click();
    EXPECT_TRUE(updateFramework.automaticallyChecksForUpdates());
    // A change made in the framework's own windows shows after the next synchronisation.
    updateFramework.setAutomaticallyDownloadsUpdates(true);
    updates->synchronize();
    EXPECT_TRUE(section.automaticDownloadsToggle()->isChecked());

    // Entering recording alone is not enough here. The update section re-reads the session only
    // after `sessionStateChanged`, and then it disables manual checks.
    ASSERT_TRUE(enter(VoicePhase::recording));
    updates->sessionStateChanged();
    EXPECT_FALSE(section.checkButton()->isEnabled());
}

// Each `page()` call rebuilds the view. The first call, with no warning, has neither the label nor
// the move button.
TEST_F(AppGroup, LocationWarningAndItsMove)
{
    buildSettings();
    EXPECT_EQ(page().locationWarningLabel(), nullptr);
    EXPECT_EQ(view->moveButton(), nullptr);

    // The warning text is shown as given, and the move button only emits
    // `moveToApplicationsRequested`.
    AppSettings& settings = page(u"アプリケーションフォルダ以外の場所から開いています。"_s);
    QSignalSpy moves(&settings, &AppSettings::moveToApplicationsRequested);
    EXPECT_EQ(settings.locationWarningLabel()->text(), u"アプリケーションフォルダ以外の場所から開いています。"_s);
    settings.moveButton()->click();
    EXPECT_EQ(moves.size(), 1);
    ASSERT_TRUE(enter(VoicePhase::recording));
    EXPECT_FALSE(settings.moveButton()->isEnabled());
}

// Accessibility and screen reading start ungranted while the microphone stays granted.
// `refreshCapabilities` runs before the page is built so the rows read those values.
TEST_F(AppGroup, PermissionRowsAndTheirActions)
{
    trusted = false;
    screenAllowed = false;
    buildSettings();
    model->refreshCapabilities();
    AppSettings& settings = page(std::nullopt, true);
    EXPECT_EQ(settings.permissionRow(PermissionKind::microphone).state->text(), u"許可済み"_s);
    // The caption says how this desktop turns the accessibility bus on, and names no
    // permission screen it lacks.
    EXPECT_TRUE(shown(settings.permissionHelpText()));
    EXPECT_EQ(settings.permissionHelpText()->text(),
              permissionHelp({.microphone = true, .accessibility = false, .screenPermission = false}));
    EXPECT_FALSE(settings.permissionHelpText()->text().contains(u"許可画面"_s));

    // Accessibility: the desktop's settings (no prompt here); the state waits for a refresh.
    // A settings program that does not start is said, never a click without an answer.
    desktopSettings.startFails = true;
    // With `startFails` the help text switches to the variant with the failure note, the second
    // argument `true`. The next successful open restores the plain help text.
    settings.permissionRow(PermissionKind::accessibility).button->click();
    EXPECT_EQ(desktopSettings.opened.last(), platform::SettingsPane::accessibility);
    EXPECT_EQ(settings.permissionHelpText()->text(),
              permissionHelp({.microphone = true, .accessibility = false, .screenPermission = false}, true));
    desktopSettings.startFails = false;
    settings.permissionRow(PermissionKind::accessibility).button->click();
    EXPECT_EQ(settings.permissionHelpText()->text(),
              permissionHelp({.microphone = true, .accessibility = false, .screenPermission = false}));
    // When the desktop has a trust prompt, the button uses the prompt instead of opening a pane.
    desktopSettings.hasTrustPrompt = true;
    settings.permissionRow(PermissionKind::accessibility).button->click();
    EXPECT_EQ(desktopSettings.prompts, 1);
    // Granting trust in the fake does not change the row by itself. The row still reads 未許可 until
    // something refreshes it.
    trusted = true;
    EXPECT_EQ(settings.permissionRow(PermissionKind::accessibility).state->text(), u"未許可"_s);

    screenAllowed = true;
    // This click refreshes every row, not only its own. Accessibility now reads granted too,
    // because `trusted` was set above.
    settings.permissionRow(PermissionKind::screenReading).button->click();
    EXPECT_EQ(screenRequests, 1);
    EXPECT_EQ(settings.permissionRow(PermissionKind::screenReading).state->text(), u"許可済み"_s);
    EXPECT_EQ(settings.permissionRow(PermissionKind::accessibility).state->text(), u"許可済み"_s);
    EXPECT_FALSE(shown(settings.permissionRow(PermissionKind::screenReading).button));
    EXPECT_FALSE(shown(settings.permissionHelpText())); // nothing left to grant

    // Undecided microphone: "許可する" prepares, which asks.
    microphoneAccess = MicrophonePermission::Status::notDetermined;
    // The refresh button re-reads the microphone status, and an undecided microphone turns the row
    // button into 許可する.
    settings.refreshPermissionsButton()->click();
    const auto& undecided = settings.permissionRow(PermissionKind::microphone);
    EXPECT_EQ(undecided.button->text(), u"許可する"_s);
    // Holding both recognisers keeps the session in `preparing` long enough to see the button
    // disabled. Releasing them lets it settle back to idle after one microphone request.
    apple->holding = whisper->holding = true;
    undecided.button->click();
    EXPECT_EQ(model->phase.get(), VoicePhase::preparing);
    EXPECT_FALSE(undecided.button->isEnabled());
    apple->release();
    whisper->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(microphoneRequests, 1);
    EXPECT_EQ(settings.permissionRow(PermissionKind::microphone).state->text(), u"許可済み"_s);
    EXPECT_FALSE(shown(settings.permissionRow(PermissionKind::microphone).button));
}

// `hasSupportPage` is cleared after `buildSettings` but before `page()`, so it is read when the
// page is built. No button named `supportLink` exists at all, not even a hidden one.
TEST_F(AppGroup, NoSupportLinkWithoutASupportPage)
{
    buildSettings();
    hasSupportPage = false;
    EXPECT_EQ(page().supportLink(), nullptr);
    EXPECT_TRUE(view->findChildren<QPushButton*>(u"supportLink"_s).isEmpty());
}

// Each onboarding click emits its own request, so two clicks give two signals with no
// de-duplication.
TEST_F(AppGroup, GuideSupportAndDetails)
{
    buildSettings();
    AppSettings& settings = page();
    QSignalSpy guides(&settings, &AppSettings::onboardingRequested);
    settings.onboardingButton()->click();
    settings.onboardingButton()->click();
    EXPECT_EQ(guides.size(), 2);
    settings.supportLink()->click();
    EXPECT_EQ(supportPageOpens, 1);

    // The advanced section builds its content only once `showDetails` turns true. Its header click
    // writes the flag back to false.
    EXPECT_EQ(settings.advancedSettings()->content(), nullptr);
    navigation.showDetails.set(true);
    ASSERT_NE(settings.advancedSettings()->content(), nullptr);
    auto* summary = settings.advancedSettings()->content()->findChild<StyledLabel*>(u"machineSummary"_s);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text(), model->machine().summary());
    settings.advancedSettings()->header()->click();
    EXPECT_FALSE(navigation.showDetails.get());
}

} // namespace
