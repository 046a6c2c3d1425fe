/*
 * Checks the file helpers. writeFileAtomically is tested for replacement, failure without damage,
 * removal of stale temporary files, 255-byte names, symlinks and owner-only permissions. Also
 * covered: the size and error rules of readWholeFile and readFileHead, createFolder, and the
 * naming and moving of broken files. FileSizeLimit and the small read and stat helpers set up
 * failures and inspect results directly through POSIX calls.
 */
#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

// On a failed open it returns a marker rather than an empty array, so an unreadable file never
// matches expected empty content.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The mask keeps only permission bits and drops the file-type bits. A failed stat returns 0, which
// can never equal the 0600 the tests expect.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Makes every write beyond `bytes` fail (EFBIG), which also fails for root.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored because exceeding RLIMIT_FSIZE otherwise raises that signal, and its
    // default action kills the test process. Only the soft limit changes, so the hard limit and
    // the saved values can be restored.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and the previous handler, so later tests can write freely.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace

TEST(Files, AtomicWriteReplacesContentAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.json");
    ASSERT_TRUE(writeFileAtomically(path, "old").hasValue());
    ASSERT_TRUE(writeFileAtomically(path, "new").hasValue());
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"a.json"});
}

TEST(Files, FailedAtomicWriteKeepsTheOldFile)
{
    enum class Failure { WriteFailsMidway, ReadOnlyFolder };
    for (Failure failure : {Failure::WriteFailsMidway, Failure::ReadOnlyFolder}) {
        SCOPED_TRACE(int(failure));
        // Comparing the effective user id to 0 detects root.
        if (failure == Failure::ReadOnlyFolder && geteuid() == 0)
            continue; // root writes into read-only folders; the midway failure covers root
        QTemporaryDir dir;
        const QString path = dir.filePath("data.json");
        ASSERT_TRUE(writeFileAtomically(path, "old content").hasValue());

        // The limit is held in an optional so it can be lifted right after the write, before the
        // checks read files back.
        std::optional<FileSizeLimit> limit;
        if (failure == Failure::WriteFailsMidway)
            limit.emplace(4096);
        else
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // 64 KiB is far beyond the 4096-byte limit, so in the first case the write fails partway
        // through.
        auto result = writeFileAtomically(path, QByteArray(64 * 1024, 'x'));
        limit.reset();
        // Write permission is restored in both cases so QTemporaryDir can delete the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        ASSERT_FALSE(result.hasValue());
        EXPECT_FALSE(result.error().message.isEmpty());
        EXPECT_EQ(contents(path), "old content");
        // Listing only the original name shows the failed write left no temporary file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"data.json"});
    }
}

// The expectations show which stale files are removed: names ending in ".parlo-tmp-" plus exactly
// eight characters, in any target's name, not only the one being written. Suffixes of five or nine
// characters, and names without the marker, are kept.
TEST(Files, AtomicWriteRemovesTemporaryFilesLeftByAKilledWriter)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const auto create = [&](const QString& name) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    const QStringList leftBehind {"settings.json.parlo-tmp-Ab3dE6gH", "export.txt.parlo-tmp-00000000"};
    const QStringList notOurs {"settings.json.parlo-tmp-short", "notes.txt.backup", "settings.json.Ab3dE6", "a.parlo-tmp-Ab3dE6gHx"};
    for (const QString& name : leftBehind + notOurs)
        ASSERT_TRUE(create(name));
    // A writer still at work holds its file locked.
    const QString live = folder.filePath("settings.json.parlo-tmp-LiveLive");
    ASSERT_TRUE(create(QFileInfo(live).fileName()));
    const int held = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An exclusive non-blocking flock stands in for a writer in progress. The cleanup must leave
    // this file because it is locked.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(writeFileAtomically(folder.filePath("other.json"), "new").hasValue());
    ::close(held);

    QStringList expected = notOurs;
    expected << "other.json" << "settings.json.parlo-tmp-LiveLive";
    expected.sort();
    // The sort puts the expected list in the same name order as the listing. Hidden is included so
    // a hidden leftover would also show up.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), expected);
}

TEST(Files, AtomicWriteOfTheLongestNameShortensItsTemporaryName)
{
    QTemporaryDir dir;
    // 255 'h' and 85 three-byte 'あ' each make a 255-byte name, the usual file-name maximum. Adding
    // a temporary suffix to such a name would be too long, so the write succeeds only if that
    // suffix is shortened.
    for (const QString& name : {QString(255, u'h'), QString(85, u'あ')}) { // 255 bytes each
        const QString path = dir.filePath(name);
        ASSERT_TRUE(writeFileAtomically(path, "content").hasValue()) << name.size();
        EXPECT_EQ(contents(path), "content");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(Files, AtomicWriteThroughALinkReplacesTheLinkedFile)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.json");
    const QString link = dir.filePath("link.json");
    ASSERT_TRUE(writeFileAtomically(real, "old").hasValue());
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(writeFileAtomically(link, "new").hasValue());
    // The link itself survives as a link, and the new content lands in the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "new");
}

TEST(Files, OwnerOnlyPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("secret.json");
    ASSERT_TRUE(writeFileAtomically(path, "{}", FilePermissions::OwnerOnly).hasValue());
    EXPECT_EQ(modeOf(path), 0600);
    // Also tightens a file that was more open before.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(writeFileAtomically(path, "{}", FilePermissions::OwnerOnly).hasValue());
    EXPECT_EQ(modeOf(path), 0600);
}

TEST(Files, ReadWholeFileWithLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(10, 'a')).hasValue());
    // The limit is inclusive: 10 bytes pass a limit of 10 and fail a limit of 9 with TooLarge. A
    // directory gives Failed, not NotRegularFile.
    EXPECT_EQ(readWholeFile(path, 10).valueOr(QByteArray()), QByteArray(10, 'a'));
    EXPECT_EQ(readWholeFile(path, 9).error().kind, FileError::Kind::TooLarge);
    EXPECT_TRUE(readWholeFile(dir.filePath("none"), 10).error().notFound());
    EXPECT_EQ(readWholeFile(dir.path(), 10).error().kind, FileError::Kind::Failed);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) // both reserve far more address space
// Address space is capped at current use plus 256 MiB, then a 2-byte file is read with a 512 MiB
// limit. If the read reserved memory for the limit instead of the file size, it would throw
// bad_alloc or fail.
TEST(Files, ReadingASmallFileTakesMemoryForItsSizeNotForTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("history.json");
    ASSERT_TRUE(writeFileAtomically(path, "[]").hasValue());
    const qint64 limit = qint64(512) * 1024 * 1024;

    // An address space with room for 256 MiB more than is in use now, as under `ulimit -v`.
    QFile status(u"/proc/self/status"_s);
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    rlim_t used = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            used = rlim_t(line.mid(7).trimmed().split(' ').front().toULongLong()) * 1024;
    }
    ASSERT_GT(used, 0u);
    rlimit previous {};
    getrlimit(RLIMIT_AS, &previous);
    rlimit limited = previous;
    // 256 << 20 is 268435456 bytes, which is 256 MiB.
    limited.rlim_cur = used + (rlim_t(256) << 20);
    setrlimit(RLIMIT_AS, &limited);
    // If bad_alloc is thrown, the optional stays empty, and the assertion below fails.
    std::optional<Expected<QByteArray, FileError>> read;
    try {
        read = readWholeFile(path, limit);
    } catch (const std::bad_alloc&) {
    }
    // The limit is restored before any assertion, so a failing check cannot leave the process
    // capped.
    setrlimit(RLIMIT_AS, &previous);
    ASSERT_TRUE(read && read->hasValue());
    EXPECT_EQ(**read, "[]");
}
#endif

TEST(Files, ReadFileHeadReadsOnlyRegularFilesAndNeverWaits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(100'000, 'a')).hasValue());
    // A limit above the size returns the whole file, and a smaller limit returns just that many
    // leading bytes.
    EXPECT_EQ(readFileHead(path, 100'001).valueOr(QByteArray()).size(), 100'000);
    EXPECT_EQ(readFileHead(path, 70'000).valueOr(QByteArray()), QByteArray(70'000, 'a'));
    ASSERT_TRUE(writeFileAtomically(path, "").hasValue());
    // The "x" fallback shows that an empty file yields an empty value rather than an error.
    EXPECT_EQ(readFileHead(path, 10).valueOr(QByteArray("x")), QByteArray());
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(path, link));
    // A symlink to a regular file is followed and read.
    EXPECT_TRUE(readFileHead(link, 10).hasValue());

    // A pipe without a writer would block an ordinary open; it is refused at once.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readFileHead(fifo, 10).error().kind, FileError::Kind::NotRegularFile);
    // An endless character device and a directory are refused as well. This differs from
    // readWholeFile, which reports a directory as Failed.
    EXPECT_EQ(readFileHead(u"/dev/zero"_s, 10).error().kind, FileError::Kind::NotRegularFile);
    EXPECT_EQ(readFileHead(dir.path(), 10).error().kind, FileError::Kind::NotRegularFile);
    EXPECT_TRUE(readFileHead(dir.filePath("none"), 10).error().notFound());
    if (::geteuid() != 0) { // root reads anything
        // With write permission only, opening for reading fails with AccessDenied.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        EXPECT_EQ(readFileHead(path, 10).error().kind, FileError::Kind::AccessDenied);
    }
}

TEST(Files, CreatesFoldersAndMovesFilesAsideUnderFreeNames)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("a/b/c");
    // Nested folders are created in one call, and a second call on an existing folder still
    // succeeds. A path under a regular file fails.
    ASSERT_TRUE(createFolder(folder).hasValue());
    ASSERT_TRUE(createFolder(folder).hasValue());
    ASSERT_TRUE(writeFileAtomically(dir.filePath("blocker"), "x").hasValue());
    EXPECT_FALSE(createFolder(dir.filePath("blocker/sub")).hasValue());

    // A fixed time keeps the generated names predictable.
    const QDateTime when(QDate(2024, 1, 31), QTime(23, 59, 58));
    // Counter 1 adds no suffix, while higher counters append "-n". The tag goes before the last
    // dot, so "a.b.json" keeps ".json". A name without a dot gets the tag at the end.
    EXPECT_EQ(brokenFileName("settings.json", when, 1), "settings.broken-20240131-235958.json");
    EXPECT_EQ(brokenFileName("settings.json", when, 3), "settings.broken-20240131-235958-3.json");
    EXPECT_EQ(brokenFileName("a.b.json", when, 2), "a.b.broken-20240131-235958-2.json");
    EXPECT_EQ(brokenFileName("plain", when, 1), "plain.broken-20240131-235958");
    // isBrokenFileName accepts a name made from the same original, and rejects the original itself
    // and a tagged name with a different extension.
    EXPECT_TRUE(isBrokenFileName(brokenFileName("a.b.json", when, 2), "a.b.json"));
    EXPECT_FALSE(isBrokenFileName("a.b.json", "a.b.json"));
    EXPECT_FALSE(isBrokenFileName("a.broken-20240131-235958.txt", "a.json"));

    const auto nameFor = [&](int n) { return brokenFileName("settings.json", when, n); };
    const QString path = QDir(folder).filePath("settings.json");
    // Each round writes the file and moves it aside. moveAside takes the first free candidate from
    // nameFor, so the three copies land at counters 1, 2 and 3.
    for (QByteArray content : {"first", "second", "third"}) {
        ASSERT_TRUE(writeFileAtomically(path, content).hasValue());
        ASSERT_TRUE(moveAside(path, nameFor).hasValue());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(QDir(folder).filePath("settings.broken-20240131-235958.json")), "first");
    EXPECT_EQ(contents(QDir(folder).filePath("settings.broken-20240131-235958-2.json")), "second");
    EXPECT_EQ(contents(QDir(folder).filePath("settings.broken-20240131-235958-3.json")), "third");
    // After the file has been moved away, moving it again fails.
    EXPECT_FALSE(moveAside(path, nameFor).hasValue());
}
