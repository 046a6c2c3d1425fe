/*
 * Tests how the session model keeps, saves and exports translation history. Each test builds an
 * AppModel through the shared session fixture, drives it through its public calls, and checks the
 * model's properties and the files left in the fixture's temporary folder. The `history` store is
 * read and written directly, both to set up what is on disk and to check it. Export goes through
 * the fixture's dialog hooks: `exportChoices` records each suggested file name, and `exportPath`,
 * when set, is the location the user picks.
 */
#include "SessionFixture.h"

#include "core/Files.h"
#include "session/TranslationExport.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

struct History : test::SessionFixture, ::testing::Test {
    // Lists only plain files, sorted by name, so a subfolder made by a test is not counted and
    // `front()` is stable.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    // Translates pasted English, which adds it to the history and saves the history.
    void translate(AppModel& model, const QString& english)
    {
        model.pastedEnglish.set(english);
        model.translatePastedText();
        // Reaching idle means the translation has finished; `settle()` then lets the history save
        // that follows it run to completion.
        ASSERT_TRUE(reaches(VoicePhase::idle));
        settle();
    }
};

TEST_F(History, LoadsTheFileOrMovesABrokenOneAside)
{
    AppModel& model = build();
    EXPECT_TRUE(model.translationHistory.get().empty());
    EXPECT_TRUE(filesInFolder().isEmpty()); // switching history on creates no file

    const TranslationRecord record =
        TranslationRecord::make(u"Hello."_s, u"こんにちは。"_s, u"ブラウザ"_s, {}, {},
                                QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc()));
    // The store is written directly, then the setting is switched off and on so the model rereads
    // the file; the record must come back equal in every field.
    ASSERT_TRUE(history.save({record}));
    model.keepsTranslationHistory.set(false);
    model.keepsTranslationHistory.set(true);
    ASSERT_EQ(model.translationHistory.get().size(), 1u);
    EXPECT_EQ(model.translationHistory.get().front(), record);

    // A complete but unparsable file, so the next build meets a load failure rather than a missing
    // file.
    ASSERT_TRUE(core::writeFileAtomically(history.url(), "[{broken"));
    AppModel& reloaded = build();
    EXPECT_TRUE(reloaded.translationHistory.get().empty());
    EXPECT_EQ(reloaded.translationHistoryNotice.get(), QString()); // set aside silently
    const QStringList files = filesInFolder();
    // Exactly one file: the broken one, renamed aside. No new history file exists yet because
    // nothing has been saved since.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().startsWith(u"translation-history.broken-"_s));

    // The first translation after the rename writes a fresh file holding only this record.
    translate(reloaded, u"Hello."_s);
    ASSERT_EQ(reloaded.translationHistory.get().size(), 1u);
    EXPECT_EQ(reloaded.translationHistoryNotice.get(), QString());
    const std::vector<TranslationRecord> saved = history.load();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().source, u"Hello."_s);
}

TEST_F(History, AFailedSaveIsShown)
{
    AppModel& model = build();
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"translation-history.json/inside"_s));
    translate(model, u"Hi."_s);
    EXPECT_EQ(model.translationHistory.get().size(), 1u); // shown, though not saved
    EXPECT_TRUE(model.translationHistoryNotice.get().startsWith(u"翻訳履歴を保存できませんでした"_s))
        << model.translationHistoryNotice.get().toStdString();
}

TEST_F(History, ExportTextAndName)
{
    const QString translation = u"一行目\n二行目"_s;
    // With no title and no URL, the text is just the translation block followed by the source
    // block, separated by a blank line.
    EXPECT_EQ(translationExportText(translation, u"Source"_s, {}, {}),
              u"■ 訳文\n一行目\n二行目\n\n■ 原文\nSource"_s);
    EXPECT_EQ(translationExportText(translation, u"Source"_s, {}, u"https://example.com/a"_s),
              u"https://example.com/a\n\n■ 訳文\n一行目\n二行目\n\n■ 原文\nSource"_s);
    EXPECT_EQ(translationExportText(u"訳"_s, u"S"_s, u"記事"_s, u"https://example.com"_s),
              u"記事\nhttps://example.com\n\n■ 訳文\n訳\n\n■ 原文\nS"_s);
    // The file name carries the date and the time as HHMM, so 14:05 becomes 1405.
    EXPECT_EQ(translationExportFileName(QDateTime(QDate(2026, 3, 3), QTime(14, 5))), u"翻訳 2026-03-03 1405.txt"_s);
}

TEST_F(History, ExportWritesTheShownTranslationWhereTheUserChose)
{
    AppModel& model = build();
    // `translationText` is still empty, so no dialog is shown.
    model.exportTranslation(); // nothing to export: no dialog
    settle();
    EXPECT_TRUE(exportChoices.isEmpty());

    model.translationText.set(u"訳文"_s);
    model.translationSource.set(u"Source"_s);
    // The status is set in advance so the test can check that a cancelled dialog leaves it
    // untouched.
    model.showShellNotice(u"前の状態"_s);
    model.exportTranslation(); // the user cancels
    settle();
    EXPECT_EQ(exportChoices.size(), 1);
    EXPECT_TRUE(exportChoices.front().startsWith(u"翻訳 "_s));
    EXPECT_EQ(model.status.get(), u"前の状態"_s);

    // From here the dialog answers with this path, and the success status names only the file, not
    // its folder.
    exportPath = folder.filePath(u"書き出し.txt"_s);
    model.exportTranslation();
    ASSERT_TRUE(test::runUntil([&] { return model.status.get() != u"前の状態"_s; }));
    EXPECT_EQ(model.status.get(), u"翻訳を書き出しました：書き出し.txt"_s);
    QFile written(*exportPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), u"■ 訳文\n訳文\n\n■ 原文\nSource"_s);

    // The parent folder does not exist, so the write fails and the status carries the failure
    // prefix.
    exportPath = folder.filePath(u"ない/フォルダ.txt"_s);
    model.exportTranslation();
    ASSERT_TRUE(test::runUntil([&] { return model.status.get().startsWith(u"翻訳を書き出せませんでした："_s); }));
}

// The dialog belongs to no run: a dictation started while it is open keeps the status
// line, and the file is written all the same.
TEST_F(History, AnExportAnsweredDuringADictationLeavesItsStatus)
{
    AppModel& model = build();
    model.translationText.set(u"訳文"_s);
    // The dialog's answer waits on this gate, so a dictation can start while the dialog is still
    // open.
    core::OneShot<> answered;
    const QString path = folder.filePath(u"後で.txt"_s);
    model.desktop.chooseExportLocation = [&](QString) -> QCoro::Task<std::optional<QString>> {
        co_await answered;
        co_return path;
    };
    model.exportTranslation();
    settle();
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    const QString recording = model.status.get();

    answered.resume();
    settle();
    EXPECT_TRUE(QFile::exists(path));
    // The export's own success message must not replace the recording's status.
    EXPECT_EQ(model.status.get(), recording);
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));
}

} // namespace
