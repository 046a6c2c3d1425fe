/*
 * Drives a full SettingsView, built through a SettingsHost from the fixture's model, to check that
 * the screen follows the model and passes user requests back out. Each test arranges the defaults
 * it needs and then calls buildSettings. It takes a host() from the fixture, swaps in the hooks it
 * needs (notifications, page factories, desktop session) and hands that host to screen, which
 * builds the view. A closed section has no content widget, so the tests click a group's header
 * before searching its content with findChild. Scroll checks poll with runUntil because the scroll
 * comes some turns after a group opens.
 */
#include "SettingsFixture.h"
#include "LookChange.h"
#include "SettingsTestSupport.h"

#include "support/QtPrinters.h"
#include "ui/design/ClampedText.h"
#include "ui/design/ParloSection.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/fakes/FakeFileDialogs.h"
#include "ui/onboarding/AppOnboardingModel.h"
#include "ui/onboarding/OnboardingPages.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/panels/AppModelPanels.h"
#include "ui/settings/AppSettings.h"
#include "ui/settings/SettingsStatusBar.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/ShortcutRecorderRow.h"
#include "ui/settings/VoiceInputSettings.h"
#include "ui/shared/WindowNotifications.h"
#include "ui/vocabulary/AppModelVocabularyAdapter.h"

#include <QSignalSpy>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// Joins the shared settings fixture, which provides model, defaults, navigation and host(), to
// gtest's Test. The view is owned here so it stays alive between screen calls, and each new call
// replaces it.
struct Host : test::SettingsFixture, ::testing::Test {
    SettingsView& screen(SettingsHost settingsHost)
    {
        // reset deletes any earlier view, so each pass of the Wayland loop works on a fresh
        // screen. With animations off, opening or closing a group takes effect at once. The fixed
        // 640×600 size gives the scroll area a known viewport.
        view.reset(makeSettingsView(settingsHost));
        view->setAnimationsEnabled(false);
        view->resize(640, 600);
        return *view;
    }

    std::unique_ptr<SettingsView> view;
};

TEST_F(Host, EveryOpenGroupFollowsAChangeOfLook)
{
    buildSettings();
    FakeFileDialogs dialogs;
    SettingsHost settingsHost = host();
    // Without this factory the dictionary group opens empty (see the next test), so one is
    // supplied to bring that page into the look check.
    settingsHost.vocabularyEditor = [&] {
        return makeVocabularyEditorPage(*model, dialogs, addDictionaryEntryAction(*model));
    };
    // The look is set to light before the view is built, so the first assertion checks the state
    // the view starts in.
    test::LookChange look;
    look.to(platform::ColorScheme::light);
    SettingsView& settings = screen(settingsHost);
    // Only closed groups are clicked: voice input opens by default, and clicking its header would
    // close it.
    for (SettingsGroup group : allSettingsGroups) {
        if (!settings.section(group)->content())
            settings.section(group)->header()->click();
    }
    settings.show();
    // Lets the newly shown window handle its pending events before the colours are inspected.
    QCoreApplication::processEvents();
    ASSERT_EQ(test::leftInOtherLook(settings, platform::ColorScheme::light), QStringList());

    // Switched while open, the page and every group re-read the colours: no light pane
    // left under light text, and back again.
    look.to(platform::ColorScheme::dark);
    EXPECT_EQ(test::leftInOtherLook(settings, platform::ColorScheme::dark), QStringList());
    // Beyond the child widgets, the page's own Window colour must become the dark canvas colour.
    EXPECT_EQ(settings.palette().color(QPalette::Window), paletteColor(PaletteColor::canvas, platform::ColorScheme::dark));
    look.to(platform::ColorScheme::light);
    EXPECT_EQ(test::leftInOtherLook(settings, platform::ColorScheme::light), QStringList());
}

TEST_F(Host, AFreshScreenOpensOnlyVoiceInput)
{
    buildSettings();
    SettingsView& settings = screen(host());
    for (SettingsGroup group : allSettingsGroups)
        EXPECT_EQ(settings.section(group)->content() != nullptr, group == SettingsGroup::voiceInput) << int(group);
    EXPECT_NE(settings.section(SettingsGroup::voiceInput)->content()->findChild<VoiceInputSettings*>(), nullptr);
    // Without the vocabulary editor its group opens empty.
    settings.section(SettingsGroup::dictionary)->header()->click();
    // Stays null even after the click, because this host was given no vocabulary editor.
    EXPECT_EQ(settings.section(SettingsGroup::dictionary)->content(), nullptr);
}

TEST_F(Host, TheScreenFollowsTheModelAndPassesRequestsOn)
{
    buildSettings();
    WindowNotifications notifications;
    // Each spy counts the emissions of one notification signal; each button below must emit its
    // signal exactly once.
    QSignalSpy mainWindows(&notifications, &WindowNotifications::mainWindowRequested);
    QSignalSpy guides(&notifications, &WindowNotifications::onboardingRequested);
    SettingsHost settingsHost = host();
    settingsHost.notifications = &notifications;
    // The factory returns an unnamed label, yet the last check finds it by the name
    // translationModelSection, so the view has to give that name to whatever the factory returns.
    settingsHost.translationModelSection = [] { return new QLabel(u"翻訳モデル"_s); };
    SettingsView& settings = screen(settingsHost);

    // Asserted, because everything after it depends on the model really reaching the recording
    // phase.
    ASSERT_TRUE(enter(VoicePhase::recording));
    model->showShellNotice(u"録音中…"_s);
    EXPECT_EQ(settings.statusBar()->cancelButton()->text(), u"破棄"_s);
    EXPECT_FALSE(settings.presentationPicker()->isEnabled());
    ASSERT_TRUE(enter(VoicePhase::idle));

    // The binding runs both ways: choosing in the picker writes "dark" to defaults under
    // "appearance", and setting the model back to light moves the picker.
    test::choose(*settings.appearancePicker(), u"ダーク"_s);
    EXPECT_EQ(defaults.object("appearance"), platform::SettingValue("dark"));
    model->appearance.set(AppAppearance::light);
    EXPECT_EQ(settings.appearancePicker()->currentText(), u"ライト"_s);

    settings.statusBar()->mainWindowButton()->click();
    EXPECT_EQ(mainWindows.size(), 1);
    // The app group is closed on a fresh screen, so its header is clicked first to build the
    // content that holds the onboarding button.
    settings.section(SettingsGroup::app)->header()->click();
    settings.section(SettingsGroup::app)->content()->findChild<AppSettings*>()->onboardingButton()->click();
    EXPECT_EQ(guides.size(), 1);
    // A recording of a custom key ends when the settings go away.
    model->shortcut.set(HotKeyShortcut::custom);
    auto* voice = settings.section(SettingsGroup::voiceInput)->content()->findChild<VoiceInputSettings*>();
    voice->recorderRow()->beginCapture();
    // The close notice goes through the same notifications object that the host was given, and
    // that is what ends the capture.
    notifications.postSettingsClosed();
    EXPECT_FALSE(voice->recorderRow()->isCapturing());

    settings.section(SettingsGroup::translation)->header()->click();
    EXPECT_NE(settings.section(SettingsGroup::translation)->content()->findChild<QLabel*>(u"translationModelSection"_s),
              nullptr);
}

// One environment variable of the session, set for a scope; empty unsets it.
class ScopedVariable {
public:
    // Records whether the variable existed, and its old value, before changing it, so the
    // destructor can restore exactly that. value must not be null, because it is dereferenced.
    ScopedVariable(const char* name, const char* value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , previous_(qgetenv(name))
    {
        if (*value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // A variable that was not set before is unset again, rather than left holding an empty value.
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    // Keeps the caller's pointer rather than a copy, so the name must outlive this object; the
    // string literals used below do.
    const char* name_;
    bool had_;
    QByteArray previous_;
};

// Each case sets both session variables and reads the kind through platform::desktopSessionKind.
// That one value goes to both the settings host and the guide. The cases show that a non-empty
// WAYLAND_DISPLAY makes the session Wayland even when XDG_SESSION_TYPE is "tty", and that "x11" or
// both empty is not Wayland.
TEST_F(Host, AWaylandSessionSaysWhatTheKeyAndThePasteReachInTheGuideAndTheSettings)
{
    buildSettings();
    AppOnboardingModel guideModel(*model);
    struct Session {
        const char* type;
        const char* waylandDisplay;
        bool wayland;
    };
    for (const Session& s : {Session{"x11", "", false}, Session{"", "", false}, Session{"wayland", "", true},
                             Session{"", "wayland-0", true}, Session{"tty", "wayland-1", true}}) {
        // Labels failure messages, for example "tty/wayland-1", or "/" when both variables are
        // empty.
        const std::string name = std::string(s.type) + "/" + s.waylandDisplay;
        // Declared inside the loop body, so the variables are restored at the end of every pass,
        // including passes left through continue.
        const ScopedVariable type("XDG_SESSION_TYPE", s.type);
        const ScopedVariable display("WAYLAND_DISPLAY", s.waylandDisplay);
        const platform::DesktopSessionKind session = platform::desktopSessionKind();

        SettingsHost settingsHost = host();
        settingsHost.desktopSession = session;
        SettingsView& settings = screen(settingsHost);
        // Clicked only if closed, so the click can never close the group.
        if (!settings.section(SettingsGroup::voiceInput)->content())
            settings.section(SettingsGroup::voiceInput)->header()->click();
        auto* voice = settings.section(SettingsGroup::voiceInput)->content()->findChild<VoiceInputSettings*>();
        ASSERT_NE(voice, nullptr) << name;

        // A new guide is built for each pass with the same session kind. Three goForward calls are
        // expected to land on the try-it page, which the qobject_cast checks.
        OnboardingView guide(guideModel, desktopSettings, session, [] {});
        for (int i = 0; i < 3; ++i)
            guide.goForward();
        auto* tryIt = qobject_cast<OnboardingTryItPage*>(guide.page());
        ASSERT_NE(tryIt, nullptr) << name;

        // Outside Wayland, neither note exists at all: it is null rather than merely hidden.
        if (!s.wayland) {
            EXPECT_EQ(voice->waylandNote(), nullptr) << name;
            EXPECT_EQ(tryIt->waylandNote(), nullptr) << name;
            continue;
        }
        for (StyledLabel* note : {voice->waylandNote(), tryIt->waylandNote()}) {
            ASSERT_NE(note, nullptr) << name;
            EXPECT_FALSE(note->isHidden()) << name;
            // What works there, and the way to an X11 session.
            EXPECT_TRUE(note->text().contains(u"録音キーと自動の貼り付けが届くのは、X11 で動くアプリのウインドウだけです。"_s));
            EXPECT_TRUE(note->text().contains(u"「GNOME on Xorg」"_s)) << name;
        }
        // The settings note and the guide note must carry word for word the same text.
        EXPECT_EQ(voice->waylandNote()->text(), tryIt->waylandNote()->text());
    }
}

TEST_F(Host, NotesAboutTheSettingsFileShowUnderTheHeader)
{
    // The recovery is set on defaults before buildSettings, so the model starts out with a notice
    // that quotes the moved file's path.
    defaults.setRecovery(platform::SettingsRecovery{u"invalid JSON"_s, u"/tmp/<設定>/settings.broken-1.json"_s});
    buildSettings();
    SettingsView& settings = screen(host());
    EXPECT_FALSE(settings.noticeText()->isHidden());
    EXPECT_EQ(settings.noticeText()->text(), model->settingsNotice.get());
    EXPECT_TRUE(settings.noticeText()->text().contains(u"「/tmp/<設定>/settings.broken-1.json」"_s));

    // The save failure is armed on defaults; the autoPaste change that follows is what brings it
    // out. The notice and the status bar then both end with the session-only sentence, and the
    // status bar puts the reason in brackets.
    defaults.reportSaves(platform::SettingsSaveFailure{platform::SettingsSaveFailure::Kind::notWritten, u"disk full"_s});
    model->autoPaste.set(false);
    EXPECT_TRUE(settings.noticeText()->text().endsWith(u"変更はParloを終了するまで有効です。"_s));
    EXPECT_EQ(settings.statusBar()->statusText()->text(), u"設定を保存できませんでした（disk full）。変更はParloを終了するまで有効です。"_s);

    // Clearing the model's notice hides the label rather than leaving it empty on screen.
    model->settingsNotice.set({});
    EXPECT_TRUE(settings.noticeText()->isHidden());
}

TEST_F(Host, AskingForTheDetailsOpensTheAppGroupAtTheMachineSummary)
{
    buildSettings();
    SettingsView& settings = screen(host());
    // The app group must open synchronously, which is why it is asserted without waiting. The
    // details section, found by its anchor name, is expanded by the same flag. Only the scroll is
    // polled, because it comes later.
    navigation.showDetails.set(true);
    ASSERT_TRUE(settings.isGroupOpen(SettingsGroup::app));
    auto* details = settings.section(SettingsGroup::app)->content()->findChild<ParloSection*>(advancedSettingsAnchor);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isExpanded());
    ASSERT_TRUE(test::runUntil([&] { return settings.scrollArea()->verticalScrollBar()->value() > 0; }));
}

// ヘルプ →「使い方と設定…」 shows the help, wherever the page was left.
TEST_F(Host, TheHelpMenuOpensTheSettingsAtTheHelp)
{
    buildSettings();
    WindowNotifications notifications;
    SettingsHost settingsHost = host();
    settingsHost.notifications = &notifications;
    SettingsView& settings = screen(settingsHost);
    settings.show();
    // Showing the details first scrolls the page away from the top, so the help request has to
    // move the page from there. left records that position.
    navigation.showDetails.set(true);
    QScrollBar* bar = settings.scrollArea()->verticalScrollBar();
    ASSERT_TRUE(test::runUntil([&] { return bar->value() > 0; }));
    const int left = bar->value();

    notifications.postHelp();
    ASSERT_TRUE(settings.isGroupOpen(SettingsGroup::voiceInput));
    QWidget* content = settings.section(SettingsGroup::voiceInput)->content();
    ASSERT_NE(content, nullptr);
    auto* help = content->findChild<ParloSection*>(settingsHelpAnchor);
    ASSERT_NE(help, nullptr);
    // Waits, with the longer limit of 5000, until the help section is expanded and the bar has
    // left its earlier position.
    ASSERT_TRUE(test::runUntil([&] { return help->isExpanded() && bar->value() != left; }, 5000));
    QWidget* page = settings.scrollArea()->widget();
    // The target is the help section's top within the page, capped at the bar's maximum, because a
    // section near the end cannot reach the top. For example, a section at y=900 with a maximum of
    // 700 expects 700.
    EXPECT_EQ(bar->value(), qMin(help->mapTo(page, QPoint()).y(), bar->maximum()));
}

} // namespace
