/*
 * Tests the tray status item. statusMenuState derives the symbol, tint, record title and enabled
 * flags from the voice phase and key label. StatusItem applies such a state to its actions and its
 * icon. The four callbacks given at construction are run by the record, open, translate and quit
 * actions in that order. Icons are checked by sampling pixels, and key labels are escaped so that
 * an ampersand is shown rather than taken as a menu mnemonic.
 */
#include "app/StatusItem.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QKeySequence>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::app;

namespace {

TEST(StatusMenuState, FollowsThePhase)
{
    // The label appears after two spaces in the record title.
    const QString label = u"Ctrl+Alt+Space"_s;
    for (const VoicePhase phase : allVoicePhases) {
        const StatusMenuState state = statusMenuState(phase, label);
        const bool recording = phase == VoicePhase::recording;
        const bool idle = phase == VoicePhase::idle;
        // Only recording uses the microphone symbol and the red tint; every other phase shows the
        // waveform.
        EXPECT_EQ(state.symbol, recording ? ui::Symbol::microphone : ui::Symbol::waveform) << int(phase);
        EXPECT_EQ(state.tintedRed, recording);
        EXPECT_EQ(state.recordTitle, recording ? u"録音を終了  Ctrl+Alt+Space"_s : u"録音を開始  Ctrl+Alt+Space"_s);
        // Record is enabled while recording, to stop it, and while idle, to start it; translation
        // is enabled only when idle.
        EXPECT_EQ(state.recordEnabled, recording || idle) << int(phase);
        EXPECT_EQ(state.translateEnabled, idle) << int(phase);
    }
}

TEST(StatusItem, MenuRunsItsActionsAndShowsThePhase)
{
    QStringList calls;
    // Each callback appends its name, so the list records which action ran which callback and in
    // what order.
    StatusItem item({[&] { calls << u"record"_s; }, [&] { calls << u"open"_s; }, [&] { calls << u"translate"_s; },
                     [&] { calls << u"quit"_s; }});
    EXPECT_EQ(item.openAction()->text(), u"Parlo を開く"_s);
    EXPECT_EQ(item.translateAction()->text(), u"選択した英文を翻訳"_s);
    EXPECT_EQ(item.quitAction()->text(), u"終了"_s);
    for (QAction* action : {item.recordAction(), item.openAction(), item.translateAction(), item.quitAction()})
        action->trigger();
    EXPECT_EQ(calls, (QStringList{u"record"_s, u"open"_s, u"translate"_s, u"quit"_s}));

    // In the finishing phase the title reads as the start entry, but record and translate are both
    // disabled.
    item.apply(statusMenuState(VoicePhase::finishing, u"Shift+Super+Space"_s));
    EXPECT_EQ(item.recordAction()->text(), u"録音を開始  Shift+Super+Space"_s);
    EXPECT_FALSE(item.recordAction()->isEnabled());
    EXPECT_FALSE(item.translateAction()->isEnabled());
    item.setToolTip(u"Parlo — Shift+Super+Space"_s);
    EXPECT_EQ(item.toolTip(), u"Parlo — Shift+Super+Space"_s);
    // No tray on this platform: nothing shows, and the shell keeps Parlo reachable.
    EXPECT_EQ(item.isShown(), StatusItem::trayAvailable());
}

TEST(StatusItem, IconIsRedOnlyWhileRecording)
{
    // Returns the first nearly opaque pixel (alpha above 200) along row 16 of a 32 px pixmap,
    // scanning x from 4 to 27. It returns an invalid colour if there is none.
    const auto centre = [](const QIcon& icon) {
        const QImage image = icon.pixmap(32, 32).toImage();
        for (int x = 4; x < 28; ++x) { // the first painted pixel along the middle row
            const QColor color = image.pixelColor(x, 16);
            if (color.alpha() > 200)
                return color;
        }
        return QColor();
    };
    const QColor red = centre(statusIcon(ui::Symbol::microphone, true));
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 100);
    const QColor plain = centre(statusIcon(ui::Symbol::waveform, false));
    EXPECT_TRUE(plain.isValid());
    // Equal red and green indicate a neutral grey rather than the red tint.
    EXPECT_EQ(plain.red(), plain.green()); // the desktop's text colour, a grey
}

// A recorded key's label is shown as it is: its "&" is no mnemonic of the menu.
TEST(StatusItem, AKeyLabelWithAnAmpersandIsNoMnemonic)
{
    // Empty callbacks are enough, since no action is triggered here.
    StatusItem item({{}, {}, {}, {}});
    item.apply(statusMenuState(VoicePhase::idle, u"⌃ &"_s));
    // The single "&" in the label is doubled, which a menu shows as one "&".
    EXPECT_EQ(item.recordAction()->text(), u"録音を開始  ⌃ &&"_s); // "&&" shows one "&"
    item.apply(statusMenuState(VoicePhase::idle, u"⌃ &K"_s));
    // With the "&" escaped, no mnemonic letter such as K is taken from the text.
    EXPECT_TRUE(QKeySequence::mnemonic(item.recordAction()->text()).isEmpty());
}

} // namespace
