/*
 * Tests TranslationHistoryStore, which keeps translation records as a JSON array in a single file,
 * and TranslationRecord, which builds, limits and labels one record. Each store test works in a
 * fresh temporary folder with records of a fixed date. The tests cover the exact file form and its
 * permissions, reading other layouts, the 200-record cap, and inserting the newest record while
 * skipping a repeat. They also cover moving an unreadable file aside or keeping it when it cannot
 * be moved, and clearing the file with its broken copies. The record tests pin text limits,
 * truncation notes, titles, excerpts and spoken labels.
 */
#include "support/QtPrinters.h"

#include "translation/TranslationHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parlo;

namespace {

// A failed open gives a marker instead of empty bytes, so a missing file cannot pass as an empty
// one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The ASSERT here only returns from this helper, not from the calling test.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A fixed whole-second UTC time, so dates written and read back compare exactly.
const QDateTime when(QDate(2024, 1, 31), QTime(12, 34, 56), QTimeZone::utc());

TranslationRecord record(const QString& source, const QString& translation = "訳", const QString& pageURL = "")
{
    return TranslationRecord::make(source, translation, "Safari", "Title", pageURL, when);
}

// Sources are "0", "1", …, so order checks can name records by index.
std::vector<TranslationRecord> numbered(int count)
{
    std::vector<TranslationRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back(record(QString::number(i)));
    return records;
}

class TranslationHistoryStoreTest : public ::testing::Test {
protected:
    // Finds copies moved aside, by their name pattern.
    QStringList brokenFiles() const { return QDir(dir.path()).entryList({"translation-history.broken-*"}, QDir::Files); }

    QTemporaryDir dir;
    // The file lives directly in the temporary folder as translation-history.json.
    TranslationHistoryStore store {TranslationHistoryStore::urlIn({dir.path(), dir.path()})};
};

} // namespace

TEST_F(TranslationHistoryStoreTest, RoundTripInTheFileForm)
{
    EXPECT_EQ(store.url(), dir.filePath("translation-history.json"));
    EXPECT_TRUE(store.load().empty());
    // Loading a missing file gives no records and creates nothing.
    EXPECT_FALSE(QFile::exists(store.url())); // reading writes nothing

    TranslationRecord current = record("The \"plan\"\nworks.", "計画は\nうまくいく。", "https://example.com/a");
    TranslationRecord legacy = record("Old one.");
    // Clearing both flags gives a record as an older layout would have stored it.
    legacy.sourceWasTruncated.reset();
    legacy.translationWasTruncated.reset();
    ASSERT_TRUE(store.save({current, legacy}));

    const QByteArray bytes = contents(store.url());
    const QString id = current.id.toString(QUuid::WithoutBraces).toUpper();
    // Keys are sorted and indented by two spaces, slashes and quotes are escaped, the ID is upper
    // case without braces, and the date has whole seconds and a Z.
    EXPECT_TRUE(bytes.startsWith("[\n  {\n    \"appName\" : \"Safari\",\n    \"date\" : \"2024-01-31T12:34:56Z\",\n"
                                 "    \"id\" : \"" + id.toUtf8() + "\",\n    \"pageTitle\" : \"Title\",\n"
                                 "    \"pageURL\" : \"https:\\/\\/example.com\\/a\",\n"
                                 "    \"source\" : \"The \\\"plan\\\"\\nworks.\",\n    \"sourceWasTruncated\" : false,\n"
                                 "    \"translation\" : \"計画は\\nうまくいく。\",\n    \"translationWasTruncated\" : false\n  },"))
        << bytes.toStdString();
    // Only the current record's two flags appear; the legacy record's absent flags are left out.
    EXPECT_EQ(bytes.count("WasTruncated"), 2); // absent flags are left out
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(store.url()).constData(), &info), 0);
    // The file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    EXPECT_EQ(store.load(), (std::vector<TranslationRecord> {current, legacy}));
    EXPECT_FALSE(store.recovery());
}

// Compact JSON, a lower-case ID and an unknown key are read without recovery, and missing flags
// stay absent.
TEST_F(TranslationHistoryStoreTest, ReadsAnyLayoutAndIgnoresUnknownKeys)
{
    writeRaw(store.url(), R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":"2024-01-31T12:34:56Z","appName":"a",)"
                          R"("pageTitle":"","pageURL":"https://x/y","source":"s","translation":"t","extra":[1,2]}])");
    const auto records = store.load();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")));
    EXPECT_EQ(records[0].date, when);
    EXPECT_EQ(records[0].pageURL, "https://x/y");
    EXPECT_FALSE(records[0].sourceWasTruncated.has_value());
    EXPECT_FALSE(store.recovery());
}

// The front of the list is kept: records 0 to 199 are saved and the last 50 are dropped.
TEST_F(TranslationHistoryStoreTest, SavesOnlyTheNewest200)
{
    const auto records = numbered(250);
    ASSERT_TRUE(store.save(records));
    const auto saved = store.load();
    ASSERT_EQ(saved.size(), 200u);
    EXPECT_EQ(saved.front(), records.front());
    EXPECT_EQ(saved.back(), records[199]);
}

// A new record goes first and pushes the oldest out, so a full list of 200 ends with full[198].
// The same source, translation and page URL make a repeat even with another app, title and date,
// and the list stays as it was; a change in any one of those three adds a record.
TEST_F(TranslationHistoryStoreTest, InsertingPutsTheNewestFirstAndSkipsARepeat)
{
    const auto full = numbered(200);
    const auto grown = TranslationHistoryStore::inserting(record("new"), full);
    ASSERT_EQ(grown.size(), 200u);
    EXPECT_EQ(grown.front().source, "new");
    EXPECT_EQ(grown.back(), full[198]);

    const std::vector<TranslationRecord> list {record("Hello.", "こんにちは。", "https://a")};
    const struct {
        TranslationRecord added;
        std::size_t size;
    } rows[] = {
        {TranslationRecord::make("Hello.", "こんにちは。", "Other app", "Other title", "https://a", when.addSecs(60)), 1},
        {record("Hello.", "やあ。", "https://a"), 2},
        {record("Hello.", "こんにちは。", "https://b"), 2},
        {record("Hello!", "こんにちは。", "https://a"), 2},
    };
    for (const auto& row : rows) {
        const auto result = TranslationHistoryStore::inserting(row.added, list);
        EXPECT_EQ(result.size(), row.size) << row.added.translation.toStdString();
        EXPECT_EQ(result.back(), list.front()); // a repeat keeps the first record as it was
    }
}

// Each variant is refused: a missing key, fractional seconds, a zone offset, an impossible date, a
// braced ID, a flag that is not a boolean, an object instead of an array, cut-off JSON and an
// empty file. Each time loading gives nothing and sets a recovery that moved the file, and exactly
// one copy with the original bytes takes its place.
TEST_F(TranslationHistoryStoreTest, UnreadableFileIsMovedAsideAndHistoryStartsAfresh)
{
    const QByteArray good = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","date":"2024-01-31T12:34:56Z","appName":"a",)"
                            R"("pageTitle":"","pageURL":"","source":"s","translation":"t"})";
    QByteArray withoutPageURL = good;
    withoutPageURL.replace(R"("pageURL":"",)", "");
    const QByteArray broken[] = {
        "[" + withoutPageURL + "]",
        "[" + QByteArray(good).replace("56Z", "56.250Z") + "]",
        "[" + QByteArray(good).replace("56Z", "56+09:00") + "]",
        "[" + QByteArray(good).replace("2024-01-31T", "2024-02-30T") + "]",
        "[" + QByteArray(good).replace("0F8FAD5B-", "{0F8FAD5B-") + "]",
        "[" + QByteArray(good).replace(R"("source")", R"("sourceWasTruncated":"yes","source")") + "]",
        good,
        "[" + good,
        "",
    };
    const QRegularExpression brokenName("^translation-history\\.broken-\\d{8}-\\d{6}(-\\d+)?\\.json$");
    for (const QByteArray& bytes : broken) {
        // Copies from the previous round are removed so each round finds exactly one.
        for (const QString& name : brokenFiles())
            QFile::remove(dir.filePath(name));
        writeRaw(store.url(), bytes);
        EXPECT_TRUE(store.load().empty()) << bytes.toStdString();
        ASSERT_TRUE(store.recovery()) << bytes.toStdString();
        EXPECT_FALSE(store.recovery()->kept());
        const QStringList moved = brokenFiles();
        ASSERT_EQ(moved.size(), 1) << bytes.toStdString();
        EXPECT_TRUE(brokenName.match(moved.front()).hasMatch()) << moved.front().toStdString();
        EXPECT_EQ(contents(dir.filePath(moved.front())), bytes);
        EXPECT_FALSE(QFile::exists(store.url()));
    }
    // After recovery the path is free, so saving and loading work normally.
    ASSERT_TRUE(store.save({record("fresh")}));
    EXPECT_EQ(store.load().size(), 1u);
}

// The copy is named from the given local time; a second and third move in the same second get "-2"
// and "-3".
TEST_F(TranslationHistoryStoreTest, SecondBrokenFileInTheSameSecondGetsACounter)
{
    const QDateTime localTime(QDate(2024, 1, 31), QTime(23, 59, 59));
    for (const char* expected : {"translation-history.broken-20240131-235959.json",
             "translation-history.broken-20240131-235959-2.json", "translation-history.broken-20240131-235959-3.json"}) {
        writeRaw(store.url(), "broken");
        const auto moved = store.moveAsideBrokenFile(localTime);
        ASSERT_TRUE(moved);
        EXPECT_EQ(*moved, dir.filePath(expected));
    }
    EXPECT_EQ(brokenFiles().size(), 3);
}

TEST_F(TranslationHistoryStoreTest, BrokenFileThatCannotBeMovedIsNeverOverwritten)
{
    // Its broken name would be longer than a file name may be, so renaming it fails
    // (also for root, for whom folder permissions would not stop it).
    TranslationHistoryStore stuck(dir.filePath(QString(240, 'h') + ".json"));
    writeRaw(stuck.url(), "not json");
    EXPECT_TRUE(stuck.load().empty());
    ASSERT_TRUE(stuck.recovery());
    // kept() reports that the unreadable file was left where it was.
    EXPECT_TRUE(stuck.recovery()->kept());
    EXPECT_EQ(stuck.recovery()->message(),
              "翻訳履歴を読み込めませんでした。ファイルを移動できなかったため、上書きせずにそのまま残しています。");

    // While an unreadable file is kept, saving is refused and the file's bytes stay untouched.
    const auto saved = stuck.save({record("new")});
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().message.startsWith("翻訳履歴を保存できませんでした。"));
    EXPECT_EQ(contents(stuck.url()), "not json");

    // Once the user clears the history, saving works again.
    EXPECT_TRUE(stuck.clear());
    EXPECT_TRUE(stuck.save({record("new")}));
    EXPECT_EQ(stuck.load().size(), 1u);
}

// A plain file stands where the folder should be, so the save cannot create its file.
TEST_F(TranslationHistoryStoreTest, FailedWriteIsReported)
{
    writeRaw(dir.filePath("blocked"), "a file where the folder should be");
    TranslationHistoryStore unwritable(dir.filePath("blocked/translation-history.json"));
    const auto saved = unwritable.save({record("a")});
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().message.startsWith("翻訳履歴を保存できませんでした。"));
}

// Only the history file and files named translation-history.broken-*.json are removed, whatever
// the middle part is; other extensions and names stay.
TEST_F(TranslationHistoryStoreTest, ClearRemovesTheFileAndItsBrokenCopiesOnly)
{
    ASSERT_TRUE(store.save({record("a")}));
    const QStringList removed {"translation-history.broken-20240131-235959.json",
        "translation-history.broken-20240131-235959-2.json", "translation-history.broken-anything.json"};
    const QStringList kept {"translation-history.broken-20240131-235959.txt", "other.json",
        "translation-history.json.bak", "translation-history-broken-1.json"};
    for (const QString& name : removed + kept)
        writeRaw(dir.filePath(name), "x");
    EXPECT_TRUE(store.clear());
    EXPECT_FALSE(QFile::exists(store.url()));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    // Clearing when nothing is left still succeeds.
    EXPECT_TRUE(store.clear()); // nothing left to remove: fine
}

// The history path is a symbolic link to a file elsewhere, and a folder carries a broken-copy
// name.
TEST_F(TranslationHistoryStoreTest, ClearFollowsNoLinkAndReportsWhatItLeft)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("private.json");
    writeRaw(outside, "kept");
    ASSERT_TRUE(QFile::link(outside, store.url()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("translation-history.broken-folder.json"));
    const QString copy = dir.filePath("translation-history.broken-20240131-235959.json");
    writeRaw(copy, "x");

    const auto cleared = store.clear();
    ASSERT_FALSE(cleared);
    // The error names each entry that was left, in this order, separated by "、".
    EXPECT_EQ(cleared.error().message,
              "保存した翻訳の履歴を消去できませんでした（translation-history.json、translation-history.broken-folder.json）。");
    EXPECT_EQ(contents(outside), "kept");
    EXPECT_TRUE(QFileInfo(store.url()).isSymLink());
    EXPECT_FALSE(QFile::exists(copy)); // the regular copy went all the same
}

// Sources keep at most 20,000 characters and translations at most 40,000, and each flag records
// whether its text was cut.
TEST(TranslationRecord, MakingARecordCutsTextsAtTheirLimits)
{
    const auto whole = TranslationRecord::make(QString(20'000, 'a'), QString(40'000, u'訳'), "", "", "", when);
    EXPECT_EQ(whole.source.size(), 20'000);
    EXPECT_EQ(whole.sourceWasTruncated, false);
    EXPECT_EQ(whole.translationWasTruncated, false);
    EXPECT_EQ(whole.truncationNote(), "");

    // Counted in characters: CR LF is one.
    const auto cut = TranslationRecord::make(QString("\r\n").repeated(20'001), QString(40'001, u'訳'), "", "", "", when);
    EXPECT_EQ(cut.source, QString("\r\n").repeated(20'000));
    EXPECT_EQ(cut.translation.size(), 40'000);
    EXPECT_EQ(cut.sourceWasTruncated, true);
    EXPECT_EQ(cut.translationWasTruncated, true);
    // Each make() call gives a new ID, even at the same time.
    EXPECT_NE(cut.id, whole.id);
}

// A true flag picks its own note even when the other flag is absent. Otherwise an absent flag
// whose text is at its limit (20,000 source or 40,000 translation characters) gives the legacy
// note; one character short gives no note.
TEST(TranslationRecord, TruncationNote)
{
    const QString both = "この履歴の原文と訳文は保存上限を超えたため、末尾が省略されています。";
    const QString source = "この履歴の原文は保存上限を超えたため、末尾が省略されています。";
    const QString translation = "この履歴の訳文は保存上限を超えたため、末尾が省略されています。";
    const QString legacy = "この履歴は古い形式の保存上限に達しています。末尾が省略されている場合があります。";
    const struct {
        std::optional<bool> sourceFlag;
        std::optional<bool> translationFlag;
        qsizetype sourceLength;
        qsizetype translationLength;
        QString note;
    } rows[] = {
        {true, true, 10, 10, both},
        {true, false, 10, 10, source},
        {false, true, 10, 10, translation},
        {true, std::nullopt, 10, 40'000, source},
        {false, false, 20'000, 40'000, ""},
        {std::nullopt, std::nullopt, 20'000, 10, legacy},
        {std::nullopt, std::nullopt, 19'999, 39'999, ""},
        {false, std::nullopt, 10, 40'000, legacy},
        {std::nullopt, false, 20'000, 10, legacy},
    };
    for (const auto& row : rows) {
        TranslationRecord r = TranslationRecord::make(QString(row.sourceLength, 'a'), QString(row.translationLength, u'訳'), "",
                                                      "", "", when);
        r.sourceWasTruncated = row.sourceFlag;
        r.translationWasTruncated = row.translationFlag;
        EXPECT_EQ(r.truncationNote(), row.note) << row.sourceLength << " " << row.translationLength;
    }
}

// The title prefers the page title, then the app name, then a fixed fallback.
TEST(TranslationRecord, TitlesExcerptsAndSpokenLabels)
{
    TranslationRecord r = TranslationRecord::make("Line one\r\n\r\n  line two\n", "訳", "Mail", "", "", when);
    EXPECT_EQ(r.displayTitle(), "Mail");
    r.pageTitle = "Page";
    EXPECT_EQ(r.displayTitle(), "Page");
    r.pageTitle.clear();
    r.appName.clear();
    EXPECT_EQ(r.displayTitle(), "翻訳");

    const QString threeLines = QString(16, 'a') + "\n" + QString(16, 'b') + "\n" + QString(16, 'c');
    // Lines join with one space; 16 a's, the space and 13 b's fill the 30 characters, and "…"
    // marks the cut.
    EXPECT_EQ(TranslationRecord::excerpt(threeLines, 30), QString(16, 'a') + " " + QString(13, 'b') + "…");
    // Text of exactly the limit comes back without an ellipsis.
    EXPECT_EQ(TranslationRecord::excerpt(QString(30, 'x'), 30), QString(30, 'x'));
    // The blank line adds no space, and leading and trailing whitespace of every kind is trimmed.
    EXPECT_EQ(TranslationRecord::excerpt("\t a\n\nb \u3000", 30), "a b");

    r.pageTitle = "Page";
    // The excerpt keeps the two spaces opening "  line two", so three spaces separate the lines in
    // the label.
    EXPECT_EQ(r.accessibilityLabel("開く", "1月31日"), "1月31日「Page」（Line one   line two）の開く");
}
