/*
 * Checks the row heights and widths that `ImportRowDelegate` reports. An entry cell is as tall as
 * `EntryListDelegate` makes it, plus `rowPadding` above and below. A status cell that fits on one
 * line is no taller than the entry beside it, while a long status wraps within the width given to
 * the delegate and grows taller instead of being cut.
 */
#include "ui/vocabulary/ImportRowDelegate.h"
#include "ui/vocabulary/EntryListDelegate.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;

TEST(ImportRowDelegate, RowsArePaddedAndALongStatusWrapsInsteadOfBeingCut)
{
    QTreeWidget list;
    list.setColumnCount(2);
    // Per-row heights are needed so that each row's size hint, including the taller wrapped
    // status, is honoured.
    list.setUniformRowHeights(false);
    auto* delegate = new ImportRowDelegate(1, 200, &list);
    list.setItemDelegate(delegate);
    auto* brief = new QTreeWidgetItem(QStringList{u"Codex"_s, u"登録済みです。"_s});
    // The secondary text role carries the reading line that the entry delegate draws under the
    // term.
    brief->setData(0, EntryListDelegate::secondaryTextRole, u"こーでっくす"_s);
    auto* wordy = new QTreeWidgetItem(
        QStringList{u"壊れた行"_s, u"読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_s});
    wordy->setData(0, EntryListDelegate::secondaryTextRole, u"あ=い"_s);
    list.addTopLevelItems({brief, wordy});

    const QStyleOptionViewItem option;
    const auto heightOf = [&](QTreeWidgetItem* item, int column) {
        return delegate->sizeHint(option, list.indexFromItem(item, column)).height();
    };
    EntryListDelegate plain;
    // The plain entry delegate supplies the unpadded height that the padded height is measured
    // against.
    const int entryHeight = plain.sizeHint(option, list.indexFromItem(brief, 0)).height();
    EXPECT_EQ(heightOf(brief, 0), entryHeight + 2 * ImportRowDelegate::rowPadding);
    EXPECT_LE(heightOf(brief, 1), heightOf(brief, 0)) << "one line of status fits beside the entry";
    EXPECT_GT(heightOf(wordy, 1), heightOf(wordy, 0)) << "the long status takes the lines it needs";
    // The wrapped status cell reports exactly the 200 passed to the delegate as its width.
    EXPECT_EQ(delegate->sizeHint(option, list.indexFromItem(wordy, 1)).width(), 200);
}
