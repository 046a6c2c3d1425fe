/*
 * Tests the shortcut recorder in two layers: first the plain functions that classify a key press
 * and choose the button text and note, then ShortcutRecorderRow widgets inside a real window. The
 * fixture builds a main window with a menu action on Ctrl+K, a focused line edit and two rows that
 * share one ShortcutCaptures object. Each row reads and writes its own slot of `stored` through a
 * getter and setter pair. A test clicks a row's capture button and then sends keys to whatever
 * widget has focus, checking where each key ends up. The shared captures object lets one row
 * capture at a time, and Escape, cancelCapture, hiding the row, starting another row and a
 * ten-second expiry each end a capture.
 */
#include "ui/settings/ShortcutRecorderRow.h"
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/ShortcutRecording.h"

#include "core/Sleep.h"
#include "shortcuts/KeyCodes.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

using Kind = CapturedKey::Kind;

// Table-driven: each key and modifier pair must give the expected kind. Shift alone does not make
// a shortcut (Shift+K is refused), while F5 needs no modifier and F16 is refused.
TEST(ShortcutRecording, KeysThatMakeAShortcut)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Kind kind;
        QString label; // display label when accepted
    };
    const Case cases[] = {
        {Qt::Key_K, Qt::ControlModifier, Kind::accepted, u"Ctrl+K"_s},
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, Kind::accepted, u"Ctrl+Alt+K"_s},
        {Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier, Kind::accepted, u"Shift+Super+Space"_s},
        {Qt::Key_F5, Qt::NoModifier, Kind::accepted, u"F5"_s},
        {Qt::Key_K, Qt::NoModifier, Kind::refused, {}},
        {Qt::Key_K, Qt::ShiftModifier, Kind::refused, {}},
        {Qt::Key_F16, Qt::NoModifier, Kind::refused, {}},
        // Keys no shortcut can use are refused for what they are, whatever the modifiers.
        {Qt::Key_Henkan, Qt::ControlModifier, Kind::unusableKey, {}},
        {Qt::Key_Muhenkan, Qt::ControlModifier, Kind::unusableKey, {}},
        {Qt::Key_yen, Qt::ControlModifier, Kind::unusableKey, {}},
        {Qt::Key_Henkan, Qt::NoModifier, Kind::unusableKey, {}},
        {Qt::Key_Escape, Qt::NoModifier, Kind::cancel, {}},
        {Qt::Key_Escape, Qt::ControlModifier, Kind::cancel, {}},
        {Qt::Key_Control, Qt::ControlModifier, Kind::modifierOnly, {}},
        {Qt::Key_Shift, Qt::ShiftModifier, Kind::modifierOnly, {}},
        {Qt::Key_Meta, Qt::MetaModifier, Kind::modifierOnly, {}},
        {Qt::Key_Super_L, Qt::NoModifier, Kind::modifierOnly, {}},
    };
    // The key code is streamed into each failure message so a failing case names itself.
    for (const Case& c : cases) {
        const CapturedKey key = interpretCapturedKey(c.key, c.modifiers);
        EXPECT_EQ(key.kind, c.kind) << c.key;
        // With no combo this side is an empty QString, which matches the empty label of every case
        // that is not accepted.
        EXPECT_EQ(key.combo ? key.combo->displayLabel() : QString(), c.label) << c.key;
    }
}

// While capturing, the clear button stays hidden even when a combo is stored. A refused note
// passed in comes back unchanged whatever the two flags are.
TEST(ShortcutRecording, ButtonAndNotes)
{
    // KeyModifier::option is labelled Alt, so this combo reads Ctrl+Alt+K.
    const KeyCombo combo{40, KeyModifier::control | KeyModifier::option, u"K"_s};
    EXPECT_EQ(presentShortcutRecorder(false, std::nullopt), (ShortcutRecorderPresentation{u"クリックしてキーを押す"_s, false}));
    EXPECT_EQ(presentShortcutRecorder(false, combo), (ShortcutRecorderPresentation{u"Ctrl+Alt+K"_s, true}));
    EXPECT_EQ(presentShortcutRecorder(true, combo), (ShortcutRecorderPresentation{u"キーを押してください（Esc で中止）"_s, false}));
    EXPECT_EQ(noteAfterCapture({}, true, false), u"キーは変更していません。"_s);
    EXPECT_EQ(noteAfterCapture(ShortcutRecorderTexts::refused, true, true), ShortcutRecorderTexts::refused);
    EXPECT_EQ(noteAfterCapture(ShortcutRecorderTexts::refused, false, true), ShortcutRecorderTexts::refused);
}

// A window with a menu action on Ctrl+K, a text field with the focus, and two recorder
// rows that write into `stored` (the model's values).
class RecorderWindow : public testing::Test {
protected:
    // Widgets are built, shown and activated before the field takes focus, so press() reaches real
    // widgets through normal focus handling.
    RecorderWindow()
    {
        auto* menu = window.menuBar()->addMenu(u"編集"_s);
        action = menu->addAction(u"リンク"_s);
        // Ctrl+K here lets tests see whether a key pressed during a capture still reaches the
        // menu.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        field = new QLineEdit;
        column->addWidget(field);
        for (int i = 0; i < 2; ++i) {
            // Each lambda captures i by value, so row 0 touches only stored[0] and row 1 only
            // stored[1]. Both rows get the same captures object.
            rows[i] = new ShortcutRecorderRow(i == 0 ? u"録音キー"_s : u"翻訳キー"_s,
                                              {[this, i] { return stored[i]; },
                                               [this, i](std::optional<KeyCombo> combo) { stored[i] = combo; }},
                                              captures);
            column->addWidget(rows[i]);
        }
        window.setCentralWidget(central);
        window.show();
        field->setFocus();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Keys go to the focused widget, or to the window when nothing has focus, which is where a
    // real key press would land.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key(key), modifiers);
    }

    // Declared before window, so it is destroyed after the window and the rows inside it.
    ShortcutCaptures captures;
    QMainWindow window;
    QAction* action = nullptr;
    QLineEdit* field = nullptr;
    ShortcutRecorderRow* rows[2] = {};
    // An empty optional means the row has no shortcut stored.
    std::optional<KeyCombo> stored[2];
};

// The first Ctrl+K is the baseline: with no capture running the menu action fires once.
TEST_F(RecorderWindow, ACapturedCombinationIsStoredAndNoMenuActionFires)
{
    QSignalSpy triggered(action, &QAction::triggered);
    press(Qt::Key_K, Qt::ControlModifier); // outside a capture the menu gets it
    EXPECT_EQ(triggered.size(), 1);

    rows[0]->captureButton()->click();
    // Focus returns to the field, so the captured key is sent there. The row still takes it, so
    // capture does not depend on the button having focus.
    field->setFocus();
    EXPECT_EQ(rows[0]->captureButton()->text(), u"キーを押してください（Esc で中止）"_s);
    press(Qt::Key_Control, Qt::ControlModifier); // the modifier alone starts nothing
    EXPECT_TRUE(rows[0]->isCapturing());
    EXPECT_EQ(rows[0]->note(), QString());
    press(Qt::Key_K, Qt::ControlModifier);

    // The count is still 1, so the Ctrl+K taken by the capture never reached the menu.
    EXPECT_EQ(triggered.size(), 1);
    ASSERT_TRUE(stored[0]);
    EXPECT_EQ(stored[0]->displayLabel(), u"Ctrl+K"_s);
    EXPECT_FALSE(rows[0]->isCapturing());
    EXPECT_EQ(rows[0]->captureButton()->text(), u"Ctrl+K"_s);
    EXPECT_FALSE(rows[0]->clearButton()->isHidden());

    // Clearing empties the stored value and brings back the prompt text.
    rows[0]->clearButton()->click();
    EXPECT_FALSE(stored[0]);
    EXPECT_EQ(rows[0]->captureButton()->text(), u"クリックしてキーを押す"_s);
}

// A plain K is refused. The capture keeps running with the refusal note, and the field stays
// empty, so the letter was never typed.
TEST_F(RecorderWindow, ARefusedKeyLeavesTheNoteAndReachesNoField)
{
    rows[0]->captureButton()->click();
    field->setFocus();
    press(Qt::Key_K);
    EXPECT_TRUE(rows[0]->isCapturing());
    EXPECT_EQ(rows[0]->note(), u"Ctrl・Alt・Super のどれかと一緒に押してください。"_s);
    EXPECT_FALSE(rows[0]->noteLabel()->isHidden());
    EXPECT_EQ(field->text(), QString());

    // Accepted afterwards: stored, and the refusal stays until the next capture begins.
    press(Qt::Key_F5);
    EXPECT_EQ(stored[0]->displayLabel(), u"F5"_s);
    EXPECT_EQ(rows[0]->note(), ShortcutRecorderTexts::refused);
    rows[0]->captureButton()->click();
    EXPECT_EQ(rows[0]->note(), QString());
    EXPECT_TRUE(rows[0]->noteLabel()->isHidden());
}

// Henkan, Muhenkan and yen are reported as unusable even with Ctrl held, and nothing is stored or
// typed.
TEST_F(RecorderWindow, AKeyNoShortcutCanUseIsNamedAsSuchAlthoughCtrlWasHeld)
{
    rows[0]->captureButton()->click();
    field->setFocus();
    for (const Qt::Key key : {Qt::Key_Henkan, Qt::Key_Muhenkan, Qt::Key_yen}) {
        // These keys have no ASCII form for keyClick; they type no text with Ctrl held.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(), Qt::ControlModifier);
        EXPECT_TRUE(rows[0]->isCapturing()) << key;
        EXPECT_EQ(rows[0]->note(), u"このキーはショートカットに使えません。別のキーを押してください。"_s) << key;
    }
    EXPECT_FALSE(stored[0]);
    EXPECT_EQ(field->text(), QString());

    // A key it can use, still without a modifier, gets the modifier note instead.
    press(Qt::Key_K);
    EXPECT_EQ(rows[0]->note(), ShortcutRecorderTexts::refused);
}

// Row 0 has nothing stored, so Escape leaves the unchanged-key note. Row 1 has a combo, so Escape
// ends quietly and keeps it.
TEST_F(RecorderWindow, EscapeCancelsWithANoteOnlyWhenNothingIsStored)
{
    rows[0]->captureButton()->click();
    press(Qt::Key_Escape);
    EXPECT_FALSE(rows[0]->isCapturing());
    EXPECT_EQ(rows[0]->note(), u"キーは変更していません。"_s);

    // KeyModifier::command is labelled Super.
    stored[1] = KeyCombo{17, KeyModifier::command, u"T"_s};
    // stored was written directly rather than through the row's setter, so the row is told to read
    // it again.
    rows[1]->refresh();
    rows[1]->captureButton()->click();
    // The clear button hides during a capture even with a combo stored, as
    // presentShortcutRecorder(true, combo) gives.
    EXPECT_TRUE(rows[1]->clearButton()->isHidden());
    press(Qt::Key_Escape);
    EXPECT_EQ(rows[1]->note(), QString());
    EXPECT_EQ(stored[1]->displayLabel(), u"Super+T"_s);
}

// Starting row 1 ends row 0's capture with the unchanged-key note. The key that follows is stored
// only in row 1.
TEST_F(RecorderWindow, StartingOneCaptureCancelsTheOther)
{
    rows[0]->captureButton()->click();
    rows[1]->captureButton()->click();
    EXPECT_FALSE(rows[0]->isCapturing());
    EXPECT_EQ(rows[0]->note(), u"キーは変更していません。"_s);
    EXPECT_EQ(captures.capturingRow(), rows[1]);

    press(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(stored[0]);
    EXPECT_EQ(stored[1]->displayLabel(), u"Ctrl+Alt+T"_s);
}

TEST_F(RecorderWindow, ClosingTheSettingsEndsTheCaptureAndKeysReachTheApplicationAgain)
{
    QSignalSpy triggered(action, &QAction::triggered);
    rows[0]->captureButton()->click();
    // Disabling editing alone leaves the capture running. Only cancelCapture ends it.
    rows[0]->setEditingEnabled(false); // disabled buttons do not end it
    EXPECT_TRUE(rows[0]->isCapturing());
    captures.cancelCapture();
    EXPECT_FALSE(rows[0]->isCapturing());
    field->setFocus();
    // After the cancel, a plain A types into the field and Ctrl+K fires the menu once more.
    press(Qt::Key_A);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(field->text(), u"a"_s);
    EXPECT_EQ(triggered.size(), 1);
}

TEST_F(RecorderWindow, ACaptureExpiresAfterTenSecondsButAnEarlierExpiryEndsNoLaterCapture)
{
    core::ScopedVirtualTime virtualTime;
    rows[0]->captureButton()->click();
    test::run(core::sleepFor(core::seconds(6)));
    rows[0]->captureButton()->click(); // cancelled
    rows[0]->captureButton()->click(); // a new capture, 6 s after the first began
    test::run(core::sleepFor(core::seconds(5)));
    EXPECT_TRUE(rows[0]->isCapturing()); // the first capture's expiry has passed

    test::run(core::sleepFor(core::seconds(5.5)));
    EXPECT_FALSE(rows[0]->isCapturing());
    EXPECT_EQ(rows[0]->note(), u"キーは変更していません。"_s);
}

// Hiding the row ends its capture and also clears the shared record of which row is capturing.
TEST_F(RecorderWindow, HidingTheRowEndsItsCapture)
{
    rows[0]->captureButton()->click();
    rows[0]->hide();
    EXPECT_FALSE(rows[0]->isCapturing());
    EXPECT_EQ(captures.capturingRow(), nullptr);
}

} // namespace
