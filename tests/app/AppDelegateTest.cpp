#include "app/AppDelegate.h"
#include "app/QuitRules.h"
#include "platform/fakes/FakeColorSchemeProbe.h"
#include "platform/fakes/FakeGlobalShortcuts.h"
#include "platform/fakes/FakeKeyMonitor.h"
#include "recognition/DictationError.h"
#include "session/SessionFixture.h"
#include "shortcuts/KeyCodes.h"
#include "support/QtPrinters.h"
#include "ui/hud/HUDPresentation.h"
#include "ui/hud/RecordingHUD.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;

namespace {

using Key = platform::FakeGlobalShortcuts::Key;

constexpr quint32 escape = 0xff1b;

Key keyOf(ShortcutKey key)
{
    return {*x11KeySym(key.keyCode), x11ModifierMask(key.modifiers)};
}

// The shell over the model of the session tests and fake desktop layers.
struct Shell : test::SessionFixture, ::testing::Test {
    platform::FakeGlobalShortcuts shortcuts;
    platform::FakeKeyMonitor keys;
    platform::FakeColorSchemeProbe colorScheme;
    QList<int> exits;
    std::unique_ptr<AppDelegate> delegate;

    ~Shell() override
    {
        delegate.reset();
        QApplication::setPalette(QPalette()); // back to the style's: the appearance set the application's
    }

    Shell()
    {
        defaults.set("recognitionModel", "apple");
        apple->prepared = true;
        focusedField = field();
    }

    AppDelegate& launched()
    {
        AppModel& model = this->model ? *this->model : build();
        delegate = std::make_unique<AppDelegate>(AppDelegate::Dependencies{
            model, shortcuts, keys, colorScheme, nullptr, nullptr, [this](int status) { exits << status; }});
        EXPECT_TRUE(delegate->launch());
        settle(); // the recogniser's warm-up
        return *delegate;
    }

    QList<quint32> registeredSignatures() const
    {
        QList<quint32> signatures;
        for (const auto& registration : shortcuts.registered())
            signatures << registration.id.signature;
        return signatures;
    }
};

TEST(LaunchSequence, RunsFilledSlotsInOrderUntilOneStops)
{
    LaunchSequence sequence;
    QList<LaunchStep> ran;
    const auto step = [&](LaunchStep which, LaunchFlow flow) {
        sequence.set(which, [&ran, which, flow] {
            ran << which;
            return flow;
        });
    };
    step(LaunchStep::firstWindow, LaunchFlow::next);
    step(LaunchStep::hudPanel, LaunchFlow::next);
    step(LaunchStep::handoff, LaunchFlow::next);
    EXPECT_EQ(sequence.run(), std::nullopt);
    EXPECT_EQ(ran, (QList<LaunchStep>{LaunchStep::handoff, LaunchStep::hudPanel, LaunchStep::firstWindow}));

    ran.clear();
    step(LaunchStep::singleInstance, LaunchFlow::stop);
    EXPECT_EQ(sequence.run(), LaunchStep::singleInstance);
    EXPECT_EQ(ran, (QList<LaunchStep>{LaunchStep::handoff, LaunchStep::singleInstance}));
}

TEST_F(Shell, LaunchRegistersTheKeysAndShowsTheIdleSession)
{
    apple->prepared = false;
    AppModel& model = build();
    QList<LaunchStep> plugged;
    // A later piece plugs into its slot; it runs in its place in the order.
    AppDelegate& shell = [&]() -> AppDelegate& {
        delegate = std::make_unique<AppDelegate>(AppDelegate::Dependencies{
            model, shortcuts, keys, colorScheme, nullptr, nullptr, [this](int status) { exits << status; }});
        delegate->setLaunchStep(LaunchStep::mainWindow, [&] {
            EXPECT_EQ(delegate->hud(), nullptr); // the HUD comes after the main window
            plugged << LaunchStep::mainWindow;
            return LaunchFlow::next;
        });
        EXPECT_TRUE(delegate->launch());
        return *delegate;
    }();
    EXPECT_EQ(plugged, QList<LaunchStep>{LaunchStep::mainWindow});

    // The recording and translation keys; the reply key stays off.
    EXPECT_EQ(registeredSignatures(), (QList<quint32>{TranslateHotKey::signature, HotKey::signature}));
    EXPECT_TRUE(model.hotkeyReady.get());
    ASSERT_NE(shell.statusItem(), nullptr);
    EXPECT_EQ(shell.statusItem()->recordAction()->text(), u"録音を開始  Ctrl+Alt+Space"_s);
    EXPECT_EQ(shell.statusItem()->toolTip(), u"Parlo — Ctrl+Alt+Space"_s);
    // Parts that do not exist yet leave no trace in the menu.
    EXPECT_FALSE(shell.statusItem()->openAction()->isVisible());
    // Without a tray, closing the last window quits (through the quit rule).
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), !shell.statusItem()->isShown());
    EXPECT_FALSE(shell.escapeMonitor()->isInstalled());
    EXPECT_FALSE(shell.hudPresentation().isShown.get());
    // The shell follows the model's signals.
    int translationShows = 0;
    shell.showTranslation = [&] { ++translationShows; };
    model.showTranslationView();
    EXPECT_EQ(translationShows, 1);
    emit model.windowReferenceChanged(QRectF(10, 20, 800, 600));
    EXPECT_NE(shell.screenGlow().windowPanel(), nullptr);
    model.appearance.set(AppAppearance::dark);
    EXPECT_EQ(shell.appearance().scheme(), platform::ColorScheme::dark);
    // The recogniser is warmed up.
    EXPECT_TRUE(test::runUntil([&] { return model.ready.get(); }));
    EXPECT_TRUE(exits.isEmpty());

    // Changing the settings re-registers.
    model.shortcut.set(HotKeyShortcut::commandShiftSpace);
    EXPECT_EQ(shortcuts.registered().last().key, keyOf(*presetKey(HotKeyShortcut::commandShiftSpace)));
    EXPECT_EQ(shell.statusItem()->toolTip(), u"Parlo — Super+Shift+Space"_s);
    model.replyShortcut.set(ReplyShortcut::commandShiftR);
    EXPECT_FALSE(registeredSignatures().contains(ReplyHotKey::signature));
}

TEST_F(Shell, LaunchWarmsTheTextRecognitionWhenTheWindowIsRead)
{
    int warmUps = 0;
    desktop.warmUpTextRecognition = [&] { ++warmUps; };
    defaults.set("contextMode", "window");
    launched();
    EXPECT_EQ(warmUps, 1);
}

TEST_F(Shell, DictationThroughTheShortcutShowsTheSessionOutsideTheWindows)
{
    AppDelegate& shell = launched();
    shell.hud()->view()->setAnimationsEnabled(false);
    const Key key = keyOf(*presetKey(HotKeyShortcut::controlOptionSpace));
    apple->finishResult = u"明日の会議は十時からです。"_s;

    ASSERT_TRUE(shortcuts.press(key));
    shortcuts.release(key); // toggle mode: the release does nothing
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(shell.statusItem()->state().symbol, ui::Symbol::microphone);
    EXPECT_TRUE(shell.statusItem()->state().tintedRed);
    EXPECT_EQ(shell.statusItem()->recordAction()->text(), u"録音を終了  Ctrl+Alt+Space"_s);
    EXPECT_TRUE(shell.hudPresentation().isShown.get());
    EXPECT_TRUE(shell.hud()->window()->isVisible());
    EXPECT_FALSE(shell.escapeMonitor()->isInstalled()); // Escape does not end a recording

    apple->holding = true;
    ASSERT_TRUE(shortcuts.press(key));
    shortcuts.release(key);
    ASSERT_TRUE(reaches(VoicePhase::finishing));
    EXPECT_TRUE(shell.escapeMonitor()->isInstalled());
    EXPECT_FALSE(shell.statusItem()->recordAction()->isEnabled());
    apple->release();

    // The result lingers on the HUD for 1.5 s, then the panel leaves 0.45 s later.
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(pastedTexts, QStringList{u"明日の会議は十時からです。"_s});
    EXPECT_FALSE(shell.escapeMonitor()->isInstalled());
    EXPECT_TRUE(shell.hudPresentation().isLingering.get());
    EXPECT_TRUE(shell.hudPresentation().isShown.get());
    after(core::seconds(1.4));
    EXPECT_TRUE(shell.hudPresentation().isShown.get());
    after(core::seconds(0.2));
    EXPECT_FALSE(shell.hudPresentation().isShown.get());
    EXPECT_TRUE(shell.hud()->window()->isVisible());
    after(core::seconds(0.5));
    EXPECT_FALSE(shell.hud()->window()->isVisible());
    EXPECT_EQ(shell.statusItem()->state().symbol, ui::Symbol::waveform);
}

TEST_F(Shell, EscapeCancelsOnlyAnAbortablePhase)
{
    AppDelegate& shell = launched();
    AppModel& model = *this->model;
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    keys.type({escape, true, 0}); // not installed while recording
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);

    apple->holding = true;
    model.toggleRecording(false);
    ASSERT_EQ(model.phase.get(), VoicePhase::finishing);
    ASSERT_TRUE(keys.isRunning());
    keys.type({escape, true, 0x1}); // with Shift: not a cancel
    EXPECT_FALSE(model.isCancelling.get());
    keys.type({escape, true, 0});
    EXPECT_TRUE(model.isCancelling.get());
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.status.get(), u"処理を中止し、原文を残しました。"_s);
    EXPECT_FALSE(shell.escapeMonitor()->isInstalled());
    after(core::seconds(1)); // after a cancel the HUD does not linger
    EXPECT_FALSE(shell.hud()->window()->isVisible());
}

TEST_F(Shell, FailedRegistrationsExplainThemselves)
{
    AppModel& model = build();
    // The recogniser's warm-up ends with its ready line, which does not claim the key.
    shortcuts.taken << keyOf(*presetKey(HotKeyShortcut::controlOptionSpace));
    launched();
    EXPECT_FALSE(model.hotkeyReady.get());
    EXPECT_EQ(model.status.get(), u"Ctrl+Alt+Space を登録できません。設定で別のキーを選んでください。"_s);

    model.shortcut.set(HotKeyShortcut::custom);
    EXPECT_EQ(model.status.get(), u"録音キーが未設定です。設定の「ショートカット」でキーを押して決めてください。"_s);

    model.translateShortcut.set(TranslateShortcut::custom);
    EXPECT_EQ(model.status.get(), u"翻訳キーが未設定です。設定の「翻訳」でキーを押して決めてください。"_s);
    model.showShellNotice(u"前の文"_s);
    model.translateShortcut.set(TranslateShortcut::off); // off is no failure
    EXPECT_EQ(model.status.get(), u"前の文"_s);

    // A desktop without global keys says so.
    shortcuts.unavailable = u"このデスクトップでは使えません。"_s;
    model.shortcut.set(HotKeyShortcut::commandShiftSpace);
    EXPECT_FALSE(model.hotkeyReady.get());
    EXPECT_EQ(model.status.get(), u"このデスクトップでは使えません。"_s);
}

// The HUD is there only when it has something to say: not while the recogniser warms up
// at launch, and, when a press cannot start a recording, with the reason for as long as
// a busy notice.
TEST_F(Shell, TheHUDStaysAwayAtLaunchAndSaysWhyARecordingCouldNotStart)
{
    apple->prepared = false;
    apple->holding = true;
    AppDelegate& shell = launched();
    AppModel& model = *this->model;
    shell.hud()->view()->setAnimationsEnabled(false);
    ASSERT_EQ(model.phase.get(), VoicePhase::preparing); // the warm-up
    EXPECT_FALSE(shell.hud()->window()->isVisible());
    EXPECT_FALSE(shell.hudPresentation().isShown.get());
    apple->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    after(core::seconds(1));
    EXPECT_FALSE(shell.hud()->window()->isVisible());

    const QString reason = u"マイクを開けませんでした。"_s;
    apple->startResults.push_back(failure(DictationError{reason}));
    const Key key = keyOf(*presetKey(HotKeyShortcut::controlOptionSpace));
    ASSERT_TRUE(shortcuts.press(key));
    shortcuts.release(key);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(shell.hud()->window()->isVisible());
    EXPECT_TRUE(shell.hudPresentation().isShown.get());
    EXPECT_EQ(shell.hud()->view()->state().statusText(), reason);
    after(core::seconds(1.4));
    EXPECT_TRUE(shell.hud()->window()->isVisible());
    after(core::seconds(0.2));
    EXPECT_FALSE(shell.hudPresentation().isShown.get());
    after(core::seconds(0.5));
    EXPECT_FALSE(shell.hud()->window()->isVisible());
}

// A notice about the recording or translation key goes once that key works again; a
// Fn key this desktop cannot watch gives way to the default key, with a note.
TEST_F(Shell, KeyNoticesGoWhenTheKeyWorksAndAnUnusableFnKeyFallsBack)
{
    defaults.set("shortcut", "function");
    shortcuts.modifierMonitorUnavailable = u"Fn キーはこのデスクトップでは届きません。"_s;
    AppModel& model = build();
    launched();
    EXPECT_EQ(model.shortcut.get(), HotKeyShortcut::controlOptionSpace);
    EXPECT_EQ(defaults.object("shortcut"), platform::SettingValue("controlOptionSpace"));
    EXPECT_TRUE(model.hotkeyReady.get());
    const QString fallback = u"録音キーの Fn / 地球儀 はこのデスクトップでは使えないため、"_s + model.shortcutLabel()
        + u" に切り替えました。"_s;
    // Shown after the recogniser's warm-up, in place of its ready line.
    EXPECT_EQ(model.status.get(), fallback);

    model.shortcut.set(HotKeyShortcut::commandShiftSpace);
    EXPECT_EQ(model.status.get(), model.readyMessage());

    model.shortcut.set(HotKeyShortcut::custom);
    EXPECT_EQ(model.status.get(), u"録音キーが未設定です。設定の「ショートカット」でキーを押して決めてください。"_s);
    model.shortcutCombo.set(KeyCombo{40, KeyModifier::control | KeyModifier::option, u"K"_s});
    EXPECT_TRUE(model.hotkeyReady.get());
    EXPECT_EQ(model.status.get(), model.readyMessage());

    model.translateShortcut.set(TranslateShortcut::custom);
    EXPECT_EQ(model.status.get(), u"翻訳キーが未設定です。設定の「翻訳」でキーを押して決めてください。"_s);
    model.translateShortcut.set(TranslateShortcut::controlOptionT);
    EXPECT_EQ(model.status.get(), model.readyMessage());

    // Another outcome since stays: only the key's own notice goes.
    model.shortcut.set(HotKeyShortcut::custom);
    model.shortcutCombo.set(std::nullopt);
    model.showShellNotice(u"文章ができました。"_s);
    model.shortcutCombo.set(KeyCombo{40, KeyModifier::control, u"K"_s});
    EXPECT_EQ(model.status.get(), u"文章ができました。"_s);
}

TEST_F(Shell, FunctionKeyCancelDropsARefusalOrCancelsAHeldSession)
{
    AppDelegate& shell = launched();
    AppModel& model = *this->model;
    // A press of the held Fn key while a text is finished is refused at its release.
    model.shortcut.set(HotKeyShortcut::function);
    model.recordingMode.set(RecordingMode::hold);
    ASSERT_TRUE(enter(VoicePhase::finishing));
    const QString processingNotice = u"前の文章を処理中です。終わってからもう一度押してください"_s;
    model.handleHotkeyPress();
    EXPECT_EQ(beeps, 0);
    model.handleHotkeyRelease();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(model.busyNotice.get(), processingNotice);
    after(core::seconds(2)); // the notice goes
    ASSERT_EQ(model.busyNotice.get(), QString());
    // The shell's cancel of the Fn key drops the refusal before its release, and
    // cancels nothing.
    model.handleHotkeyPress();
    shell.handleHotkeyCancel();
    model.handleHotkeyRelease();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(model.busyNotice.get(), QString());
    EXPECT_EQ(model.phase.get(), VoicePhase::finishing);
    EXPECT_FALSE(model.isCancelling.get());
    ASSERT_TRUE(enter(VoicePhase::idle));
    model.shortcut.set(HotKeyShortcut::controlOptionSpace);

    model.handleHotkeyPress();
    ASSERT_TRUE(reaches(VoicePhase::recording));
    ASSERT_TRUE(model.acceptsHotkeyCancel());
    shell.handleHotkeyCancel();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.status.get(), u"録音を破棄しました。"_s);
    EXPECT_TRUE(pastedTexts.isEmpty());
}

TEST_F(Shell, QuitFollowsTheOneRuleFromEveryPath)
{
    AppDelegate& shell = launched();
    AppModel& model = *this->model;

    // Busy: refused, the recording goes on.
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    shell.statusItem()->quitAction()->trigger();
    settle();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(model.status.get(), quitBusyText());
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::idle));

    // Right after a paste: the quit waits for the user's clipboard to come back.
    bool restorePending = true;
    core::OneShot<void> restored;
    model.desktop.clipboardRestorePending = [&] { return restorePending; };
    model.desktop.awaitClipboardRestore = [&]() -> QCoro::Task<void> { co_await restored; };
    // The application object's own quit request (a menu, a signal) comes here too.
    QEvent quit(QEvent::Quit);
    EXPECT_TRUE(QCoreApplication::sendEvent(qApp, &quit));
    settle();
    EXPECT_TRUE(exits.isEmpty());
    shell.requestQuit(); // joins the waiting request
    restorePending = false;
    restored.resume();
    settle();
    EXPECT_EQ(exits, QList<int>{0});

    // The quit for starting a moved copy goes ahead whatever the phase.
    exits.clear();
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    shell.quitForRelaunch();
    settle();
    EXPECT_EQ(exits, QList<int>{0});
}

// A termination signal is not the user's quit: whatever runs is cancelled and the run
// ends once the cancel has unwound, or after the grace time when it does not.
TEST_F(Shell, TerminationCancelsWhatRunsAndEndsTheRun)
{
    const struct {
        VoicePhase phase;
        const char* outcome;
    } rows[] = {
        {VoicePhase::preparing, "録音を取り消しました。"},
        {VoicePhase::recording, "録音を破棄しました。"},
        {VoicePhase::finishing, "処理を中止し、原文を残しました。"},
        {VoicePhase::polishing, "処理を中止し、原文を残しました。"},
        {VoicePhase::translating, "翻訳を中止しました。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(voicePhaseName(row.phase));
        exits.clear();
        delegate.reset();
        build();
        AppDelegate& shell = launched();
        AppModel& model = *this->model;
        ASSERT_TRUE(enter(row.phase));
        shell.terminate();
        shell.terminate(); // a second signal joins the first
        after(core::seconds(1.0));
        EXPECT_EQ(exits, QList<int>{0});
        EXPECT_EQ(model.phase.get(), VoicePhase::idle);
        EXPECT_FALSE(model.isCancelling.get());
        EXPECT_EQ(model.status.get(), QString::fromUtf8(row.outcome));
    }
}

TEST_F(Shell, TerminationEndsTheRunAfterItsGraceWhenNothingUnwinds)
{
    AppDelegate& shell = launched();
    AppModel& model = *this->model;

    // A paste cannot be cancelled; the user's clipboard is given back before the end.
    ASSERT_TRUE(enter(VoicePhase::inserting));
    shell.terminate();
    after(core::seconds(1.0));
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(model.phase.get(), VoicePhase::inserting);
    releasePaste();
    after(core::seconds(1.0));
    EXPECT_EQ(exits, QList<int>{0});

    // A recogniser whose cancel never returns holds the end back only for the grace.
    exits.clear();
    delegate.reset();
    build();
    AppDelegate& again = launched();
    ASSERT_TRUE(enter(VoicePhase::recording));
    apple->cancelHolds = true;
    again.terminate();
    after(AppDelegate::terminationGrace - core::seconds(0.5));
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(this->model->isCancelling.get());
    after(core::seconds(1.0));
    EXPECT_EQ(exits, QList<int>{0});
    apple->releaseCancel();
    settle();
}

TEST_F(Shell, AQuitWaitingForTheClipboardIsRefusedWhenADictationStarted)
{
    AppDelegate& shell = launched();
    AppModel& model = *this->model;
    core::OneShot<void> restored;
    model.desktop.clipboardRestorePending = [] { return true; };
    model.desktop.awaitClipboardRestore = [&]() -> QCoro::Task<void> { co_await restored; };
    shell.requestQuit();
    settle();
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    const QString recordingLine = model.status.get();
    restored.resume();
    settle();
    EXPECT_TRUE(exits.isEmpty());
    // The refusal belongs to the run the quit began in: the take keeps its recording line.
    EXPECT_EQ(model.status.get(), recordingLine);
    EXPECT_NE(recordingLine, quitBusyText());
}

} // namespace
