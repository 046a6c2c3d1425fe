/*
 * Tests `MainView` as a widget in two ways. `MainViewTest` drives it directly with `setState` and
 * finds its controls by object name. `BoundMainView` connects it through `MainViewBinding` to a
 * model that `SessionFixture` builds on fakes, and drives input-method edits, a dictation round
 * trip and the accessibility how-to row. After a model change, the bound tests call
 * `binding->refresh()` before checking the screen.
 */
#include "ui/mainwindow/MainView.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloFoldout.h"
#include "platform/fakes/FakeDesktopSettings.h"
#include "ui/mainwindow/MainViewBinding.h"
#include "ui/panels/DictionaryEntryPopover.h"
#include "ui/shared/TranscriptEditor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::ui;

namespace {

// A fully ready state in the given phase, with the labels and status texts filled so the view has
// something to show.
MainViewState readyState(VoicePhase phase = VoicePhase::idle)
{
    MainViewState state;
    state.ready = state.microphone = state.accessibility = state.hotkeyReady = true;
    state.phase = phase;
    state.shortcutLabel = QStringLiteral("Ctrl+Alt+Space");
    state.recordingModeHint = QStringLiteral("押して話し、もう一度押して終了");
    state.status = QStringLiteral("話した言葉を、使える文章へ。");
    return state;
}

// The view is sized and shown so that layouts run and `isVisibleTo` gives real answers.
struct MainViewTest : ::testing::Test {
    MainViewTest()
    {
        view.resize(720, 800);
        view.show();
    }

    // Looks a child up by object name and records a test failure that names it when the child is
    // absent.
    template<typename T = QWidget>
    T* find(const char* name) const
    {
        T* widget = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Visibility is judged relative to the view, so a hidden ancestor inside the view makes the
    // widget count as hidden.
    bool shown(const char* name) const { return find(name)->isVisibleTo(&view); }
    QString title(const char* name) const { return find<QAbstractButton>(name)->text(); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }

    MainView view;
};

// Each phase is checked against the titles and enabled states the presentation rules give. The
// clock is shown only while recording, and the text controls are enabled only in idle.
TEST_F(MainViewTest, ControlsFollowThePhase)
{
    struct Case {
        VoicePhase phase;
        const char* record;
        bool recordEnabled;
        const char* second;
        bool secondEnabled;
        bool clock;
        bool editable;
    };
    const Case cases[] = {
        {VoicePhase::idle, "ここで録音を試す", true, "整える", true, false, true},
        {VoicePhase::preparing, "ここで録音を試す", false, "中止", true, false, false},
        {VoicePhase::recording, "録音を終了", true, "破棄", true, true, false},
        {VoicePhase::finishing, "ここで録音を試す", false, "中止", true, false, false},
        {VoicePhase::inserting, "ここで録音を試す", false, "中止", false, false, false},
    };
    for (const Case& c : cases) {
        MainViewState state = readyState(c.phase);
        state.transcript = QStringLiteral("本文");
        state.hasVisibleTranscript = state.hasVisibleOriginal = true;
        state.elapsed = 75;
        view.setState(state);
        EXPECT_EQ(title("recordButton"), QString::fromUtf8(c.record)) << int(c.phase);
        EXPECT_EQ(enabled("recordButton"), c.recordEnabled) << int(c.phase);
        EXPECT_EQ(title("secondButton"), QString::fromUtf8(c.second)) << int(c.phase);
        EXPECT_EQ(enabled("secondButton"), c.secondEnabled) << int(c.phase);
        EXPECT_EQ(shown("clock"), c.clock) << int(c.phase);
        EXPECT_EQ(enabled("transcriptEditor"), c.editable) << int(c.phase);
        EXPECT_EQ(enabled("stylePicker"), c.editable) << int(c.phase);
        EXPECT_EQ(enabled("copyButton"), c.editable) << int(c.phase);
        EXPECT_TRUE(enabled("settingsButton"));
        EXPECT_FALSE(shown("readinessChecklist"));
    }
    // An elapsed time of 75 seconds is shown as 1:15.
    EXPECT_EQ(find<QLabel>("clock")->text(), QStringLiteral("1:15"));
    EXPECT_EQ(find<QLabel>("shortcutLabel")->text(), QStringLiteral("Ctrl+Alt+Space"));
    // Plain text format keeps a shortcut label from being read as markup.
    EXPECT_EQ(find<QLabel>("shortcutLabel")->textFormat(), Qt::PlainText);
}

// With accessibility and the recogniser both missing, the checklist shows the accessibility and
// prepare buttons but not the shortcut check. Each button emits its own request once.
TEST_F(MainViewTest, ReadinessChecklistAndItsRequests)
{
    MainViewState state = readyState();
    state.accessibility = false;
    state.ready = false;
    view.setState(state);
    EXPECT_TRUE(shown("readinessChecklist"));
    EXPECT_TRUE(shown("allowAccessibilityButton"));
    EXPECT_FALSE(shown("checkKeyButton"));
    EXPECT_TRUE(shown("prepareButton"));
    // Nothing here can refuse the microphone: no button sends the user to settings for it.
    EXPECT_EQ(view.findChild<QWidget*>(u"allowMicrophoneButton"_s), nullptr);

    QSignalSpy refresh(&view, &MainView::refreshCapabilitiesRequested);
    QSignalSpy prepare(&view, &MainView::prepareRequested);
    QSignalSpy accessibility(&view, &MainView::accessibilityRequested);
    find<QPushButton>("refreshButton")->click();
    find<QPushButton>("prepareButton")->click();
    find<QPushButton>("allowAccessibilityButton")->click();
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_EQ(prepare.count(), 1);
    EXPECT_EQ(accessibility.count(), 1);

    // Coming back to the application refreshes the flags without a click.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(refresh.count(), 2);

    state.accessibility = true;
    state.ready = true;
    view.setState(state);
    EXPECT_FALSE(shown("readinessChecklist"));
}

// Toggling to the original swaps the editor for the original text and retitles the pane. Copy then
// sends `true`, meaning the original is copied.
TEST_F(MainViewTest, OriginalTextAndTheWayBackToTheEditor)
{
    MainViewState state = readyState();
    state.transcript = QStringLiteral("本日の会議は十時からです。");
    state.rawTranscript = QStringLiteral("ほんじつのかいぎは十時から");
    state.hasVisibleTranscript = state.hasVisibleOriginal = true;
    view.setState(state);
    EXPECT_TRUE(shown("transcriptEditor"));
    EXPECT_FALSE(shown("originalText"));

    find<QPushButton>("originalToggle")->click();
    EXPECT_TRUE(view.showsOriginal());
    EXPECT_TRUE(shown("originalText"));
    EXPECT_FALSE(shown("transcriptEditor"));
    EXPECT_EQ(find<QLabel>("paneTitle")->text(), QStringLiteral("原文"));
    EXPECT_EQ(title("originalToggle"), QStringLiteral("整文結果"));
    QSignalSpy copies(&view, &MainView::copyRequested);
    find<QPushButton>("copyButton")->click();
    ASSERT_EQ(copies.count(), 1);
    EXPECT_TRUE(copies.at(0).at(0).toBool());

    // Finishing keeps the original on screen; a new recording returns to the editor.
    state.phase = VoicePhase::finishing;
    view.setState(state);
    EXPECT_TRUE(view.showsOriginal());
    EXPECT_TRUE(enabled("originalToggle")); // the toggle stays usable during a session
    state.phase = VoicePhase::recording;
    view.setState(state);
    EXPECT_FALSE(view.showsOriginal());

    // "整える" goes back to the editor before it asks for the polish.
    state.phase = VoicePhase::idle;
    view.setState(state);
    view.setShowOriginal(true);
    QSignalSpy polish(&view, &MainView::polishRequested);
    bool editorShownAtRequest = false;
    // Records at the moment the signal is emitted whether the editor has already replaced the
    // original.
    QObject::connect(&view, &MainView::polishRequested, &view, [&] { editorShownAtRequest = !view.showsOriginal(); });
    find<QPushButton>("secondButton")->click();
    EXPECT_EQ(polish.count(), 1);
    EXPECT_TRUE(editorShownAtRequest);
}

// Notes, word chips and the correction card are driven through `setState`.
TEST_F(MainViewTest, NotesChipsAndDetails)
{
    MainViewState state = readyState();
    state.transcript = QStringLiteral("議事ろくを送ります");
    state.aiNote = QStringLiteral("<b>原文</b>に戻しました。");
    state.showsSessionNote = false;
    state.doubtfulWords = {QStringLiteral("議事ろく"), QStringLiteral("A&B")};
    view.setState(state);
    EXPECT_FALSE(shown("aiNote"));
    EXPECT_FALSE(shown("translationLink"));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("correctionCard")));

    // The note sits among the details, shown as plain text.
    view.processingDetails()->header()->click();
    // The foldout adds its content on click, so one event turn is needed before the details note
    // is visible.
    QApplication::processEvents(); // a child added to a shown layout appears on the next turn
    auto* detailsNote = find<QLabel>("detailsAiNote");
    EXPECT_TRUE(detailsNote->isVisibleTo(&view));
    // The note is shown as plain text, so the markup in the AI note appears literally.
    EXPECT_EQ(detailsNote->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<QLabel>("privacyNote")->text(), QStringLiteral("音声・認識結果は保存しません。アプリを終了すると消えます。"));
    state.showsSessionNote = true;
    view.setState(state);
    EXPECT_TRUE(shown("aiNote"));
    EXPECT_FALSE(detailsNote->isVisibleTo(&view));

    // Chips: one per word, "&" shown as a letter; a chip opens the registration form.
    const QList<QPushButton*> chips = view.findChildren<QPushButton*>(QStringLiteral("wordChip"));
    ASSERT_EQ(chips.size(), 2);
    // A button treats `&` as a mnemonic marker, so the chip text doubles it to show a literal `&`.
    EXPECT_EQ(chips[1]->text(), QStringLiteral("A&&B"));
    EXPECT_EQ(chips[0]->toolTip(), plainToolTip(QStringLiteral("「議事ろく」を辞書に登録")));
    std::optional<QString> registered;
    // The callback receives the reading, the term and the apply flag. Returning `nullopt` lets
    // registration complete, after which the draft is cleared.
    view.setAddDictionaryEntry([&](const QString& reading, const QString& term, bool apply) -> std::optional<QString> {
        registered = reading + u'=' + term + (apply ? QStringLiteral("!") : QString());
        return std::nullopt;
    });
    // A chip opens the registration form with its word as both the reading and the term.
    chips[0]->click();
    ASSERT_TRUE(view.dictionaryDraft());
    EXPECT_EQ(view.dictionaryDraft()->reading, QStringLiteral("議事ろく"));
    EXPECT_EQ(view.dictionaryDraft()->term, QStringLiteral("議事ろく"));
    DictionaryEntryPopover* sheet = view.dictionarySheet();
    ASSERT_NE(sheet, nullptr);
    sheet->termField()->setText(QStringLiteral("議事録"));
    sheet->registerEntry();
    EXPECT_EQ(registered, QStringLiteral("議事ろく=議事録!"));
    EXPECT_FALSE(view.dictionaryDraft());

    // A session hides the chips and the card but keeps the translation link.
    state.phase = VoicePhase::recording;
    state.translationText = QStringLiteral("翻訳");
    state.correctionSuggestion = CorrectionLearner::Suggestion{QStringLiteral("ぎじろく"), QStringLiteral("議事録")};
    view.setState(state);
    EXPECT_FALSE(shown("wordChips"));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("correctionCard")));
    EXPECT_TRUE(shown("translationLink"));
    state.phase = VoicePhase::idle;
    view.setState(state);
    // The correction card comes back in a shown layout, so it appears only after the next event
    // turn.
    QApplication::processEvents();
    EXPECT_TRUE(shown("correctionCard"));
}

// The screen over a real model built on fakes.
struct BoundMainView : test::SessionFixture, ::testing::Test {
    BoundMainView()
    {
        defaults.set("recognitionModel", "apple");
        apple->prepared = true;
        focusedField = field();
        build();
        binding = new MainViewBinding(view, *model, std::move(actions));
        view.resize(720, 800);
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        textView = view.editor()->findChild<QPlainTextEdit*>(QStringLiteral("transcriptTextView"));
    }

    // Sends a preedit string only, which is text still being composed and not yet committed.
    void compose(const QString& preedit)
    {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(textView, &event);
    }
    // Sends committed text, the way an input method finishes a word.
    void commit(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(textView, &event);
    }

    MainViewActions actions;
    MainView view;
    MainViewBinding* binding = nullptr;
    QPlainTextEdit* textView = nullptr;
};

// Preedit text never reaches the model transcript; committed text does. The correction suggestion
// compares the hand-edited transcript against the last recognised text, which acts as the
// baseline.
TEST_F(BoundMainView, HandEditsKeepTheBaselineAndPreeditNeverCounts)
{
    ASSERT_NE(textView, nullptr);
    // A recognised text on screen, and the user typing on at its end.
    const auto recognised = [this](const QString& text) {
        model->rawTranscript.set(text);
        model->transcript.set(text);
        binding->refresh();
        textView->setFocus();
        textView->moveCursor(QTextCursor::End);
    };
    // Advances the fixture's clock 2 seconds so the edit can settle, then reads the suggestion the
    // model offers.
    const auto settled = [this] {
        after(core::seconds(2));
        return model->correctionSuggestion.get();
    };
    using Suggestion = CorrectionLearner::Suggestion;

    recognised(QStringLiteral("会議はチーム"));
    compose(QStringLiteral("ず"));
    EXPECT_EQ(model->transcript.get(), QStringLiteral("会議はチーム"));
    commit(QStringLiteral("ズ"));
    EXPECT_EQ(model->transcript.get(), QStringLiteral("会議はチームズ"));
    // The hand edit leaves the baseline: measured against it, the word was corrected.
    EXPECT_EQ(settled(), (Suggestion{QStringLiteral("チーム"), QStringLiteral("チームズ")}));

    // A new recognition replaces it (measured against the old one, this edit offers nothing).
    recognised(QStringLiteral("資料はドロップ"));
    commit(QStringLiteral("ボックス"));
    EXPECT_EQ(settled(), (Suggestion{QStringLiteral("ドロップ"), QStringLiteral("ドロップボックス")}));
}

// The fake recogniser returns `finishResult` when recording ends. The transcript may carry more
// after that text, so only its start is checked.
TEST_F(BoundMainView, DictationThroughTheWindow)
{
    apple->finishResult = QStringLiteral("明日の会議は十時からです");
    auto* record = view.findChild<QPushButton*>(QStringLiteral("recordButton"));
    record->click();
    ASSERT_TRUE(reaches(VoicePhase::recording));
    binding->refresh();
    EXPECT_EQ(record->text(), QStringLiteral("録音を終了"));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("clock"))->isVisibleTo(&view));

    record->click();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    binding->refresh();
    EXPECT_TRUE(model->transcript.get().startsWith(QStringLiteral("明日の会議は十時からです")));
    EXPECT_EQ(view.editor()->text(), model->transcript.get());
    EXPECT_EQ(record->text(), QStringLiteral("ここで録音を試す"));

    // The pane's buttons reach the model.
    view.findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    EXPECT_TRUE(model->transcript.get().isEmpty());
    EXPECT_TRUE(model->rawTranscript.get().isEmpty());
    binding->refresh();
    auto* sample = view.findChild<QPushButton*>(QStringLiteral("sampleButton"));
    ASSERT_TRUE(sample->isEnabled());
    sample->click();
    EXPECT_FALSE(model->transcript.get().isEmpty());

    // The picker writes the style; a cancel from the bar reaches the model.
    view.findChild<QPushButton*>(QStringLiteral("style.bullets"))->click();
    EXPECT_EQ(model->style.get(), PolishStyle::bullets);
    record->click();
    ASSERT_TRUE(reaches(VoicePhase::recording));
    binding->refresh();
    view.findChild<QPushButton*>(QStringLiteral("secondButton"))->click();
    EXPECT_TRUE(reaches(VoicePhase::idle));
}

} // namespace

namespace {

// "文字入力を許可" where the desktop has no accessibility settings page and no prompt
// (openbox, XFCE, GNOME without its control centre), or where its settings program does
// not start: the row says how to turn the accessibility bus on, never a silent click;
// where the page opens, nothing more is said.
TEST_F(BoundMainView, AllowingAccessibilityWhereNothingOpensSaysHowToDoItByHand)
{
    trusted = false;
    model->refreshCapabilities();
    struct Case {
        const char* name;
        QList<platform::SettingsPane> openable;
        bool startFails;
        bool explained;
    };
    const Case cases[] = {
        {"no page on this desktop", {}, false, true},
        {"the settings program does not start", {platform::SettingsPane::accessibility}, true, true},
        {"the page opens", {platform::SettingsPane::accessibility}, false, false},
    };
    for (const Case& c : cases) {
        platform::FakeDesktopSettings desktop;
        desktop.openable = c.openable;
        desktop.startFails = c.startFails;
        MainView screen;
        new MainViewBinding(screen, *model, {.openSettings = {}, .desktopSettings = &desktop});
        screen.show();
        auto* howTo = screen.findChild<QLabel*>(u"accessibilityHowTo"_s);
        ASSERT_NE(howTo, nullptr);
        EXPECT_FALSE(howTo->isVisibleTo(&screen)) << c.name;
        screen.findChild<QPushButton*>(u"allowAccessibilityButton"_s)->click();
        EXPECT_EQ(howTo->isVisibleTo(&screen), c.explained) << c.name;
        EXPECT_TRUE(howTo->text().contains(u"gsettings set org.gnome.desktop.interface toolkit-accessibility true"_s));
        EXPECT_TRUE(howTo->text().endsWith(u"「状態を更新」を押してください。"_s));

        // Turned on, then "状態を更新": the request goes with its explanation.
        trusted = true;
        screen.findChild<QPushButton*>(u"refreshButton"_s)->click();
        QApplication::processEvents();
        EXPECT_FALSE(screen.findChild<QWidget*>(u"allowAccessibilityButton"_s)->isVisibleTo(&screen)) << c.name;
        EXPECT_FALSE(howTo->isVisibleTo(&screen)) << c.name;
        trusted = false;
        model->refreshCapabilities();
        QApplication::processEvents();
    }
}

} // namespace
