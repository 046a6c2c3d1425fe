/*
 * Tests the vocabulary import and export file helpers and the Qt file dialogs they configure.
 * Reads go through VocabularyFiles::readImportFile, and its user-facing error messages are
 * compared as exact strings. Writes go through writeExportFile and are checked for replacing the
 * old content without leaving a second file behind. The dialog tests start a non-modal dialog
 * through QtFileDialogs, find it among the visible top-level widgets, drive it directly, and
 * process events before checking what the callback received. The start-folder test depends on
 * HOME, so it saves HOME and puts it back at the end.
 */
#include "ui/vocabulary/VocabularyFiles.h"
#include "support/QtPrinters.h"
#include "support/Async.h"
#include "ui/shared/QtFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// Returns the path even when the write fails. The failure is non-fatal, so the caller's own checks
// still run and report what they see.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Collapses a read into one comparable string: the error message, or the marker "<read>" when the
// read succeeds. An unexpected success therefore shows up as a mismatch against the expected
// message.
QString readFailure(const QString& path)
{
    const auto result = VocabularyFiles::readImportFile(path);
    return result ? u"<read>"_s : result.error().message;
}

// A valid exchange file padded with spaces to exactly `size` bytes.
QByteArray paddedJson(qsizetype size)
{
    // One entry, followed by trailing spaces after the closing brace, so the content stays valid
    // JSON at any padded size.
    QByteArray json = R"({"format":"parlo-dictionary","schemaVersion":1,"name":"N","version":1,"entries":[{"aliases":["あ"],"term":"A"}]})";
    // Precondition: size is at least the JSON's own length. For 1024 * 1024, the spaces fill the
    // rest of the mebibyte.
    json.append(QByteArray(size - json.size(), ' '));
    return json;
}

TEST(VocabularyImportFile, ReadsUpToTheCapAndLeavesTheVerdictToTheReader)
{
    QTemporaryDir dir;
    // Exactly 1024 * 1024 bytes is accepted and parsed, and the upper-case extension is accepted
    // as well.
    const auto whole = VocabularyFiles::readImportFile(writeFile(dir, u"a.JSON"_s, paddedJson(1024 * 1024)));
    ASSERT_TRUE(whole) << whole.error().message.toStdString();
    EXPECT_EQ(whole->entries.size(), 1);

    const QString tooLarge = u"辞書ファイルは 1 MiB 以下にしてください。"_s;
    // One byte over the cap gives the size message, and so does a file five times the cap.
    EXPECT_EQ(readFailure(writeFile(dir, u"b.json"_s, paddedJson(1024 * 1024 + 1))), tooLarge);
    EXPECT_EQ(readFailure(writeFile(dir, u"c.json"_s, paddedJson(5 * 1024 * 1024))), tooLarge);

    // An empty .txt file reads as an empty entry list, not as an error.
    const auto empty = VocabularyFiles::readImportFile(writeFile(dir, u"empty.txt"_s, {}));
    ASSERT_TRUE(empty) << empty.error().message.toStdString();
    EXPECT_TRUE(empty->entries.isEmpty());
    // A .md file is refused by its extension, whatever its content.
    EXPECT_EQ(readFailure(writeFile(dir, u"notes.md"_s, "あ=A")), u"JSON・CSV・TXT の辞書ファイルを選んでください。"_s);
}

TEST(VocabularyImportFile, RefusesAnythingButARegularFileWithoutWaiting)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"words.txt"_s);
    // A named pipe with a .txt name gets past the extension, so only the file-type check can
    // refuse it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString special = u"フォルダや特殊なファイルは読み込めません。辞書ファイルを選んでください。"_s;
    EXPECT_EQ(readFailure(fifo), special); // an ordinary open would wait here for a writer
    // /dev/zero is a character device that never ends. It gets the same message as the pipe and
    // the folder.
    EXPECT_EQ(readFailure(u"/dev/zero"_s), special);
    EXPECT_EQ(readFailure(dir.path()), special);
    // A missing path has its own message, separate from the special-file one.
    EXPECT_EQ(readFailure(dir.filePath(u"none.json"_s)), u"ファイルが見つかりません。"_s);
}

TEST(VocabularyExportFile, ReplacesAnExistingFileOrSaysItCannot)
{
    QTemporaryDir dir;
    // The old content is longer than the new, so any leftover bytes would show if the file were
    // not fully replaced.
    const QString path = writeFile(dir, VocabularyFiles::exportFileName(), "old contents, longer than the new");
    ASSERT_TRUE(VocabularyFiles::writeExportFile(path, "new"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");
    // Listing the folder's files also pins the value of exportFileName().
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Parlo-dictionary.json"_s}); // no temporary left

    // A path whose parent folder does not exist must fail with the save message.
    const auto failed = VocabularyFiles::writeExportFile(dir.filePath(u"missing/x.json"_s), "new");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, u"ファイルを保存できませんでした。書き込める場所を選んでください。"_s);
}

// --- The dialogs -----------------------------------------------------------------------

QFileDialog* openDialog()
{
    // Hidden dialogs are skipped. nullptr means no file dialog is visible.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(QtFileDialogs, OpenOffersVocabularyFilesAndReportsTheChoiceOnce)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"words.csv"_s, "aliases,term\n");
    QtFileDialogs dialogs;
    QList<std::optional<QString>> answers;
    // The callback appends every answer, so a second report of the same choice would show as a
    // second element.
    dialogs.beginOpen(VocabularyFiles::importDialog(), [&](std::optional<QString> chosen) { answers.append(chosen); });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"辞書を読み込む"_s);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    // Exactly the types the importer reads: no "*.asc" or "*,v" of the text type.
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"辞書ファイル (*.json *.csv *.txt)"_s});
    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // protected in QFileDialog
    // Events are processed before the check, so an answer delivered after accept() still arrives.
    // The list must hold just the one path.
    QApplication::processEvents();
    EXPECT_EQ(answers, (QList<std::optional<QString>>{path}));
}

// The dialog opens large enough that the list's names, sizes and dates are not cut.
TEST(QtFileDialogs, OpenAtASizeThatShowsTheColumns)
{
    QTemporaryDir dir;
    // A long file name and a 41000-byte file make wide name and size cells that the columns have
    // to fit.
    writeFile(dir, u"Parlo-dictionary-2026-01-15-exported.json"_s, QByteArray(41000, 'x'));
    QtFileDialogs dialogs;
    dialogs.beginOpen(VocabularyFiles::importDialog(), [](std::optional<QString>) {});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(dir.path());
    // The file list of the widget-based dialog is the QTreeView named "treeView".
    auto* list = dialog->findChild<QTreeView*>(u"treeView"_s);
    ASSERT_NE(list, nullptr);
    // The file system model fills in asynchronously. The test waits up to 5000 ms for the one row,
    // then runs a few more event rounds so the column sizing settles.
    ASSERT_TRUE(test::runUntil([&] { return list->model()->rowCount(list->rootIndex()) == 1; }, 5000));
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
    // Each visible column among the first four must be at least as wide as its delegate's size
    // hint for the one row.
    for (int column = 0; column < 4; ++column) {
        if (list->isColumnHidden(column))
            continue;
        // What the row's cell needs to show uncut.
        const QModelIndex cell = list->model()->index(0, column, list->rootIndex());
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.features |= QStyleOptionViewItem::HasDisplay;
        const int needed = list->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
        EXPECT_GE(list->columnWidth(column), needed) << column << " " << cell.data().toString().toStdString();
    }
    dialog->close();

    // A large screen gets 900×600. An 800×600 screen gets 720×540, which is 90% of each side in
    // this case.
    EXPECT_EQ(QtFileDialogs::openingSize({1920, 1050}), QSize(900, 600));
    EXPECT_EQ(QtFileDialogs::openingSize({800, 600}), QSize(720, 540));
}

TEST(QtFileDialogs, SaveProposesTheNameAndCancelReportsNothing)
{
    QTemporaryDir dir;
    QtFileDialogs dialogs;
    QList<std::optional<QString>> answers;
    const auto record = [&](std::optional<QString> chosen) { answers.append(chosen); };

    dialogs.beginSave(VocabularyFiles::exportDialog(), record);
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"辞書を書き出す"_s);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), u"json"_s);
    dialog->setDirectory(dir.path());
    // The export file name is already selected when the dialog opens.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"Parlo-dictionary.json"_s);
    // The name is typed without a suffix. defaultSuffix appends .json, so the answer is mine.json
    // in the chosen folder.
    dialog->selectFile(u"mine"_s);
    static_cast<QDialog*>(dialog)->accept(); // protected in QFileDialog
    QApplication::processEvents();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0], dir.filePath(u"mine.json"_s));

    dialogs.beginSave(VocabularyFiles::exportDialog(), record);
    ASSERT_NE(openDialog(), nullptr);
    // Closing without accepting counts as a cancel: the callback still runs once, with nullopt.
    openDialog()->close();
    QApplication::processEvents();
    EXPECT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[1], std::nullopt);
}

TEST(QtFileDialogs, OpenInTheHomeFolderThenInTheLastFolderUsed)
{
    QTemporaryDir home;
    QTemporaryDir chosen;
    const QByteArray savedHome = qgetenv("HOME");
    // HOME points at a fresh folder, so the first start folder is predictable.
    qputenv("HOME", home.path().toLocal8Bit());
    const QString path = writeFile(chosen, u"words.txt"_s, "ぱろ=Parlo\n");
    QtFileDialogs dialogs;
    const auto ignore = [](std::optional<QString>) {};

    dialogs.beginOpen(VocabularyFiles::importDialog(), ignore);
    ASSERT_NE(openDialog(), nullptr);
    // Both sides are compared as canonical paths, so symlinked temporary paths still compare
    // equal.
    EXPECT_EQ(QDir(openDialog()->directory()).canonicalPath(), QDir(home.path()).canonicalPath());
    openDialog()->setDirectory(chosen.path());
    openDialog()->selectFile(path);
    static_cast<QDialog*>(openDialog())->accept(); // protected in QFileDialog
    QApplication::processEvents();

    // The next dialog, open or save, starts where the user last chose a file.
    dialogs.beginSave(VocabularyFiles::exportDialog(), ignore);
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_EQ(QDir(openDialog()->directory()).canonicalPath(), QDir(chosen.path()).canonicalPath());
    openDialog()->close();
    QApplication::processEvents();
    // startFolder() is the remembered folder for as long as that folder exists.
    EXPECT_EQ(QDir(dialogs.startFolder()).canonicalPath(), QDir(chosen.path()).canonicalPath());

    // A folder removed since then is not offered.
    chosen.remove();
    // The fallback is QDir::homePath(), which reads the overridden HOME.
    EXPECT_EQ(dialogs.startFolder(), QDir::homePath());
    qputenv("HOME", savedHome);
}

} // namespace
