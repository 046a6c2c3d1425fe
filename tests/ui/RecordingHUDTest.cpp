/*
 * Renders the real HUD widget and checks where its card sits, how wide it settles, what preview it
 * shows and how a long notice wraps. Checks use both pixels and accessors. The fixture switches
 * off animations and sizes the panel to 680×150. `recording` builds a shown recording state, and
 * `snapshot` paints into a transparent image so pixels the HUD leaves alone stay 0.
 */
#include "ui/hud/RecordingHUD.h"
#include "support/QtPrinters.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

class RecordingHUDTest : public testing::Test {
protected:
    RecordingHUDTest()
    {
        // With animations off, the geometry read straight after `setState` is already final.
        hud.setAnimationsEnabled(false);
        hud.resize(680, 150);
    }

    RecordingHUDState recording(const QString& transcript) const
    {
        RecordingHUDState state;
        state.phase = VoicePhase::recording;
        state.isShown = true;
        state.elapsed = 75;
        state.transcript = transcript;
        state.stopHint = u"Ctrl+Alt+Space で終了"_s;
        state.activeMicrophoneName = u"内蔵マイク"_s;
        return state;
    }

    QImage snapshot()
    {
        // The image is filled transparent first, so a pixel value of 0 means the HUD drew nothing
        // there.
        QImage image(hud.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        hud.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    RecordingHUD hud;
};

// The card's bottom sits 12 above the panel's bottom (150 − 12 = 138) and is centred on x = 340,
// half of 680. A pixel 4 inside its left edge is opaque, and one 3 outside is clear.
TEST_F(RecordingHUDTest, CardSitsAtTheBottomCentreOnlyWhileShown)
{
    RecordingHUDState state = recording(u"テスト"_s);
    state.isShown = false;
    hud.setState(state);
    const QImage hidden = snapshot();
    EXPECT_EQ(hidden.pixel(340, 120), 0u);

    state.isShown = true;
    hud.setState(state);
    const QRectF card = hud.cardRect();
    EXPECT_DOUBLE_EQ(card.bottom(), 150 - 12);
    EXPECT_NEAR(card.center().x(), 340, 1);
    const QImage shown = snapshot();
    EXPECT_GT(qAlpha(shown.pixel(int(card.left()) + 4, int(card.center().y()))), 150);
    EXPECT_EQ(shown.pixel(2, 2), 0u); // the rest of the panel stays clear
    EXPECT_EQ(shown.pixel(int(card.left()) - 3, int(card.center().y())), 0u);
}

// Within a session the width only grows and stays at most 600. Shorter text later does not shrink
// it. Setting an idle state resets it to 0, so the next session starts again from its own first
// width.
TEST_F(RecordingHUDTest, WidthOnlyGrowsDuringASession)
{
    hud.setState(recording(u"短い"_s));
    const qreal first = hud.settledWidth();
    EXPECT_GT(first, 0);
    EXPECT_EQ(hud.cardRect().width(), first);

    hud.setState(recording(u"もっと長い文章がここに続いていきます。"_s.repeated(3)));
    const qreal wide = hud.settledWidth();
    EXPECT_GT(wide, first);
    EXPECT_LE(wide, 600);

    hud.setState(recording(u"短い"_s));
    EXPECT_EQ(hud.settledWidth(), wide);
    EXPECT_EQ(hud.cardRect().width(), wide);

    RecordingHUDState idle;
    hud.setState(idle);
    EXPECT_EQ(hud.settledWidth(), 0);
    hud.setState(recording(u"短い"_s));
    EXPECT_EQ(hud.settledWidth(), first); // the next session starts from its own width
}

// Hiding the text makes the card shorter than it was with the preview. Translating shows no
// preview even with the setting on.
TEST_F(RecordingHUDTest, PreviewFollowsTheSettingAndThePhase)
{
    RecordingHUDState state = recording(u"  話した言葉  "_s);
    hud.setState(state);
    EXPECT_EQ(hud.shownPreview(), u"話した言葉"_s);
    const qreal withPreview = hud.cardRect().height();

    state.hudShowsText = false;
    hud.setState(state);
    EXPECT_EQ(hud.shownPreview(), QString());
    EXPECT_LT(hud.cardRect().height(), withPreview);

    state.hudShowsText = true;
    state.phase = VoicePhase::translating;
    hud.setState(state);
    EXPECT_EQ(hud.shownPreview(), QString());
}

// An error shown as a notice (pressed from another application, the HUD is where it is
// read) wraps within the panel instead of running off both sides of it.
TEST_F(RecordingHUDTest, ALongNoticeCanBeReadWholeWithinThePanel)
{
    const QString notice = u"Whisperモデルの取得が途中で止まりました（サーバーが見つかりませんでした）。"
                           u"接続を確認して再度準備すると、続きから取得します。"_s;
    struct Row {
        VoicePhase phase;
        QString transcript;
    };
    // Each row gets a fresh HUD, so a width settled in an earlier row cannot carry over. The whole
    // card must lie inside the 680×150 panel.
    for (const Row& row : {Row{VoicePhase::idle, u"前に話した文章"_s},
                           Row{VoicePhase::finishing, u"話した言葉"_s.repeated(30)}, Row{VoicePhase::recording, {}}}) {
        SCOPED_TRACE(int(row.phase));
        RecordingHUD fresh;
        fresh.setAnimationsEnabled(false);
        fresh.resize(680, 150);
        RecordingHUDState state = recording(row.transcript);
        state.phase = row.phase;
        state.busyNotice = notice;
        fresh.setState(state);
        EXPECT_EQ(fresh.shownStatus(), notice);
        const QRectF card = fresh.cardRect();
        EXPECT_TRUE(QRectF(0, 0, 680, 150).contains(card))
            << card.left() << ", " << card.top() << ", " << card.width() << " × " << card.height();
    }

    // A short status stays on one line and the preview keeps its three lines.
    RecordingHUDState state = recording(u"話した言葉"_s.repeated(30));
    hud.setState(state);
    EXPECT_EQ(hud.shownStatus(), u"録音中"_s);
    EXPECT_EQ(hud.previewLines(), 3);
}

} // namespace
