/*
 * Tests WhisperModelStore. ensureModelFiles downloads an artifact list into a folder, resumes or
 * reuses .part files, verifies each digest and writes verified.json with the revision, each file's
 * digest and its file identity. A later run trusts that record when the revision matches and
 * identities are unchanged; otherwise it hashes again or fetches only what fails. The fixture
 * serves seven deterministic files at /files/<index> from a loopback server, logs requested paths
 * in order, and offers an onRequest hook for looking at the disk while a transfer starts.
 */
#include "core/Clock.h"
#include "recognition/whisper/PartDownload.h"
#include "recognition/whisper/WhisperModelStore.h"
#include "support/Async.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TinyWhisperModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::WhisperModelStore;
using test::LoopbackHttpServer;
using Outcome = OperationResult<void>;

namespace {

QByteArray bytesOf(int index, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + index * 17 + i / 97) & 0xFF);
    return bytes;
}

QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A small build: seven files in subfolders, served by a loopback server.
class Store : public testing::Test {
protected:
    QTemporaryDir home;
    QString folder = home.filePath(u"Models/Whisper-test"_s);
    LoopbackHttpServer server;
    // The URL policy accepts only loopback hosts.
    platform::DownloadSession session{{180, 604800, {[](const QUrl& url) { return url.host() == u"127.0.0.1"_s; }}}};
    std::vector<QByteArray> contents;
    std::vector<Artifact> artifacts;
    QStringList statuses;
    QList<QByteArray> fetched; // paths requested, in order
    std::function<void(const LoopbackHttpServer::Request&)> onRequest;

    void SetUp() override
    {
        const QStringList paths = {u"Encoder.mlmodelc/coremldata.bin"_s, u"Encoder.mlmodelc/weights/weight.bin"_s,
                                   u"Decoder.mlmodelc/weights/weight.bin"_s, u"config.json"_s,
                                   u"generation_config.json"_s, u"Tokenizer/vocab.json"_s, u"Tokenizer/merges.txt"_s};
        for (int i = 0; i < paths.size(); ++i) {
            // Sizes are 300 + 250·i, from 300 to 1800; the total is 2100 + 250 × 21 = 7350 bytes.
            contents.push_back(bytesOf(i, 300 + i * 250));
            artifacts.push_back({paths[i], server.url(u"/files/"_s + QString::number(i)).toString(),
                                 contents.back().size(), digest(contents.back())});
        }
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            fetched.append(request.path);
            if (onRequest)
                onRequest(request);
            // mid(7) skips "/files/" to parse the file index.
            const int index = request.path.mid(7).toInt();
            return LoopbackHttpServer::file(contents[std::size_t(index)], request);
        });
    }

    Outcome ensure(bool trustsRecord = true, const QString& revision = u"rev-1"_s, core::CancelToken token = {})
    {
        // Passing false for trustsRecord forces every present file to be hashed again.
        return test::run(ensureModelFiles(artifacts, folder, session, 1.0, revision, trustsRecord,
                                          WhisperModelVariant::largeV3, [this](const QString& text) { statuses.append(text); },
                                          token));
    }

    QString pathOf(int index) const { return folder + u'/' + artifacts[std::size_t(index)].path; }
    // This identity changes only when the record is rewritten, which lets tests tell a rewrite
    // from a read.
    std::optional<FileIdentity> recordIdentity() const { return fileIdentity(folder + u"/verified.json"_s); }
    void write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Store, FirstRunDownloadsEverythingInOrderAndRecordsIt)
{
    ASSERT_TRUE(ensure().hasValue());
    ASSERT_EQ(fetched.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(fetched[i], "/files/" + QByteArray::number(i));
        EXPECT_EQ(read(pathOf(i)), contents[std::size_t(i)]);
        EXPECT_FALSE(QFile::exists(pathOf(i) + u".part"_s));
    }
    // Progress runs from 0 to the 7350-byte total.
    EXPECT_EQ(statuses.front(), downloadStatusText(WhisperModelVariant::largeV3, 0, 7350));
    EXPECT_EQ(statuses.back(), downloadStatusText(WhisperModelVariant::largeV3, 7350, 7350));
    // The model folder must not be readable by group or others, nor searchable by others.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());

    const auto record = readVerificationRecord(folder);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->revision, u"rev-1"_s);
    ASSERT_EQ(record->files.size(), 7u);
    EXPECT_EQ(record->files.at(artifacts[1].path).algorithm, u"sha256"_s);
    EXPECT_EQ(record->files.at(artifacts[1].path).digest, artifacts[1].digest);
    // For a SHA-256 artifact the published digest and the stored sha256 are the same value.
    EXPECT_EQ(record->files.at(artifacts[1].path).sha256, artifacts[1].digest);
    EXPECT_EQ(record->files.at(artifacts[1].path).file, *fileIdentity(pathOf(1)));
    // The JSON escapes slashes in keys as \/ and writes algorithm before digest.
    EXPECT_TRUE(read(folder + u"/verified.json"_s).contains(R"("Encoder.mlmodelc\/weights\/weight.bin":{"algorithm":"sha256","digest":")"));
}

TEST_F(Store, CompleteFolderIsTrustedRehashedOrReverified)
{
    ASSERT_TRUE(ensure().hasValue());
    fetched.clear();
    statuses.clear();
    const auto written = recordIdentity();

    ASSERT_TRUE(ensure().hasValue()); // trusted: nothing fetched, reported or rewritten
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(recordIdentity(), written);

    ASSERT_TRUE(ensure(false).hasValue()); // hashed again and rewritten
    EXPECT_TRUE(fetched.isEmpty());
    // Hashing again rewrites the record, which gives it a new identity even though nothing was
    // fetched.
    EXPECT_NE(recordIdentity(), written);

    // A revision change bypasses the record: files are hashed rather than fetched, and the record
    // is rewritten with the new revision.
    ASSERT_TRUE(ensure(true, u"rev-2"_s).hasValue()); // another revision: the record is ignored
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_EQ(readVerificationRecord(folder)->revision, u"rev-2"_s);
    EXPECT_EQ(readVerificationRecord(folder)->files.size(), 7u);
}

TEST_F(Store, ChangedFilesAreHashedOrFetchedAgain)
{
    ASSERT_TRUE(ensure().hasValue());
    fetched.clear();

    // Touched: same content, new identity; hashed again and its entry renewed.
    const timespec times[2] = {{1'000'000, 0}, {1'000'000, 0}};
    // Sets both times to 1,000,000 s, which changes the identity but not the content, so the file
    // is hashed rather than fetched.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pathOf(3)).constData(), times, 0), 0);
    // Truncated: fetched again while the old file stays until the new one is verified.
    write(pathOf(5), contents[5].left(10));
    bool oldFileInPlace = false;
    onRequest = [&](const LoopbackHttpServer::Request& request) {
        if (request.path == "/files/5")
            oldFileInPlace = read(pathOf(5)) == contents[5].left(10);
    };
    // Right size, wrong content, no entry: hashed, found wrong, fetched again.
    write(pathOf(6), QByteArray(contents[6].size(), 'x'));

    ASSERT_TRUE(ensure().hasValue());
    // Only the truncated and the wrong file are fetched; the touched one passes by hash.
    EXPECT_EQ(fetched, (QList<QByteArray>{"/files/5", "/files/6"}));
    EXPECT_TRUE(oldFileInPlace);
    EXPECT_EQ(read(pathOf(5)), contents[5]);
    EXPECT_EQ(read(pathOf(6)), contents[6]);
    const auto record = readVerificationRecord(folder);
    EXPECT_EQ(record->files.at(artifacts[3].path).file, *fileIdentity(pathOf(3)));
    EXPECT_EQ(record->files.at(artifacts[3].path).file.modified.seconds, 1'000'000);
}

TEST_F(Store, PartFiles)
{
    // A part longer than the expected size is restarted from zero, so its request carries no Range
    // header.
    write(pathOf(0) + u".part"_s, contents[0] + "more"); // longer than the file: fetched from zero
    // A complete part is verified and moved into place without any request.
    write(pathOf(1) + u".part"_s, contents[1]); // complete: moved into place without a transfer
    // 100 bytes present, so the resume asks for bytes=100-.
    write(pathOf(2) + u".part"_s, contents[2].left(100)); // resumed
    artifacts.resize(3);
    ASSERT_TRUE(ensure().hasValue());
    EXPECT_EQ(fetched, (QList<QByteArray>{"/files/0", "/files/2"}));
    EXPECT_EQ(server.requests()[0].header("range"), QByteArray());
    EXPECT_EQ(server.requests()[1].header("range"), "bytes=100-");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read(pathOf(i)), contents[std::size_t(i)]);

    // A complete part file with the wrong content fails verification and goes.
    const QString config = folder + u"/config.json"_s;
    write(config + u".part"_s, QByteArray(contents[3].size(), 'x'));
    // The first artifact is already complete and is skipped. config.json's part is full length, so
    // it is verified without a transfer, fails, and both the part and the file are absent
    // afterwards.
    artifacts = {artifacts[0], Artifact{u"config.json"_s, artifacts[0].url, contents[3].size(), digest(contents[3])}};
    const Outcome wrong = ensure();
    ASSERT_FALSE(wrong.hasValue());
    EXPECT_EQ(wrong.error().message(), u"Whisperモデルの検証に失敗しました。再度準備してください。"_s);
    EXPECT_FALSE(QFile::exists(config + u".part"_s));
    EXPECT_FALSE(QFile::exists(config));
}

TEST_F(Store, CancelledRunKeepsWhatItVerified)
{
    // Shrinks timed waits in the store to a hundredth so the stall does not slow the test.
    core::ScopedTimeScale scale(0.01);
    core::CancellationSource cancel;
    server.setHandler([&](const LoopbackHttpServer::Request& request) {
        fetched.append(request.path);
        const int index = request.path.mid(7).toInt();
        auto response = LoopbackHttpServer::file(contents[std::size_t(index)], request);
        // Only the first, non-range request for index 5 stalls after 200 bytes; a later resume
        // with a Range header completes.
        if (index == 5 && !request.headers.contains("range"))
            response.stallAfter = 200; // file 6 stalls part-way until the run is cancelled
        return response;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Checked every 5 ms: cancels once the stalled part holds its 200 bytes.
        if (read(pathOf(5) + u".part"_s).size() >= 200)
            cancel.cancel();
    });
    poll.start(5);
    const Outcome cancelled = ensure(true, u"rev-1"_s, cancel.token());
    ASSERT_FALSE(cancelled.hasValue());
    EXPECT_TRUE(cancelled.error().isCancellation());
    const auto record = readVerificationRecord(folder);
    ASSERT_TRUE(record);
    // Files 0 to 4 finished before the cancellation and are in the record.
    EXPECT_EQ(record->files.size(), 5u);
    EXPECT_EQ(read(pathOf(5) + u".part"_s), contents[5].left(200));

    fetched.clear();
    ASSERT_TRUE(ensure().hasValue());
    EXPECT_EQ(fetched, (QList<QByteArray>{"/files/5", "/files/6"}));
    // The second-to-last request is the resume of file 5 from byte 200, followed by file 6.
    EXPECT_EQ(server.requests().at(server.requests().size() - 2).header("range"), "bytes=200-");
    EXPECT_EQ(read(pathOf(5)), contents[5]);
}

TEST_F(Store, FileChangingWhileHashedIsNotAccepted)
{
    // 48 MiB makes hashing take long enough for the touches to land during it.
    const QByteArray big = bytesOf(9, 48 * 1024 * 1024);
    const QString path = home.filePath(u"big.bin"_s);
    write(path, big);
    const Artifact artifact{u"big.bin"_s, {}, big.size(), digest(big)};
    // The outer result holds the verification, and a present inner value means the file was
    // accepted.
    ASSERT_TRUE(test::run(verifyModelFile(path, artifact)).value().has_value());

    std::atomic<bool> hashing = true;
    std::thread toucher([&] {
        const QByteArray name = QFile::encodeName(path);
        while (hashing) {
            ::utimensat(AT_FDCWD, name.constData(), nullptr, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto touched = test::run(verifyModelFile(path, artifact));
    hashing = false;
    toucher.join();
    ASSERT_TRUE(touched.hasValue());
    // The verification itself succeeds, but with no inner value the file is not accepted.
    EXPECT_FALSE(touched->has_value());
}

TEST_F(Store, UnknownDigestsAndLinkedRecordsAreNeverTrusted)
{
    // An entry for a file whose digest is unknown is not trusted, and such a file
    // never verifies.
    artifacts.resize(1);
    write(pathOf(0), contents[0]);
    // A record entry whose digest fields are empty, pointing at the current file's identity.
    writeVerificationRecord({{artifacts[0].path, {u"sha256"_s, QString(), QString(), *fileIdentity(pathOf(0))}}}, folder,
                            u"rev-1"_s);
    // With no published digest, neither the record entry nor a hash can accept the file, so
    // preparation ends in the verification error.
    artifacts[0].digest.clear();
    const Outcome unknown = ensure();
    ASSERT_FALSE(unknown.hasValue());
    EXPECT_EQ(unknown.error().message(), PartDownload::verificationFailed().message);

    // The record is replaced, not written through a link.
    const QString elsewhere = home.filePath(u"elsewhere.json"_s);
    write(elsewhere, "keep");
    QFile::remove(folder + u"/verified.json"_s);
    // verified.json becomes a symbolic link to a file outside the folder.
    ASSERT_TRUE(QFile::link(elsewhere, folder + u"/verified.json"_s));
    writeVerificationRecord({}, folder, u"rev-1"_s);
    // Writing the record replaces the link itself, leaving its target unchanged.
    EXPECT_EQ(read(elsewhere), "keep");
    EXPECT_FALSE(platform::isSymbolicLink(folder + u"/verified.json"_s));
    EXPECT_EQ(readVerificationRecord(folder)->revision, u"rev-1"_s);
}

TEST_F(Store, RemainingBytesCountSizesOnly)
{
    EXPECT_EQ(remainingDownloadBytes(artifacts, folder), 7350);
    write(pathOf(2) + u".part"_s, QByteArray(100, 'p'));
    // A 100-byte part counts as downloaded: 7350 − 100.
    EXPECT_EQ(remainingDownloadBytes(artifacts, folder), 7250);
    // File 3 is 1050 bytes, so a 5000-byte part counts as no progress and its full size stays in
    // the total.
    write(pathOf(3) + u".part"_s, QByteArray(5000, 'p')); // longer than its file: counts 0
    EXPECT_EQ(remainingDownloadBytes(artifacts, folder), 7250);
    for (int i = 0; i < 7; ++i)
        write(pathOf(i), QByteArray(contents[std::size_t(i)].size(), 'w')); // wrong content, right size
    // A file of the right size counts as done without being hashed, so the remainder is 0.
    EXPECT_EQ(remainingDownloadBytes(artifacts, folder), 0);

    // Sums of the published sizes of the two real builds, with nothing yet on disk.
    EXPECT_EQ(remainingDownloadBytes(WhisperBuilds::artifacts(WhisperModelVariant::largeV3), folder), 3'113'851'289);
    EXPECT_EQ(remainingDownloadBytes(WhisperBuilds::artifacts(WhisperModelVariant::largeV3Compact947), folder),
              1'181'116'006);
}

TEST_F(Store, AModelPinnedBySha1IsAcceptedWhileAChangedByteOrAnOversizedFileIsRefused)
{
    // A model table publishing a SHA-1 digest and a rough size.
    const QByteArray model = test::TinyWhisperModel().bytes();
    const auto hex = [](const QByteArray& bytes, QCryptographicHash::Algorithm algorithm) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
    };
    contents = {model};
    // The published size is 2% under the real one and the tolerance is a twentieth (5%), so the
    // served file fits; it is verified by SHA-1.
    artifacts = {Artifact{u"ggml-tiny.bin"_s, server.url(u"/files/0"_s).toString(), model.size() - model.size() / 50,
                          hex(model, QCryptographicHash::Sha1), DigestAlgorithm::sha1, model.size() / 20}};

    ASSERT_TRUE(ensure().hasValue());
    EXPECT_EQ(read(pathOf(0)), model);
    const auto entry = readVerificationRecord(folder)->files.at(u"ggml-tiny.bin"_s);
    EXPECT_EQ(entry.algorithm, u"sha1"_s);
    EXPECT_EQ(entry.digest, artifacts[0].digest);
    // A SHA-256 digest is computed during the download and stored next to the SHA-1 one.
    EXPECT_EQ(entry.sha256, hex(model, QCryptographicHash::Sha256));
    fetched.clear();
    ASSERT_TRUE(ensure().hasValue()); // trusted by its record
    EXPECT_TRUE(fetched.isEmpty());

    QDir(folder).removeRecursively();
    // Flips one bit in the served file; the folder is gone, so the file is fetched, fails SHA-1,
    // and neither the file nor its part remains.
    contents[0][4096] = char(contents[0][4096] ^ 1);
    const Outcome changed = ensure();
    ASSERT_FALSE(changed.hasValue());
    EXPECT_EQ(changed.error().message(), PartDownload::verificationFailed().message);
    EXPECT_FALSE(QFile::exists(pathOf(0)));
    EXPECT_FALSE(QFile::exists(pathOf(0) + u".part"_s));

    // Ten percent more makes the file about 12% over the published size, beyond the 5% tolerance.
    contents[0] = model + QByteArray(model.size() / 10, 'x'); // past the published size and its margin
    const Outcome oversized = ensure();
    ASSERT_FALSE(oversized.hasValue());
    EXPECT_EQ(oversized.error().message(), PartDownload::verificationFailed().message);
    EXPECT_FALSE(QFile::exists(pathOf(0)));
}

TEST(StoreText, DownloadStatus)
{
    // Bytes are shown in units of 10⁹ with two decimals, e.g. 1,230,000,000 of 3,094,704,444 gives
    // 1.23/3.09.
    EXPECT_EQ(downloadStatusText(WhisperModelVariant::largeV3, 1'230'000'000, 3'094'704'444),
              u"Whisper large-v3を取得中（初回のみ）… 1.23/3.09GB"_s);
    EXPECT_EQ(downloadStatusText(WhisperModelVariant::largeV3Compact947, 0, 952'493'331),
              u"Whisper large-v3（省メモリ版）を取得中（初回のみ）… 0.00/0.95GB"_s);
}
