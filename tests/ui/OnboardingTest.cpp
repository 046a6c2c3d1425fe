/*
 * Tests the first-run guide in two layers: the pure presentation functions, covering navigation,
 * pending download size, when to refresh capabilities, the permission badge and the try-it state,
 * and then `OnboardingView` with its pages driven against a fake model and `FakeDesktopSettings`.
 * The fake model counts status and trust reads, refreshes and permission requests, and records
 * each action by name. Its microphone and accessibility flags move only when `refreshCapabilities`
 * copies the scripted system state into them, so a case can change the system side and then see
 * exactly when the guide picks the change up. `GuideTest` builds one view with an X11 session, a
 * close callback that counts closes and an announcer that collects spoken text.
 */
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/onboarding/OnboardingModel.h"
#include "ui/onboarding/OnboardingPages.h"
#include "ui/onboarding/OnboardingPresentation.h"
#include "ui/onboarding/OnboardingView.h"

#include "core/Sleep.h"
#include "platform/fakes/FakeDesktopSettings.h"

#include <algorithm>
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using Status = MicrophonePermission::Status;

namespace {

// The application model as the guide sees it: its flags follow the scripted system
// state only when refreshed, as the real model's do.
class FakeOnboardingModel final : public OnboardingModel {
public:
    // Each status read is counted and returns the scripted status; a request is counted, sets the
    // status to authorized and completes with true.
    FakeOnboardingModel()
    {
        permission.status = [this] {
            ++statusReads;
            return microphoneStatus;
        };
        permission.request = [this]() -> QCoro::Task<bool> {
            ++requests;
            microphoneStatus = Status::authorized;
            co_return true;
        };
    }

    // What state() returns; cases either change it through update, which emits changed, or write
    // it directly when no signal is wanted.
    OnboardingModelState current;
    Status microphoneStatus = Status::notDetermined;
    bool trusted = false;
    QString modelFolder;
    MicrophonePermission permission;
    int statusReads = 0;
    int trustReads = 0;
    int refreshes = 0;
    int requests = 0;
    QStringList actions;

    // Applies the change first and only then emits changed, so anything reacting to the signal
    // reads the new state.
    void update(const std::function<void(OnboardingModelState&)>& change)
    {
        change(current);
        emit changed();
    }

    OnboardingModelState state() const override { return current; }
    // In the try-it case modelFolder is an empty temporary directory, so the path built here names
    // a folder that does not exist.
    QString whisperBuildDirectory(WhisperModelVariant build) const override
    {
        return modelFolder + u'/' + rawValue(build);
    }
    const MicrophonePermission& microphonePermission() const override { return permission; }
    // The const_cast lets a const override count reads; the count shows whether trust was asked at
    // all.
    bool isAccessibilityTrusted() const override
    {
        ++const_cast<FakeOnboardingModel*>(this)->trustReads;
        return trusted;
    }
    // The microphone flag becomes true only for an authorized status, and accessibility copies
    // trusted; the change reaches the view through update's changed signal.
    void refreshCapabilities() override
    {
        ++refreshes;
        update([this](OnboardingModelState& s) {
            s.microphone = microphoneStatus == Status::authorized;
            s.accessibility = trusted;
        });
    }
    // Each action is appended by name so cases can check both which actions were called and in
    // what order.
    void toggleRecording() override { actions.append(u"toggleRecording"_s); }
    void insertSampleText() override { actions.append(u"insertSampleText"_s); }
    void polishTypedText() override { actions.append(u"polishTypedText"_s); }
    void clearTranscript() override { actions.append(u"clearTranscript"_s); }
    void prepareRecognizer() override { actions.append(u"prepareRecognizer"_s); }
};

// Keeps a reference, so the list must outlive the announcer; in GuideTest, announced is declared
// before view and is therefore destroyed after it.
class RecordingAnnouncer final : public Announcer {
public:
    explicit RecordingAnnouncer(QStringList& said)
        : said_(said)
    {
    }
    void announce(const QString& text) override { said_.append(text); }

private:
    QStringList& said_;
};

TEST(OnboardingPresentation, NavigationForEachPage)
{
    struct Case {
        qsizetype index;
        GuideNavigation expected;
    };
    // Only the first step has the back flag off, and only the last step gets the done title and
    // the last flag set.
    const Case cases[] = {
        {0, {u"1 / 4"_s, u"全4手順中1番目"_s, 1, false, u"次へ"_s, false}},
        {1, {u"2 / 4"_s, u"全4手順中2番目"_s, 2, true, u"次へ"_s, false}},
        {3, {u"4 / 4"_s, u"全4手順中4番目"_s, 4, true, u"完了"_s, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presentGuideNavigation(c.index, 4), c.expected) << c.index;
    // An index past the four steps resolves to the last step, tryIt.
    EXPECT_EQ(currentGuideStep(9), OnboardingStep::tryIt);
    EXPECT_FALSE(pollsPermissions(OnboardingStep::welcome));
    EXPECT_TRUE(pollsPermissions(OnboardingStep::microphone));
    EXPECT_TRUE(pollsPermissions(OnboardingStep::accessibility));
    EXPECT_FALSE(pollsPermissions(OnboardingStep::tryIt));
}

TEST(OnboardingPresentation, PendingDownloadAndRefreshNeed)
{
    using M = SpeechRecognitionModel;
    using V = WhisperModelVariant;
    // The Apple recogniser never has a download pending; for Whisper, 0 as the third argument
    // gives none and 1 gives the build's size label.
    EXPECT_EQ(pendingDownloadLabel(M::apple, V::largeV3, 100), std::nullopt);
    EXPECT_EQ(pendingDownloadLabel(M::whisper, V::largeV3, 0), std::nullopt);
    EXPECT_EQ(pendingDownloadLabel(M::whisper, V::largeV3, 1), u"3.1GB"_s);
    EXPECT_EQ(pendingDownloadLabel(M::whisper, V::largeV3Compact947, 1), u"1.1GB"_s);

    struct Case {
        Status status;
        bool microphone, accessibility, trusted;
        bool needed;
        bool asksTrust; // the trust is checked only when the microphone flag agrees
    };
    // Row one: status and flag disagree, so a refresh is needed without asking trust; row two
    // agrees, so trust is asked and, being false like the flag, no refresh follows; row three's
    // trust mismatches the flag; row four agrees throughout.
    const Case cases[] = {
        {Status::authorized, false, false, false, true, false},
        {Status::notDetermined, false, false, false, false, true},
        {Status::notDetermined, false, false, true, true, true},
        {Status::authorized, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        OnboardingModelState state;
        state.microphone = c.microphone;
        state.accessibility = c.accessibility;
        int asked = 0;
        // The comma operator counts the call and then returns the case's trust value.
        EXPECT_EQ(needsCapabilityRefresh(c.status, state, [&] { return ++asked, c.trusted; }), c.needed);
        EXPECT_EQ(asked > 0, c.asksTrust);
    }
}

TEST(OnboardingPresentation, PermissionBadgeAndTryItStates)
{
    EXPECT_EQ(presentPermissionBadge(true),
              (PermissionBadgePresentation{Symbol::checkmarkCircle, PaletteColor::accent, u"許可済み"_s}));
    EXPECT_EQ(presentPermissionBadge(false),
              (PermissionBadgePresentation{Symbol::exclamationCircle, PaletteColor::warning, u"未許可"_s}));

    OnboardingModelState state;
    // The default state is idle with no transcript, so recording, the sample and prepare are all
    // offered, and the download note names the label passed in.
    TryItPresentation idle = presentTryIt(state, u"1.1GB"_s);
    EXPECT_EQ(idle.recordTitle, u"ここで録音を試す"_s);
    EXPECT_TRUE(idle.recordEnabled && idle.sampleEnabled && idle.showsPrepare);
    EXPECT_FALSE(idle.showsClear);
    EXPECT_EQ(idle.result, u"結果がここに表示されます。"_s);
    EXPECT_EQ(idle.downloadNote, u"「精度重視（Whisper）」の初回は、音声認識モデル（約1.1GB）の取得が終わると試せます。"_s);

    // Preparing turns off recording and the sample and hides prepare, though the title stays the
    // idle one.
    state.phase = VoicePhase::preparing;
    TryItPresentation preparing = presentTryIt(state, std::nullopt);
    EXPECT_EQ(preparing.recordTitle, u"ここで録音を試す"_s);
    EXPECT_FALSE(preparing.recordEnabled || preparing.sampleEnabled || preparing.showsPrepare);

    // Recording switches the button to the stop title and symbol; ready drops the download note
    // even though a label is given.
    state.phase = VoicePhase::recording;
    state.ready = true;
    TryItPresentation recording = presentTryIt(state, u"3.1GB"_s);
    EXPECT_EQ(recording.recordTitle, u"録音を終了"_s);
    EXPECT_EQ(recording.recordSymbol, Symbol::stop);
    EXPECT_TRUE(recording.recordEnabled);
    EXPECT_EQ(recording.downloadNote, std::nullopt); // ready: nothing left to wait for

    // With a transcript in sight the sample is off with no note, and clear is shown and enabled.
    state.phase = VoicePhase::idle;
    state.transcript = u"こんにちは。"_s;
    TryItPresentation result = presentTryIt(state, std::nullopt);
    EXPECT_FALSE(result.sampleEnabled);
    EXPECT_EQ(result.sampleNote, std::nullopt); // the guide's own text is in sight
    EXPECT_TRUE(result.showsClear && result.clearEnabled);
    EXPECT_FALSE(result.resultIsPlaceholder);
}

class GuideTest : public testing::Test {
protected:
    // model, desktop, closes and announced are declared before view, so they exist when view is
    // constructed with references to them; the callback counts each time the guide asks to close.
    GuideTest()
        : view(model, desktop, platform::DesktopSessionKind::x11, [this] { ++closes; })
    {
        view.setAnnouncer(std::make_unique<RecordingAnnouncer>(announced));
    }

    // Return on the view acts as the primary button in the cases below.
    void pressReturn() { QTest::keyClick(&view, Qt::Key_Return); }

    FakeOnboardingModel model;
    platform::FakeDesktopSettings desktop;
    int closes = 0;
    QStringList announced;
    OnboardingView view;
};

TEST_F(GuideTest, CounterAndReturnWalkThroughTheStepsAndTheLastCloses)
{
    // The window must be active, or the key clicks sent later would not reach it.
    view.show();
    view.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(view.counterLabel()->text(), u"1 / 4"_s);
    EXPECT_EQ(view.counterLabel()->accessibleName(), u"全4手順中1番目"_s);
    EXPECT_EQ(view.highlightedDots(), 1);
    EXPECT_TRUE(view.backButton()->isHidden());
    EXPECT_EQ(view.titleLabel()->text(), u"Parlo へようこそ"_s);
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(view.titleLabel());
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), u"Parlo へようこそ"_s);
    // The first page announces nothing; each later move announces the title with its position.
    EXPECT_TRUE(announced.isEmpty());
    auto* welcome = qobject_cast<OnboardingWelcomePage*>(view.page());
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->overviewTitles(),
              (QStringList{u"Parlo へようこそ"_s, u"マイクの許可"_s, u"文字入力の許可（アクセシビリティ）"_s, u"試してみる"_s}));

    pressReturn();
    EXPECT_EQ(view.index(), 1);
    EXPECT_EQ(view.counterLabel()->text(), u"2 / 4"_s);
    EXPECT_FALSE(view.backButton()->isHidden());
    EXPECT_EQ(announced, QStringList{u"マイクの許可（全4手順中2番目）"_s});

    view.backButton()->click();
    EXPECT_EQ(view.index(), 0);
    // From index 0, three Returns reach the last step; a further Return closes through the
    // callback instead of advancing, and Later closes again.
    pressReturn();
    pressReturn();
    pressReturn();
    EXPECT_EQ(view.currentStep(), OnboardingStep::tryIt);
    EXPECT_EQ(view.primaryButton()->text(), u"完了"_s);
    EXPECT_EQ(closes, 0);
    pressReturn();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(announced.last(), u"試してみる（全4手順中4番目）"_s);

    view.laterButton()->click();
    EXPECT_EQ(closes, 2);
}

TEST_F(GuideTest, PollsThePermissionsOnlyOnThePermissionPages)
{
    // The welcome page does not poll, so five seconds there give no status reads.
    core::ScopedVirtualTime virtualTime;
    view.show();
    test::run(core::sleepFor(core::seconds(5)));
    EXPECT_EQ(model.statusReads, 0);
    // Showing the window may activate the application, which refreshes once.
    const int shown = model.refreshes;

    view.goForward(); // microphone
    test::run(core::sleepFor(core::seconds(2.5)));
    // The microphone page polls at once and then each second; the status still matches the flag,
    // so no refresh follows.
    EXPECT_EQ(model.statusReads, 3); // at once, after 1 s and after 2 s
    EXPECT_EQ(model.refreshes, shown); // nothing changed

    // Granted in the desktop's settings: picked up by the next pass.
    model.microphoneStatus = Status::authorized;
    test::run(core::sleepFor(core::seconds(1)));
    EXPECT_EQ(model.refreshes, shown + 1);
    auto* page = qobject_cast<OnboardingPermissionPage*>(view.page());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::runUntil([&] { return !page->grantedNote()->isHidden(); }, 2000));
    EXPECT_EQ(page->badge()->stateLabel()->text(), u"許可済み"_s);

    // On the accessibility page trust is read too, and true trust against a false flag causes one
    // more refresh.
    view.goForward(); // accessibility: the trust is polled too
    model.trusted = true;
    test::run(core::sleepFor(core::seconds(0.5)));
    EXPECT_EQ(model.refreshes, shown + 2);

    view.goForward(); // try it: the polling stops with the page
    // Events are processed before the baseline is taken, so that leaving the permission pages has
    // stopped the polling before reads are counted.
    QCoreApplication::processEvents();
    const int reads = model.statusReads;
    test::run(core::sleepFor(core::seconds(5)));
    EXPECT_EQ(model.statusReads, reads);

    // Coming back to Parlo refreshes on any page.
    view.applicationBecameActive();
    EXPECT_EQ(model.refreshes, shown + 3);
}

TEST_F(GuideTest, MicrophoneRequestAsksOnlyAnUndecidedStatus)
{
    view.show();
    view.goForward();
    auto* page = qobject_cast<OnboardingPermissionPage*>(view.page());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->requestButton()->isHidden());
    // Nothing here can refuse the microphone: no settings to send the user to.
    EXPECT_EQ(page->settingsButton(), nullptr);

    // The status is undecided, so the click goes through request, which grants, and then a refresh
    // follows.
    page->requestButton()->click();
    ASSERT_TRUE(test::runUntil([&] { return model.refreshes > 0; }, 2000));
    EXPECT_EQ(model.requests, 1);
    ASSERT_TRUE(test::runUntil([&] { return !page->grantedNote()->isHidden(); }, 2000));

    // Authorised meanwhile: no prompt, only a refresh.
    model.update([](OnboardingModelState& s) { s.microphone = false; });
    ASSERT_TRUE(test::runUntil([&] { return !page->requestButton()->isHidden(); }, 2000));
    page->requestButton()->click();
    ASSERT_TRUE(test::runUntil([&] { return model.refreshes > 1; }, 2000));
    EXPECT_EQ(model.requests, 1);
    ASSERT_TRUE(test::runUntil([&] { return !page->grantedNote()->isHidden(); }, 2000));
    EXPECT_EQ(page->badge()->stateLabel()->text(), u"許可済み"_s);
}

TEST(OnboardingPermissionPage, ButtonsExistOnlyWhereTheDesktopHasThem)
{
    FakeOnboardingModel model;
    platform::FakeDesktopSettings desktop;
    // With nothing openable and no trust prompt, the page builds neither button and the badge
    // reads not allowed.
    desktop.openable = {};
    OnboardingPermissionPage bare(OnboardingStep::accessibility, model, desktop);
    EXPECT_EQ(bare.requestButton(), nullptr);
    EXPECT_EQ(bare.settingsButton(), nullptr);
    EXPECT_EQ(bare.badge()->stateLabel()->text(), u"未許可"_s);
    // The Fn key never reaches an application on this desktop: the page does not offer it.
    for (const QLabel* label : bare.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(u"Fn"_s)) << label->text().toStdString();

    // With the accessibility pane openable and a trust prompt available, both buttons exist; the
    // request prompts the desktop once without refreshing the model.
    desktop.openable = {platform::SettingsPane::accessibility};
    desktop.hasTrustPrompt = true;
    OnboardingPermissionPage full(OnboardingStep::accessibility, model, desktop);
    ASSERT_NE(full.requestButton(), nullptr);
    full.requestButton()->click();
    EXPECT_EQ(desktop.prompts, 1);
    EXPECT_EQ(model.refreshes, 0); // the page changes only once the trust is refreshed
    EXPECT_TRUE(full.settingsFailureNote()->isHidden());
    full.settingsButton()->click();
    EXPECT_EQ(desktop.opened, QList{platform::SettingsPane::accessibility});
    EXPECT_TRUE(full.settingsFailureNote()->isHidden());

    // Where no page opens, the page still says how to turn the bus on by hand; a settings
    // program that does not start is said.
    EXPECT_TRUE(std::ranges::any_of(bare.findChildren<QLabel*>(), [](const QLabel* label) {
        return label->text().contains(u"gsettings set org.gnome.desktop.interface toolkit-accessibility true"_s);
    }));
    // When the settings program fails to start, the failure note appears with a fixed message.
    desktop.startFails = true;
    full.settingsButton()->click();
    EXPECT_FALSE(full.settingsFailureNote()->isHidden());
    EXPECT_EQ(full.settingsFailureNote()->text(), u"システム設定を開けませんでした。"_s);
}

TEST_F(GuideTest, TryItRunsTheSampleAndNamesThePendingDownload)
{
    // The empty folder makes the whole largeV3Compact947 build pending, which is 1.1GB as in the
    // presentation case.
    QTemporaryDir models; // empty: the whole build is still to download
    model.modelFolder = models.path();
    model.current.recognitionModel = SpeechRecognitionModel::whisper;
    model.current.whisperBuild = WhisperModelVariant::largeV3Compact947;
    model.current.style = PolishStyle::verbatim;
    model.current.shortcutLabel = u"Ctrl+Alt+K"_s;
    view.show();
    // Three steps forward from welcome reach the try-it page.
    for (int i = 0; i < 3; ++i)
        view.goForward();
    auto* page = qobject_cast<OnboardingTryItPage*>(view.page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(view.pendingDownload(), u"1.1GB"_s);
    EXPECT_TRUE(page->downloadNote()->text().contains(u"約1.1GB"_s));
    EXPECT_TRUE(page->keySummary()->accessibleName().contains(u"Ctrl+Alt+K"_s));
    EXPECT_EQ(page->result()->text(), u"結果がここに表示されます。"_s);
    EXPECT_TRUE(page->sampleNote()->isHidden());

    // Text left in Parlo's own box, which this page does not show: the sample is off, and
    // the page says why.
    model.update([](OnboardingModelState& s) { s.holdsOtherText = true; });
    ASSERT_TRUE(test::runUntil([&] { return !page->sampleNote()->isHidden(); }, 2000));
    EXPECT_FALSE(page->sampleButton()->isEnabled());
    EXPECT_TRUE(page->sampleNote()->text().contains(u"「消去」"_s));
    model.update([](OnboardingModelState& s) { s.holdsOtherText = false; });
    ASSERT_TRUE(test::runUntil([&] { return page->sampleNote()->isHidden(); }, 2000));
    EXPECT_TRUE(page->sampleButton()->isEnabled());

    // With the verbatim style the sample is only inserted; with clean it is inserted and then
    // polished, and mid skips the earlier entries.
    page->sampleButton()->click(); // verbatim: inserted, not polished
    EXPECT_EQ(model.actions, QStringList{u"insertSampleText"_s});
    model.update([](OnboardingModelState& s) { s.style = PolishStyle::clean; });
    page->sampleButton()->click();
    EXPECT_EQ(model.actions.mid(1), (QStringList{u"insertSampleText"_s, u"polishTypedText"_s}));

    page->prepareButton()->click();
    page->recordButton()->click();
    EXPECT_EQ(model.actions.mid(3), (QStringList{u"prepareRecognizer"_s, u"toggleRecording"_s}));

    // Preparing with a transcript hides prepare, disables record and clear, shows clear, and puts
    // the transcript in the result.
    model.update([](OnboardingModelState& s) {
        s.phase = VoicePhase::preparing;
        s.transcript = u"例文です。"_s;
    });
    ASSERT_TRUE(test::runUntil([&] { return page->prepareButton()->isHidden(); }, 2000));
    EXPECT_FALSE(page->recordButton()->isEnabled());
    EXPECT_EQ(page->result()->text(), u"例文です。"_s);
    EXPECT_FALSE(page->clearButton()->isHidden());
    EXPECT_FALSE(page->clearButton()->isEnabled());

    // With the fast recogniser nothing is pending, on any page.
    model.current.recognitionModel = SpeechRecognitionModel::apple;
    view.goBack();
    EXPECT_EQ(view.pendingDownload(), std::nullopt);
}

} // namespace
