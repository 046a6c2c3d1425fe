/*
 * Tests drive VocabularySharingView through its own widgets and check the result in the model's
 * dictionary text, the pack ledger in dictionaryPacks, the view's notice and its undo button. The
 * Sharing fixture seeds the dictionary text and then builds and shows the view over the model,
 * dialogs and voice session that VocabularyScreenFixture provides. Its helpers follow the two
 * paths into the dictionary: picking a file (import button, then one answered open dialog, then a
 * preview sheet) and adding an official pack (the row's add button, then the same import sheet).
 * Each test also moves the session into a busy phase or edits the text or ledger behind an open
 * sheet or panel. It then checks that the view refuses to apply a plan made from an older state,
 * even when its apply method is called directly.
 */
#include "VocabularyScreenFixture.h"

#include "ui/vocabulary/PackRemovalPanel.h"
#include "ui/vocabulary/PackReplacementSheet.h"
#include "ui/vocabulary/TopicPackList.h"
#include "ui/vocabulary/VocabularyExportSheet.h"
#include "ui/vocabulary/VocabularyImportSheet.h"
#include "ui/vocabulary/VocabularySharingView.h"

#include "vocabulary/DictionaryPackOperations.h"
#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/ExchangeFiles.h"
#include "vocabulary/OfficialVocabularyPacks.h"
#include "vocabulary/Vocabulary.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using namespace parlo::test;

namespace {

// The constructor stores the dictionary text before it creates the view, so the view starts from
// that text. folder holds the files that tests write. view is owned here and destroyed with the
// fixture.
struct Sharing : VocabularyScreenFixture {
    explicit Sharing(const QString& text = {})
    {
        model.dictionary.set(text);
        view = std::make_unique<VocabularySharingView>(vocabulary, dialogs, true);
        view->show();
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        // The QFile is closed by its destructor when write returns, so every byte is on disk
        // before the view is asked to read the path.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    void chooseFile(const QString& path)
    {
        child<QPushButton>(view.get(), u"importButton"_s)->click();
        // Clicking import must leave exactly one dialog waiting. Because this function returns
        // void, a failed ASSERT returns early and the answer is never given.
        ASSERT_EQ(dialogs.pendingCount(), 1);
        dialogs.answer(path);
    }
    QWidget* packRow(const OfficialPack& pack) { return view->packList()->row(pack.id); }
    // Two clicks are needed: the row's add button opens the import sheet that previews the pack,
    // and the sheet's own add button applies it.
    void install(const OfficialPack& pack)
    {
        child<QPushButton>(packRow(pack), u"addButton"_s)->click();
        ASSERT_NE(view->importSheet(), nullptr);
        child<QPushButton>(view->importSheet(), u"addButton"_s)->click();
    }
    void triggerMenu(const OfficialPack& pack, const QString& action)
    {
        // Finds the action by object name under the row's menu button and triggers it directly,
        // without popping the menu up.
        child<QAction>(child<QToolButton>(packRow(pack), u"menuButton"_s), action)->trigger();
    }

    QTemporaryDir folder;
    std::unique_ptr<VocabularySharingView> view;
};

// The first pack in the official table. Every pack test below uses it.
const OfficialPack& firstPack()
{
    return OfficialVocabularyPacks::all().first();
}

TEST(VocabularySharingView, AFileIsPreviewedTickedAppliedAndUndoneWithItsLedger)
{
    // The seeded text has one comment line and one entry, あ=A. The file repeats that entry and
    // adds two new ones, so the counts below are 2 new, 1 already registered and 0 conflicts.
    Sharing sharing(u"# 自分の単語\nあ=A\n"_s);
    // The ledger is captured before the import so the undo can be compared with it exactly.
    const auto before = sharing.model.dictionaryPacks.get();
    sharing.chooseFile(sharing.write(u"words.txt"_s, "あ=A\nびー=B\nしー=C\n"));
    EXPECT_EQ(sharing.dialogs.openRequests().first().title, u"辞書を読み込む"_s);

    VocabularyImportSheet* sheet = sharing.view->importSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(textOf(sheet, u"titleLabel"_s), u"テキストの辞書"_s);
    EXPECT_EQ(textOf(sheet, u"countsLabel"_s), u"新規 2件 · 登録済み 1件 · 競合 0件"_s);
    EXPECT_EQ(textOf(sheet, u"addButton"_s), u"2件を追加"_s);
    // A filter button exists only for a kind that occurs. With 0 conflicts there is no conflict
    // filter.
    EXPECT_NE(sheet->filterButton(VocabularyImportFilter::duplicate), nullptr);
    EXPECT_EQ(sheet->filterButton(VocabularyImportFilter::conflict), nullptr);

    // Unticking the last row through its check box.
    QTreeWidgetItem* last = sheet->rowList()->topLevelItem(2);
    // Unticking しー=C changes the row's note and the selection count (2 new minus 1 unticked gives
    // 1). The counts label describes the file, not the selection, so it stays the same.
    last->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(last->text(1), u"追加しません。"_s);
    EXPECT_EQ(textOf(sheet, u"selectionCountLabel"_s), u"1件を選択"_s);
    EXPECT_EQ(textOf(sheet, u"countsLabel"_s), u"新規 2件 · 登録済み 1件 · 競合 0件"_s);
    EXPECT_FALSE(sheet->rowList()->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable); // the duplicate
    child<QPushButton>(sheet, u"addButton"_s)->click();

    EXPECT_EQ(sharing.model.dictionary.get(), u"# 自分の単語\nあ=A\nびー=B"_s); // appended lines get no final line end
    // The import adds one record to the ledger, and the undo below removes it again.
    EXPECT_EQ(sharing.model.dictionaryPacks.get().imported.size(), 1);
    EXPECT_EQ(sharing.view->notice(), u"「テキストの辞書」から1件追加しました。"_s);
    EXPECT_EQ(sharing.view->importSheet(), nullptr);
    EXPECT_TRUE(isShown(sharing.view.get(), u"undoButton"_s));
    EXPECT_EQ(textOf(sharing.view.get(), u"undoButton"_s), u"「テキストの辞書」からの追加を取り消す"_s);

    child<QPushButton>(sharing.view.get(), u"undoButton"_s)->click();
    // The undo restores the seeded text exactly, including its final line end, and the ledger is
    // equal to the snapshot.
    EXPECT_EQ(sharing.model.dictionary.get(), u"# 自分の単語\nあ=A\n"_s);
    EXPECT_EQ(sharing.model.dictionaryPacks.get(), before);
    EXPECT_EQ(sharing.view->notice(), u"「テキストの辞書」からの追加の前に戻しました。"_s);
    EXPECT_FALSE(isShown(sharing.view.get(), u"undoButton"_s));
}

TEST(VocabularySharingView, APreviewOfAnOlderTextCannotBeApplied)
{
    Sharing sharing;
    sharing.chooseFile(sharing.write(u"words.csv"_s, "aliases,term\nびー,B\n"));
    VocabularyImportSheet* sheet = sharing.view->importSheet();
    ASSERT_NE(sheet, nullptr);
    // A recording phase only disables add for the time being. Back at idle the preview still
    // matches the text, so add is enabled again.
    ASSERT_TRUE(sharing.session.enter(VoicePhase::recording));
    EXPECT_EQ(textOf(sheet, u"stateNotice"_s), u"録音・処理が終わると追加できます。"_s);
    EXPECT_FALSE(child<QPushButton>(sheet, u"addButton"_s)->isEnabled());
    ASSERT_TRUE(sharing.session.enter(VoicePhase::idle));
    EXPECT_TRUE(child<QPushButton>(sheet, u"addButton"_s)->isEnabled());

    // A change of the text makes the preview stale for good: add stays disabled even though the
    // session is idle.
    sharing.model.dictionary.set(u"しー=C"_s);
    EXPECT_EQ(textOf(sheet, u"stateNotice"_s), u"辞書が更新されました。閉じてから、もう一度追加を開いてください。"_s);
    EXPECT_FALSE(child<QPushButton>(sheet, u"addButton"_s)->isEnabled());
    // Calling applyImport directly gets past the disabled button. The view itself must still
    // refuse, leaving the text and the sheet as they were.
    sharing.view->applyImport(sheet->draft().preview);
    EXPECT_EQ(sharing.model.dictionary.get(), u"しー=C"_s);
    EXPECT_EQ(sharing.view->importSheet(), sheet);
    child<QPushButton>(sheet, u"cancelButton"_s)->click();
    // Cancelling clears the pending import state along with the sheet.
    EXPECT_FALSE(sharing.view->importing().has_value());
}

TEST(VocabularySharingView, RefusedFilesLeaveTheirMessageAndOpenNoPreview)
{
    Sharing sharing;
    // Ten bytes over maximumFileBytes, so the size check has to refuse it.
    const QString big = sharing.write(u"big.txt"_s, QByteArray(VocabularyExchange::maximumFileBytes + 10, 'a'));
    const QString pipe = sharing.folder.filePath(u"pipe.txt"_s);
    // mkfifo creates a named pipe, which is not a regular file and should be refused as a special
    // file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString wrongType = sharing.write(u"words.md"_s, "あ=A\n");

    struct Case {
        QString path;
        QString notice;
    };
    const Case cases[] = {
        {big, u"辞書ファイルは 1 MiB 以下にしてください。"_s},
        {pipe, u"フォルダや特殊なファイルは読み込めません。辞書ファイルを選んでください。"_s},
        {wrongType, u"JSON・CSV・TXT の辞書ファイルを選んでください。"_s},
    };
    // Each case goes through the full dialog path, and the path is printed on failure to show
    // which case broke. No case may open a preview.
    for (const Case& c : cases) {
        sharing.chooseFile(c.path);
        EXPECT_EQ(sharing.view->notice(), c.notice) << c.path.toStdString();
        EXPECT_TRUE(isShown(sharing.view.get(), u"sharingNotice"_s));
        EXPECT_EQ(sharing.view->importSheet(), nullptr);
    }

    // A session started while the dialog was open: the file is not read.
    child<QPushButton>(sharing.view.get(), u"importButton"_s)->click();
    ASSERT_TRUE(sharing.session.enter(VoicePhase::recording));
    // The answer arrives while the session is recording, so the file is not read and no import
    // starts.
    sharing.dialogs.answer(sharing.write(u"fine.txt"_s, "あ=A\n"));
    EXPECT_FALSE(sharing.view->importing().has_value());
}

TEST(VocabularySharingView, APackIsInstalledSwitchedAndItsUndoDroppedBySwitching)
{
    Sharing sharing;
    const OfficialPack& pack = firstPack();
    // Before installation the detail label shows the pack's word count followed by 語.
    EXPECT_EQ(textOf(sharing.packRow(pack), u"detailLabel"_s),
              QString::number(pack.package.entries.size()) + u'語');
    sharing.install(pack);

    const qsizetype words = pack.package.entries.size();
    EXPECT_EQ(sharing.view->notice(), u"「"_s + pack.package.name + u"」から"_s + QString::number(words) + u"語を追加しました。"_s);
    EXPECT_EQ(textOf(sharing.view.get(), u"undoButton"_s), u"「"_s + pack.package.name + u"」の追加を取り消す"_s);
    EXPECT_EQ(textOf(sharing.packRow(pack), u"detailLabel"_s), QString::number(words) + u"語を使用中"_s);
    auto* toggle = child<QCheckBox>(sharing.packRow(pack), u"enabledSwitch"_s);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(child<QPushButton>(sharing.packRow(pack), u"addButton"_s)->isVisibleTo(sharing.view.get()));

    // Switching the pack off only marks its ledger record disabled. The words stay in the text,
    // and the install's undo is dropped.
    toggle->click();
    EXPECT_FALSE(sharing.model.dictionaryPacks.get().packs.value(pack.id).enabled);
    EXPECT_EQ(sharing.view->notice(), u"「"_s + pack.package.name + u"」をオフにしました。単語は辞書に残しています。"_s);
    EXPECT_EQ(textOf(sharing.packRow(pack), u"detailLabel"_s), u"オフ・"_s + QString::number(words) + u"語を辞書に残しています"_s);
    EXPECT_FALSE(isShown(sharing.view.get(), u"undoButton"_s));

    // Busy: every pack control is disabled, and a switch turned anyway does nothing.
    ASSERT_TRUE(sharing.session.enter(VoicePhase::finishing));
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(child<QToolButton>(sharing.packRow(pack), u"menuButton"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(sharing.view.get(), u"importButton"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(sharing.view.get(), u"exportButton"_s)->isEnabled());
    // A direct call gets past the disabled switch. The ledger must still show the pack as off.
    sharing.view->setPackEnabled(pack, true);
    EXPECT_FALSE(sharing.model.dictionaryPacks.get().packs.value(pack.id).enabled);
}

TEST(VocabularySharingView, RemovingAPackConfirmsInlineAndAnyChangeClosesThePanel)
{
    // The seeded entry じぶん=自分 belongs to the user. It must survive the pack's removal.
    Sharing sharing(u"じぶん=自分\n"_s);
    const OfficialPack& pack = firstPack();
    sharing.install(pack);
    const QString installed = sharing.model.dictionary.get();

    sharing.triggerMenu(pack, u"removeAction"_s);
    PackRemovalPanel* panel = sharing.view->removalPanel();
    ASSERT_NE(panel, nullptr);
    // Opening the removal panel also clears the earlier install notice.
    EXPECT_TRUE(panel->isVisibleTo(sharing.view.get()));
    EXPECT_EQ(sharing.view->notice(), QString());
    ASSERT_TRUE(sharing.session.enter(VoicePhase::recording));
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    ASSERT_TRUE(sharing.session.enter(VoicePhase::idle));

    // A change of the text closes it; so does switching the pack (which also drops the undo).
    sharing.model.dictionary.set(installed + u"\nべつ=別\n"_s);
    EXPECT_EQ(sharing.view->removalPanel(), nullptr);
    sharing.triggerMenu(pack, u"removeAction"_s);
    ASSERT_NE(sharing.view->removalPanel(), nullptr);
    child<QCheckBox>(sharing.packRow(pack), u"enabledSwitch"_s)->click();
    EXPECT_EQ(sharing.view->removalPanel(), nullptr);
    // Closing through the switch also clears the view's removal state, not just the panel widget.
    EXPECT_FALSE(sharing.view->removal().has_value());

    sharing.triggerMenu(pack, u"removeAction"_s);
    sharing.view->removalPanel()->removeButton()->click();
    // The text is parsed rather than compared, and only the two user entries remain, in order. The
    // seeded 自分 comes before the 別 appended after the install.
    const Vocabulary kept = parseVocabulary(sharing.model.dictionary.get());
    ASSERT_EQ(kept.entries.size(), 2);
    EXPECT_EQ(kept.entries[0].term, u"自分"_s);
    EXPECT_EQ(kept.entries[1].term, u"別"_s);
    EXPECT_FALSE(sharing.model.dictionaryPacks.get().packs.contains(pack.id));
    EXPECT_EQ(sharing.view->notice(), u"「"_s + pack.package.name + u"」の"_s
                                          + QString::number(pack.package.entries.size()) + u"語を削除しました。"_s);
    // Once the pack is out of the ledger, its row offers add again.
    EXPECT_TRUE(child<QPushButton>(sharing.packRow(pack), u"addButton"_s)->isVisibleTo(sharing.view.get()));
    child<QPushButton>(sharing.view.get(), u"undoButton"_s)->click();
    // Undoing the removal puts the pack's ledger record back.
    EXPECT_TRUE(sharing.model.dictionaryPacks.get().packs.contains(pack.id));
}

TEST(VocabularySharingView, AReinstallShowsItsPlanAndRefusesAStaleOne)
{
    Sharing sharing;
    const OfficialPack& pack = firstPack();
    sharing.install(pack);
    sharing.triggerMenu(pack, u"replaceAction"_s);
    PackReplacementSheet* sheet = sharing.view->replacementSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(textOf(sheet, u"titleLabel"_s), u"「"_s + pack.package.name + u"」を入れ直す"_s);
    // Freshly installed at the current version, the label names only that version and marks it as
    // the newest. The confirm button reads as a reinstall.
    EXPECT_EQ(textOf(sheet, u"versionLabel"_s), u"第"_s + QString::number(pack.package.version) + u"版（最新）"_s);
    EXPECT_EQ(textOf(sheet, u"confirmButton"_s), u"入れ直す"_s);
    EXPECT_FALSE(isShown(sheet, u"stateNotice"_s));

    // A change of the ledger alone makes the plan stale.
    sharing.model.setPackEntryEnabled(pack.id, false);
    EXPECT_EQ(textOf(sheet, u"stateNotice"_s), u"辞書が更新されました。閉じてから、もう一度開いてください。"_s);
    EXPECT_FALSE(child<QPushButton>(sheet, u"confirmButton"_s)->isEnabled());
    // The text is captured so the test can show that the refused direct apply below leaves it
    // untouched.
    const QString text = sharing.model.dictionary.get();
    sharing.view->applyReplacement();
    EXPECT_EQ(sharing.view->replacementSheet(), sheet);
    EXPECT_EQ(sharing.model.dictionary.get(), text);
    child<QPushButton>(sheet, u"cancelButton"_s)->click();
    // Cancelling clears the replacement state as well as the sheet.
    EXPECT_FALSE(sharing.view->replacing().has_value());
}

TEST(VocabularySharingView, AnUpdateReplacesThePacksWordsAsOneUndoableChange)
{
    Sharing sharing;
    const OfficialPack& pack = firstPack();
    // An update needs an older version to start from, so the table's pack must be past version 1.
    ASSERT_GT(pack.package.version, 1);
    // Installed from the first version of the table.
    OfficialPack first = pack;
    first.package.version = 1;
    // mid(0, firstVersionCount) takes the first firstVersionCount entries of the current table.
    // The older install therefore matches the start of the newer one.
    first.package.entries = pack.package.entries.mid(0, pack.firstVersionCount);
    // The plan installs that older pack into an empty text with an empty ledger. The model applies
    // it as a change of its own, labelled 準備, so the test can later undo back to plan.text.
    const auto plan = DictionaryPacks::install(first, {}, {});
    sharing.model.applyDictionaryChange(plan.text, plan.ledger, u"準備"_s);
    EXPECT_EQ(textOf(sharing.packRow(pack), u"updateLabel"_s),
              u"最新版（第"_s + QString::number(pack.package.version) + u"版）があります"_s);

    sharing.triggerMenu(pack, u"replaceAction"_s);
    PackReplacementSheet* sheet = sharing.view->replacementSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(textOf(sheet, u"versionLabel"_s), u"第1版 → 第"_s + QString::number(pack.package.version) + u'版');
    EXPECT_EQ(textOf(sheet, u"confirmButton"_s), u"置き換える"_s);
    // Confirming replaces the older pack with the current one as a single change, which one undo
    // below reverts.
    child<QPushButton>(sheet, u"confirmButton"_s)->click();

    // Only the tail past the first version is new, and nothing is updated or removed. For example,
    // 30 entries with a firstVersionCount of 20 would report 10 added.
    const QString added = QString::number(pack.package.entries.size() - pack.firstVersionCount);
    EXPECT_EQ(sharing.view->replacementSheet(), nullptr);
    EXPECT_EQ(sharing.model.dictionaryPacks.get().packs.value(pack.id).version, pack.package.version);
    EXPECT_EQ(sharing.view->notice(), u"「"_s + pack.package.name + u"」を第"_s + QString::number(pack.package.version)
                                          + u"版にしました（追加"_s + added + u"語・更新0語・削除0語）。"_s);
    EXPECT_EQ(textOf(sharing.view.get(), u"undoButton"_s), u"「"_s + pack.package.name + u"」の置き換えを取り消す"_s);
    child<QPushButton>(sharing.view.get(), u"undoButton"_s)->click();
    // After the undo the text is exactly the older install's text.
    EXPECT_EQ(sharing.model.dictionary.get(), plan.text);
}

TEST(VocabularySharingView, ChosenEntriesAreExportedAndTheSheetCloses)
{
    Sharing sharing(u"# メモ\n"_s);
    // A text with only a comment line has no entries, so export starts disabled and is enabled
    // once entries exist.
    EXPECT_FALSE(child<QPushButton>(sharing.view.get(), u"exportButton"_s)->isEnabled());
    sharing.model.dictionary.set(u"あ=A\nい=B\nう=C\n"_s);
    child<QPushButton>(sharing.view.get(), u"exportButton"_s)->click();
    VocabularyExportSheet* sheet = sharing.view->exportSheet();
    ASSERT_NE(sheet, nullptr);
    // Row 1 is い=B. Only that row is ticked, so the file must hold the single term B.
    sheet->entryList()->item(1)->setCheckState(Qt::Checked);
    sheet->saveButton()->click();
    const QString path = sharing.folder.filePath(u"out.json"_s);
    ASSERT_TRUE(sharing.dialogs.answer(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The written file is read back through the same exchange reader as imports, using the json
    // type.
    const auto package = readExchangeFile(file.readAll(), u"json"_s);
    ASSERT_TRUE(package.hasValue());
    ASSERT_EQ(package->entries.size(), 1);
    EXPECT_EQ(package->entries.first().term, u"B"_s);
    EXPECT_EQ(sharing.view->notice(), u"選んだ1件をファイルに書き出しました。"_s);
    EXPECT_EQ(sharing.view->exportSheet(), nullptr);
}

} // namespace
