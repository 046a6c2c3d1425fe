/*
 * Tests the translation history panel: tail truncation of the translated text, the formatted
 * values of each row, and the TranslationHistoryList widget. The widget is filled through
 * setRecords and inspected by looking up child objects by name. Its openRecord and deleteRecord
 * signals are spied on to check which record a button acts on. Setting a busy phase disables only
 * the open buttons, and rows built later start disabled too.
 */
#include "ui/translation/TranslationHistoryList.h"
#include "support/QtPrinters.h"
#include "ui/design/ClampedText.h"
#include "ui/design/TextLines.h"
#include "ui/shared/PageLink.h"
#include "ui/translation/TranslationHistoryRow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// Builds a local date-time in a fixed year with zero seconds, so the formatted times come out
// exact.
QDateTime local(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

// Every record shares the same source, translation and time, and the time formats as "1/1 0:05".
TranslationRecord record(const QString& title, const QString& app, const QString& url)
{
    return TranslationRecord::make(u"The source text.\nSecond line."_s, u"原文の訳です。"_s, app, title, url,
        local(1, 1, 0, 5));
}

// Text within the limit comes back unchanged. Otherwise lines are kept up to the limit and an
// ellipsis ends the last one. For the long paragraph the result is laid out again to prove that it
// fills exactly 3 lines, and that one more character needs a fourth.
TEST(TailTruncation, CutsAfterTheLineLimitWithAnEllipsis)
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    const qreal width = 240;
    EXPECT_EQ(TextLines::truncateTail(u"短い文"_s, font, width, 3), (TextLines::TailTruncation{u"短い文"_s, false}));

    const QString lines = u"一行目\n二行目\n三行目\n四行目"_s;
    EXPECT_EQ(TextLines::truncateTail(lines, font, width, 3), (TextLines::TailTruncation{u"一行目\n二行目\n三行目…"_s, true}));
    EXPECT_EQ(TextLines::truncateTail(lines, font, width, 1), (TextLines::TailTruncation{u"一行目…"_s, true}));

    const QString paragraph = u"とても長い訳文が何行にもわたって続いていきます。"_s.repeated(10);
    const TextLines::TailTruncation cut = TextLines::truncateTail(paragraph, font, width, 3);
    ASSERT_TRUE(cut.truncated);
    EXPECT_TRUE(cut.displayed.endsWith(u"…"_s));
    // chopped(1) removes the ellipsis, and what remains must be the start of the paragraph.
    EXPECT_TRUE(paragraph.startsWith(cut.displayed.chopped(1)));
    QTextLayout check(cut.displayed, font);
    TextLines::layOut(check, width);
    EXPECT_EQ(check.lineCount(), 3);
    // No more of the text would have fitted.
    const QString longer = paragraph.left(cut.displayed.size()) + u"…"_s;
    QTextLayout over(longer, font);
    TextLines::layOut(over, width);
    EXPECT_EQ(over.lineCount(), 4);
}

// Minutes are padded and hours are not, so 9:07. The place is the title, or else the app, or else
// 翻訳. A link exists only for the https address; the javascript: address gives no link, although
// its title is still shown.
TEST(HistoryRowValues, DatesPlacesLinksAndLabels)
{
    EXPECT_EQ(historyDateText(local(3, 5, 9, 7)), u"3/5 9:07"_s);
    EXPECT_EQ(historyDateText(local(11, 14, 23, 45)), u"11/14 23:45"_s);
    EXPECT_EQ(historyCountText(12), u"12件"_s);
    EXPECT_EQ(historyCountText(0), u"0件"_s);

    struct Case {
        QString title;
        QString app;
        QString url;
        QString place;
        bool link;
    };
    const std::vector<Case> cases{
        {u""_s, u""_s, u""_s, u"翻訳"_s, false},
        {u""_s, u"Safari"_s, u""_s, u"Safari"_s, false},
        {u"ページ"_s, u"Safari"_s, u"https://example.com/"_s, u"ページ"_s, true},
        {u"ページ"_s, u"Safari"_s, u"javascript:alert(1)"_s, u"ページ"_s, false},
    };
    for (const Case& c : cases) {
        const auto values = TranslationHistoryRowValues::of(record(c.title, c.app, c.url));
        EXPECT_EQ(values.place, c.place);
        EXPECT_EQ(values.placeLink.has_value(), c.link) << c.url.toStdString();
    }

    const auto values = TranslationHistoryRowValues::of(record(u""_s, u"Safari"_s, u""_s));
    EXPECT_EQ(values.date, u"1/1 0:05"_s);
    EXPECT_TRUE(values.deleteLabel.startsWith(u"1/1 0:05「"_s)) << values.deleteLabel.toStdString();
    EXPECT_TRUE(values.deleteLabel.endsWith(u"）の削除"_s)) << values.deleteLabel.toStdString();
    EXPECT_TRUE(values.note.isEmpty());
}

class HistoryListTest : public testing::Test {
protected:
    HistoryListTest() { list.resize(500, 600); }

    // Finds every child of the list with the given type and object name.
    template<typename T>
    QList<T*> all(const QString& name) const
    {
        return list.findChildren<T*>(name);
    }

    TranslationHistoryList list;
};

// An empty history shows a 0件 count whose tooltip states the limit, shows the empty hint and hides
// the scroll area.
TEST_F(HistoryListTest, EmptyHistoryShowsTheHint)
{
    list.setRecords({});
    list.show();
    auto* count = list.findChild<QLabel*>(u"historyCount"_s);
    EXPECT_EQ(count->text(), u"0件"_s);
    EXPECT_TRUE(count->toolTip().startsWith(u"履歴は原文20,000文字"_s));
    EXPECT_TRUE(list.findChild<QLabel*>(u"historyEmpty"_s)->isVisible());
    EXPECT_FALSE(list.findChild<QScrollArea*>(u"historyScroll"_s)->isVisible());
}

// Rows follow the order given, so the first row is the cut record. Only that record gets a note.
// The note uses plain text, and the page title is kept as literal markup.
TEST_F(HistoryListTest, RowsShowTheRecordAndAct)
{
    const QString longTranslation = u"訳文の一行がとても長く続いていきます。"_s.repeated(20);
    TranslationRecord cut = TranslationRecord::make(u"Source"_s, longTranslation, u"Mail"_s, u""_s, u""_s);
    cut.sourceWasTruncated = true;
    const TranslationRecord whole = record(u"<b>Page</b>"_s, u"Safari"_s, u"https://example.com/"_s);
    list.setRecords({cut, whole});
    list.show();

    EXPECT_EQ(list.findChild<QLabel*>(u"historyCount"_s)->text(), u"2件"_s);
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_FALSE(list.findChild<QLabel*>(u"historyEmpty"_s)->isVisible());
    EXPECT_EQ(all<QLabel>(u"historyNote"_s).size(), 1); // only the cut record
    EXPECT_EQ(all<QLabel>(u"historyNote"_s).front()->textFormat(), Qt::PlainText);

    TranslationHistoryRow* first = list.rows().front();
    auto* translation = first->findChild<ClampedText*>(u"historyTranslation"_s);
    EXPECT_TRUE(translation->isTruncated());
    EXPECT_TRUE(translation->displayedText().endsWith(u"…"_s));
    auto* place = list.rows().back()->findChild<PageLink*>(u"historyPlace"_s);
    EXPECT_EQ(place->title(), u"<b>Page</b>"_s);
    EXPECT_TRUE(place->url().has_value());

    // Copy puts the whole stored translation, alone, on the clipboard.
    first->findChild<QPushButton*>(u"historyCopy"_s)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), longTranslation);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});

    QSignalSpy opens(&list, &TranslationHistoryList::openRecord);
    QSignalSpy deletes(&list, &TranslationHistoryList::deleteRecord);
    first->findChild<QPushButton*>(u"historyOpen"_s)->click();
    list.rows().back()->findChild<QPushButton*>(u"historyDelete"_s)->click();
    ASSERT_EQ(opens.count(), 1);
    // Each signal carries the record's id as its first argument.
    EXPECT_EQ(opens.front().front().toUuid(), cut.id);
    ASSERT_EQ(deletes.count(), 1);
    EXPECT_EQ(deletes.front().front().toUuid(), whole.id);

    // While a session runs only opening is refused.
    list.setPhase(VoicePhase::translating);
    for (TranslationHistoryRow* row : list.rows()) {
        EXPECT_FALSE(row->findChild<QPushButton*>(u"historyOpen"_s)->isEnabled());
        EXPECT_TRUE(row->findChild<QPushButton*>(u"historyCopy"_s)->isEnabled());
        EXPECT_TRUE(row->findChild<QPushButton*>(u"historyDelete"_s)->isEnabled());
    }
    list.setRecords({whole}); // rows made while busy start refused too
    EXPECT_FALSE(list.rows().front()->findChild<QPushButton*>(u"historyOpen"_s)->isEnabled());
}

// Thirty rows exceed the height cap, so the content grows taller than the viewport and scrolls.
// The count label is a direct child of the list, outside the scroll area. With a single record,
// the size hint falls below the cap.
TEST_F(HistoryListTest, ManyRecordsScrollInsideTheCappedArea)
{
    std::vector<TranslationRecord> records;
    for (int i = 0; i < 30; ++i)
        records.push_back(record(u"Page"_s, u"Safari"_s, u""_s));
    list.setRecords(records);
    list.show();
    auto* scroll = list.findChild<QScrollArea*>(u"historyScroll"_s);
    EXPECT_LE(scroll->height(), TranslationHistoryList::maximumListHeight);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_EQ(list.findChild<QLabel*>(u"historyCount"_s)->parentWidget(), &list); // the header stays outside

    list.setRecords({records.front()});
    EXPECT_LT(scroll->sizeHint().height(), TranslationHistoryList::maximumListHeight);
}

} // namespace
