/*
 * Tests for the model comparison panel. `ComparisonRowPresentation::of` turns one
 * `ModelComparisonRow`, the current editor text and whether the session is idle into titles,
 * timing, badge, shown text and adopt state. `ComparisonPanel::setSnapshot` builds one view per
 * row from those presentations and emits `adoptRequested` with the model of the adopt button that
 * was clicked. Views survive snapshots that only reorder the same models.
 */
#include "ui/panels/ComparisonPanel.h"
#include "support/QtPrinters.h"
#include "ui/design/ClampedText.h"
#include "ui/design/Labels.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

using Badge = ComparisonRowPresentation::Badge;
constexpr auto apple = SpeechRecognitionModel::apple;
constexpr auto whisper = SpeechRecognitionModel::whisper;

// Builds a finished row with a fixed 0.84 seconds, which every case expects to see as 0.8秒.
// `difference` feeds the badge: 0 gives 同じ and n gives n文字差.
ModelComparisonRow finished(SpeechRecognitionModel model, const QString& text, std::optional<int> difference,
                            bool pasted = false)
{
    ModelComparisonRow row;
    row.model = model;
    row.text = text;
    row.seconds = 0.84;
    row.isPasted = pasted;
    row.difference = difference;
    return row;
}

// A row that matches the current text reads 採用中 and cannot be adopted. A pending row or a busy
// session also blocks adoption. The apple model is titled 速さ重視 with 確定 timing, and whisper is
// titled 精度重視 with 認識 timing.
TEST(ComparisonRowPresentation, Rows)
{
    ModelComparisonRow pending;
    pending.model = whisper;
    pending.pending = true;

    ModelComparisonRow pastedFailed = finished(apple, {}, std::nullopt, true);
    pastedFailed.error = u"認識できませんでした。"_s;
    ModelComparisonRow otherFailed = pastedFailed;
    otherFailed.isPasted = false;

    ModelComparisonRow adopted = finished(whisper, u"今日は晴れ"_s, 3);
    adopted.isAdopted = true;

    struct Case {
        const char* name;
        ModelComparisonRow row;
        QString current;
        bool idle;
        ComparisonRowPresentation expected;
    };
    const std::vector<Case> cases{
        {"pending", pending, u""_s, true,
            {u"精度重視"_s, u"認識中…"_s, std::nullopt, u"…"_s, false, false, u"採用"_s, false, 0.025}},
        {"pasted apple row", finished(apple, u"今日は晴れ"_s, 0, true), u"今日は晴れ"_s, true,
            {u"速さ重視"_s, u"確定 0.8秒"_s, Badge{u"貼り付け用"_s, PaletteColor::accent}, u"今日は晴れ"_s, false,
                true, u"採用中"_s, false, 0.025}},
        {"pasted row failed", pastedFailed, u""_s, true,
            {u"速さ重視"_s, u"確定 0.8秒"_s, Badge{u"貼り付け失敗"_s, PaletteColor::warning},
                u"認識できませんでした。"_s, true, false, u"採用"_s, false, 0.025}},
        {"failed other row: no badge", otherFailed, u""_s, true,
            {u"速さ重視"_s, u"確定 0.8秒"_s, std::nullopt, u"認識できませんでした。"_s, true, false, u"採用"_s,
                false, 0.025}},
        {"same after normalising", finished(whisper, u"今日は、晴れ"_s, 0), u"今日は晴れ"_s, true,
            {u"精度重視"_s, u"認識 0.8秒"_s, Badge{u"同じ"_s, PaletteColor::secondaryText}, u"今日は、晴れ"_s,
                false, false, u"採用"_s, true, 0.025}},
        {"three apart", finished(whisper, u"今日は雨だ"_s, 3), u"今日は晴れ"_s, true,
            {u"精度重視"_s, u"認識 0.8秒"_s, Badge{u"3文字差"_s, PaletteColor::warning}, u"今日は雨だ"_s, false,
                false, u"採用"_s, true, 0.025}},
        {"adopted and current", adopted, u"今日は晴れ"_s, true,
            {u"精度重視"_s, u"認識 0.8秒"_s, Badge{u"3文字差"_s, PaletteColor::warning}, u"今日は晴れ"_s, false,
                true, u"採用中"_s, false, 0.07}},
        {"adopted, then edited by hand", adopted, u"今日は晴れた"_s, true,
            {u"精度重視"_s, u"認識 0.8秒"_s, Badge{u"3文字差"_s, PaletteColor::warning}, u"今日は晴れ"_s, false,
                false, u"採用"_s, true, 0.07}},
        {"empty text stays adoptable", finished(whisper, {}, 5), u""_s, true,
            {u"精度重視"_s, u"認識 0.8秒"_s, Badge{u"5文字差"_s, PaletteColor::warning}, u"（空）"_s, false, false,
                u"採用"_s, true, 0.025}},
        {"busy session", finished(whisper, u"今日は雨だ"_s, 3), u"今日は晴れ"_s, false,
            {u"精度重視"_s, u"認識 0.8秒"_s, Badge{u"3文字差"_s, PaletteColor::warning}, u"今日は雨だ"_s, false,
                false, u"採用"_s, false, 0.025}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparisonRowPresentation::of(c.row, c.current, c.idle), c.expected) << c.name;

    ModelComparisonRow noTiming = finished(apple, u"a"_s, 0);
    // Without a timing the timing text is empty rather than a zero duration.
    noTiming.seconds.reset();
    EXPECT_EQ(ComparisonRowPresentation::of(noTiming, {}, true).timing, u""_s);
    // The same text in another normalisation form is the same text.
    EXPECT_TRUE(ComparisonRowPresentation::of(finished(apple, u"ガ"_s, 0), u"カ\u3099"_s, true).isCurrentText);
}

TEST(ComparisonPanel, ShowsRowsInOrderKeepsTheirViewsAndReportsAdoption)
{
    ComparisonPanel panel;
    panel.setSnapshot({});
    // The heading counts rows, so it reads 0モデル比較 even when there are no rows.
    EXPECT_EQ(panel.heading()->text(), u"0モデル比較"_s);
    EXPECT_TRUE(panel.rowViews().isEmpty());

    ComparisonPanelSnapshot snapshot{
        {finished(apple, u"<b>今日</b>"_s, 0, true), finished(whisper, u"今日は"_s, 2)},
        u"2つの認識結果を比べました。"_s, u"<b>今日</b>"_s, VoicePhase::idle};
    panel.setSnapshot(snapshot);
    EXPECT_EQ(panel.heading()->text(), u"2モデル比較"_s);
    const QList<ComparisonRowView*> views = panel.rowViews();
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views[0]->presentation().title, u"速さ重視"_s);
    // The first row is the pasted one and matches the current text, so its adopt button starts
    // disabled.
    EXPECT_FALSE(views[0]->adoptButton()->isEnabled());
    // Recognised text is never read as markup, also in its tool tip.
    const QString tip = views[0]->resultText()->toolTip();
    // The tool tip is rich text with the recognised text escaped inside it, so rendering it gives
    // back the literal tags.
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument document;
    document.setHtml(tip);
    EXPECT_EQ(document.toPlainText(), u"<b>今日</b>"_s);

    QSignalSpy adopt(&panel, &ComparisonPanel::adoptRequested);
    views[1]->adoptButton()->click();
    ASSERT_EQ(adopt.count(), 1);
    EXPECT_EQ(adopt[0][0].value<SpeechRecognitionModel>(), whisper);

    // The same recognisers in another order: the same views, reordered.
    std::swap(snapshot.rows[0], snapshot.rows[1]);
    snapshot.phase = VoicePhase::recording;
    panel.setSnapshot(snapshot);
    // Views follow their model, not their position. After the swap the list holds the same two
    // objects in the new order.
    EXPECT_EQ(panel.rowViews(), (QList<ComparisonRowView*>{views[1], views[0]}));
    // A recording phase disables adoption even on the row that was adoptable before.
    EXPECT_FALSE(views[1]->adoptButton()->isEnabled());

    snapshot.rows.pop_back();
    panel.setSnapshot(snapshot);
    // A row missing from the snapshot loses its view, and the remaining view is kept.
    EXPECT_EQ(panel.rowViews(), QList<ComparisonRowView*>{views[1]});
}

} // namespace
