/*
 * Tests VocabularyExportSheet, PackRemovalPanel and StyledLabel on their own, without the sharing
 * view around them. The export tests build a ten-row draft from dictionary text and drive the
 * sheet through its buttons and the dialogs object. They read each saved file back with
 * readExchangeFile to check the package name and the order of its terms. They also check when the
 * sheet refuses to save, keeps a problem message, or ignores input while a save dialog is open or
 * after the sheet is gone. The panel and label tests check that any markup in names or words is
 * shown as plain text, and that label colours follow the application palette.
 */
#include "support/QtPrinters.h"
#include "ui/design/StyledLabel.h"
#include "ui/fakes/FakeFileDialogs.h"
#include "ui/vocabulary/PackRemovalPanel.h"
#include "ui/vocabulary/VocabularyExportSheet.h"

#include "vocabulary/ExchangeFiles.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// The comment line does not become a row. The tenth line, T9, has no reading but still becomes row
// 9, as the export of T9 below shows, so the draft has ten rows.
VocabularyExportDraft tenEntries()
{
    QStringList lines{u"# not an entry"_s};
    for (int i = 0; i < 10; ++i)
        lines.append(i == 9 ? u"T9"_s : u"よみ"_s + QString::number(i) + u"=T"_s + QString::number(i));
    return VocabularyExportDraft::fromDictionary(lines.join(u'\n'));
}

void tick(VocabularyExportSheet& sheet, int row)
{
    sheet.entryList()->item(row)->setCheckState(Qt::Checked);
}

// Returns the package name followed by its terms in file order. An unreadable or invalid file
// yields a single marker, so a failed comparison prints something useful instead of crashing.
QStringList termsIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {u"<unreadable>"_s};
    const auto package = readExchangeFile(file.readAll(), u"json"_s);
    QStringList terms{package ? package->name : u"<invalid>"_s};
    if (package) {
        for (const auto& item : package->entries)
            terms.append(item.term);
    }
    return terms;
}

TEST(VocabularyExportSheet, SavesTheTickedEntriesInVocabularyOrder)
{
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    VocabularyExportSheet sheet(tenEntries(), dialogs);
    sheet.show();
    QSignalSpy saved(&sheet, &VocabularyExportSheet::saved);
    EXPECT_EQ(sheet.nameField()->text(), u"マイ辞書"_s);
    EXPECT_EQ(sheet.countLabel()->text(), u"0件選択"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    EXPECT_TRUE(sheet.problemLabel()->isHidden());

    // The rows are ticked out of order, but the saved file lists T2, T5 and T9 in vocabulary
    // order.
    for (int row : {5, 2, 9})
        tick(sheet, row);
    EXPECT_EQ(sheet.countLabel()->text(), u"3件選択"_s);
    // A name of only whitespace counts as empty and disables save.
    sheet.nameField()->setText(u" \t\n"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // The spaces around the name are dropped in the saved file, while the field keeps them. The %1
    // is kept as literal text.
    sheet.nameField()->setText(u"  共有%1  "_s);
    ASSERT_TRUE(sheet.saveButton()->isEnabled());

    sheet.saveButton()->click();
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, u"Parlo-dictionary.json"_s);
    // While the dialog is open nothing in the sheet reacts, Escape included.
    EXPECT_TRUE(sheet.isSaving());
    EXPECT_FALSE(sheet.saveButton()->isEnabledTo(&sheet));
    EXPECT_FALSE(sheet.cancelButton()->isEnabledTo(&sheet));
    QSignalSpy cancelled(&sheet, &VocabularyExportSheet::cancelRequested);
    sheet.reject();
    EXPECT_EQ(cancelled.size(), 0);

    const QString path = dir.filePath(u"shared.json"_s);
    ASSERT_TRUE(dialogs.answer(path));
    EXPECT_FALSE(sheet.isSaving());
    ASSERT_EQ(saved.size(), 1);
    // The saved signal carries the number of entries written, here 3.
    EXPECT_EQ(saved[0][0].value<qsizetype>(), 3);
    EXPECT_EQ(termsIn(path), (QStringList{u"共有%1"_s, u"T2"_s, u"T5"_s, u"T9"_s}));
    EXPECT_EQ(sheet.nameField()->text(), u"  共有%1  "_s);
    EXPECT_TRUE(sheet.isVisible()); // closing is the owner's answer to `saved`
}

TEST(VocabularyExportSheet, ProblemsStayUntilAnotherFailure)
{
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    VocabularyExportSheet sheet(tenEntries(), dialogs);
    QSignalSpy saved(&sheet, &VocabularyExportSheet::saved);
    sheet.selectAllButton()->click();
    EXPECT_EQ(sheet.countLabel()->text(), u"10件選択"_s);

    // Refused before any dialog opens.
    sheet.nameField()->setText(QString(101, u'名'));
    sheet.saveButton()->click();
    EXPECT_EQ(dialogs.saveRequests().size(), 0);
    EXPECT_EQ(sheet.problemLabel()->text(), u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_s);
    EXPECT_FALSE(sheet.problemLabel()->isHidden());

    // A write that fails shows its own message; a cancelled dialog leaves it.
    sheet.nameField()->setText(u"ok"_s);
    sheet.saveButton()->click();
    // The missing subfolder does not exist in the fresh temporary directory, so writing there
    // fails.
    ASSERT_TRUE(dialogs.answer(dir.filePath(u"missing/x.json"_s)));
    EXPECT_EQ(sheet.problemLabel()->text(), u"ファイルを保存できませんでした。書き込める場所を選んでください。"_s);
    sheet.saveButton()->click();
    // A dialog answered with no path leaves the earlier failure message in place and makes save
    // usable again.
    ASSERT_TRUE(dialogs.answer(std::nullopt));
    EXPECT_EQ(sheet.problemLabel()->text(), u"ファイルを保存できませんでした。書き込める場所を選んでください。"_s);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    EXPECT_EQ(saved.size(), 0);

    sheet.clearButton()->click();
    EXPECT_EQ(sheet.countLabel()->text(), u"0件選択"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    QSignalSpy cancelled(&sheet, &VocabularyExportSheet::cancelRequested);
    sheet.cancelButton()->click();
    // With no dialog open, the cancel button and reject() each emit cancelRequested once, which
    // gives 2.
    sheet.reject();
    EXPECT_EQ(cancelled.size(), 2);
}

TEST(VocabularyExportSheet, ADialogAnsweredAfterTheSheetClosedWritesNothing)
{
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    auto sheet = std::make_unique<VocabularyExportSheet>(tenEntries(), dialogs);
    sheet->selectAllButton()->click();
    sheet->saveButton()->click();
    // The sheet is destroyed while its save dialog is still waiting. The later answer is still
    // delivered, but no file may appear.
    sheet.reset();
    ASSERT_TRUE(dialogs.answer(dir.filePath(u"late.json"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"late.json"_s)));
}

TEST(VocabularyExportSheet, AnEmptyDraftOffersNothing)
{
    FakeFileDialogs dialogs;
    VocabularyExportSheet sheet(VocabularyExportDraft::fromDictionary({}), dialogs);
    // With no entries, select-all ticks nothing and save stays disabled.
    sheet.selectAllButton()->click();
    EXPECT_EQ(sheet.entryList()->count(), 0);
    EXPECT_EQ(sheet.countLabel()->text(), u"0件選択"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
}

TEST(PackRemovalPanel, AsksAndCallsBack)
{
    // The first word has no aliases and a markup-like term, which the word list must show as it
    // is.
    QList<VocabularyExchange::Item> removed{{{}, u"<b>A</b>"_s}, {{u"び"_s}, u"B"_s}};
    const OfficialPack pack{u"p"_s, u"P"_s, {u"%1パック"_s, 1, {}}, 0};
    PackRemovalPanel panel(PackRemovalDraft{pack, {removed, 1, {}, {}}, {}, {}});
    // The question counts the two words in the removed list and keeps the pack name's %1
    // literally.
    EXPECT_EQ(panel.questionLabel()->text(), u"「%1パック」の2語を辞書から削除しますか？"_s);
    ASSERT_NE(panel.wordListLabel(), nullptr);
    EXPECT_EQ(panel.wordListLabel()->textFormat(), Qt::PlainText);
    // The words are joined with 、 and shown as plain text, so <b> stays visible rather than
    // turning into bold.
    EXPECT_EQ(panel.wordListLabel()->text(), u"<b>A</b>、B"_s);
    EXPECT_EQ(panel.removeButton()->text(), u"2語を削除"_s);

    QSignalSpy cancel(&panel, &PackRemovalPanel::cancelRequested);
    QSignalSpy remove(&panel, &PackRemovalPanel::removeRequested);
    // While editing is not allowed, only removal is blocked. Cancelling still emits its signal.
    panel.setCanEdit(false);
    EXPECT_FALSE(panel.removeButton()->isEnabled());
    panel.cancelButton()->click();
    EXPECT_EQ(cancel.size(), 1);
    panel.setCanEdit(true);
    panel.removeButton()->click();
    EXPECT_EQ(remove.size(), 1);

    // A draft with nothing to remove has no word list, and its button reads 外す instead of a word
    // count.
    PackRemovalPanel nothing(PackRemovalDraft{pack, {{}, 2, {}, {}}, {}, {}});
    EXPECT_EQ(nothing.wordListLabel(), nullptr);
    EXPECT_EQ(nothing.removeButton()->text(), u"外す"_s);
}

TEST(StyledLabel, FollowsTheLookAndShowsMarkupAsText)
{
    const QPalette original = QApplication::palette();
    QApplication::setPalette(qtPalette(ColorScheme::light));
    QWidget window;
    auto* label = new StyledLabel(u"<i>%1</i>"_s, QFont(), PaletteColor::warning, &window);
    // Plain text format keeps the <i> markup and the %1 visible as characters.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), paletteColor(PaletteColor::warning, ColorScheme::light));
    QApplication::setPalette(qtPalette(ColorScheme::dark));
    QApplication::processEvents(); // the new look reaches widgets through posted events
    EXPECT_EQ(label->palette().color(QPalette::WindowText), paletteColor(PaletteColor::warning, ColorScheme::dark));
    // setColor switches the label to another palette colour under the current dark scheme.
    label->setColor(PaletteColor::secondaryText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), paletteColor(PaletteColor::secondaryText, ColorScheme::dark));
    // Puts back the palette that was saved at the start, so later tests do not inherit the dark
    // scheme.
    QApplication::setPalette(original);
}

} // namespace
