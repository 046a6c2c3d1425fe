#include "core/Clock.h"
#include "recognition/whisper/PartDownload.h"
#include "support/Async.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <QTemporaryDir>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using test::LoopbackHttpServer;
using Outcome = OperationResult<void>;

namespace {

QByteArray content(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

platform::DownloadPolicy loopbackOnly(const QList<quint16>& ports = {})
{
    return {[ports](const QUrl& url) {
        return url.scheme() == u"http"_s && url.host() == u"127.0.0.1"_s && (ports.isEmpty() || ports.contains(quint16(url.port())));
    }};
}

class Download : public testing::Test {
protected:
    QTemporaryDir folder;
    LoopbackHttpServer server;
    QByteArray file = content(2000);
    platform::DownloadSession session{{180, 604800, loopbackOnly()}};
    std::vector<qint64> reports;

    QString part() const { return folder.filePath(u"weight.bin.part"_s); }
    QByteArray partBytes() const
    {
        QFile f(part());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writePart(const QByteArray& bytes) const
    {
        QFile f(part());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void serveFile()
    {
        server.setHandler([this](const LoopbackHttpServer::Request& r) { return LoopbackHttpServer::file(file, r); });
    }

    Outcome fetch(qint64 offset, core::CancelToken token = {}, platform::DownloadSession* over = nullptr, QString url = {})
    {
        std::optional<QString> range;
        if (offset >= 1)
            range = u"bytes="_s + QString::number(offset) + u'-';
        PartDownload download(url.isEmpty() ? server.url(u"/weight.bin"_s).toString() : url, part(), offset, range, 1.0,
                              [this](qint64 bytes) { reports.push_back(bytes); }, file.size());
        return test::run(download.run(over ? *over : session, token));
    }
};

} // namespace

TEST(ContentRange, StartOffset)
{
    struct Case {
        const char* header;
        std::optional<qint64> start;
    } cases[] = {{"bytes 1000-1999/2000", 1000}, {"bytes 0-1/2", 0}, {"bytes 12-", 12}, {"bytes -5/9", std::nullopt},
                 {"bytes 1000", std::nullopt}, {"bytes x1-2/3", std::nullopt}, {"items 1-2/3", std::nullopt},
                 {"", std::nullopt}, {"bytes +1-2/3", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(PartDownload::contentRangeStart(QString::fromLatin1(c.header)), c.start) << c.header;
}

TEST_F(Download, FreshStartFillsThePartFile)
{
    serveFile();
    ASSERT_TRUE(fetch(0).hasValue());
    EXPECT_EQ(partBytes(), file);
    EXPECT_FALSE(server.requests().front().headers.contains("range"));
    EXPECT_EQ(reports.back(), 2000);
    EXPECT_EQ(QFile(part()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(Download, ResumeAppendsAMatchingRange)
{
    serveFile();
    writePart(file.left(1000));
    ASSERT_TRUE(fetch(1000).hasValue());
    EXPECT_EQ(server.requests().front().header("range"), "bytes=1000-");
    EXPECT_EQ(partBytes(), file);
    EXPECT_EQ(reports.front(), 2000); // one chunk: the first report is the whole file
}

TEST_F(Download, ServerIgnoringTheRangeRestartsTheFile)
{
    server.setHandler([this](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response whole;
        whole.body = file;
        whole.chunkSize = 500;
        whole.chunkDelayMs = 20;
        return whole;
    });
    writePart(QByteArray(1000, 'x'));
    ASSERT_TRUE(fetch(1000).hasValue());
    EXPECT_EQ(partBytes(), file);
    EXPECT_LT(reports.front(), 1500); // progress restarts from the caller's base, not from 1000
}

TEST_F(Download, RefusedRepliesAndWhatHappensToThePartFile)
{
    struct Case {
        const char* name;
        LoopbackHttpServer::Response response;
        bool partKept;
    } cases[] = {
        {"mismatching range", [] { auto r = LoopbackHttpServer::Response::status_(206);
             r.headers.append(qMakePair(QByteArray("Content-Range"), QByteArray("bytes 900-1999/2000"))); r.body = QByteArray(1100, 'y'); return r; }(), false},
        {"range without Content-Range", [] { auto r = LoopbackHttpServer::Response::status_(206); r.body = "z"; return r; }(), false},
        {"416", LoopbackHttpServer::Response::status_(416), false},
        {"404", LoopbackHttpServer::Response::status_(404), true},
        {"500", LoopbackHttpServer::Response::status_(500), true},
    };
    // The network layer reports each refused reply's failure once.
    const test::LogCapture qt("default");
    for (const Case& c : cases) {
        writePart(file.left(1000));
        server.setHandler([&c](const LoopbackHttpServer::Request&) { return c.response; });
        const Outcome outcome = fetch(1000);
        ASSERT_FALSE(outcome.hasValue()) << c.name;
        EXPECT_EQ(outcome.error().message(), PartDownload::couldNotFetch().message) << c.name;
        EXPECT_EQ(QFile::exists(part()), c.partKept) << c.name;
        if (c.partKept) {
            EXPECT_EQ(partBytes(), file.left(1000)) << c.name;
        }
    }
    EXPECT_EQ(qt.texts(QtWarningMsg), QStringList());
}

TEST_F(Download, RedirectsKeepTheRangeAndStayWithinThePolicy)
{
    LoopbackHttpServer mirror;
    mirror.setHandler([this](const LoopbackHttpServer::Request& r) { return LoopbackHttpServer::file(file, r); });
    server.setHandler([&mirror](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response::redirect(mirror.url(u"/cdn/weight.bin"_s));
    });
    writePart(file.left(1000));
    ASSERT_TRUE(fetch(1000).hasValue());
    ASSERT_EQ(mirror.requests().size(), 1);
    EXPECT_EQ(mirror.requests().front().header("range"), "bytes=1000-");
    EXPECT_EQ(partBytes(), file);

    // A redirect to a place the policy refuses is not followed.
    platform::DownloadSession strict({180, 604800, loopbackOnly({quint16(server.url({}).port())})});
    const Outcome refused = fetch(1000, {}, &strict);
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().message(), PartDownload::couldNotFetch().message);
    EXPECT_EQ(mirror.requests().size(), 1);

    // Production allows HTTPS only: plain HTTP is never fetched.
    platform::DownloadSession production({180, 604800, platform::DownloadPolicy::httpsOnly()});
    EXPECT_FALSE(fetch(1000, {}, &production).hasValue());
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(platform::DownloadPolicy::httpsOnly().allows(QUrl(u"http://example.invalid/x"_s)));
    EXPECT_TRUE(platform::DownloadPolicy::httpsOnly().allows(QUrl(u"https://example.invalid/x"_s)));
}

TEST_F(Download, ProgressIsThrottled)
{
    core::ScopedTimeScale scale(0.05); // 1 s of progress interval is 50 ms
    server.setHandler([this](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response slow;
        slow.body = file;
        slow.chunkSize = 100;
        slow.chunkDelayMs = 5; // a chunk every 100 ms of logical time
        return slow;
    });
    std::vector<core::Clock::TimePoint> times;
    PartDownload download(server.url(u"/weight.bin"_s).toString(), part(), 0, std::nullopt, 1.0,
                          [&](qint64 bytes) {
                              reports.push_back(bytes);
                              times.push_back(core::Clock::now());
                          },
                          file.size());
    ASSERT_TRUE(test::run(download.run(session)).hasValue());
    ASSERT_GE(reports.size(), 2u);
    // 20 chunks over about 2 s (longer on a loaded machine): one report a second and the
    // final one, however long it took.
    const double seconds = std::chrono::duration<double>(times.back() - times.front()).count();
    EXPECT_LE(double(reports.size()), seconds + 2);
    EXPECT_EQ(reports.back(), 2000);
    for (std::size_t i = 1; i + 1 < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], core::seconds(1.0));
}

TEST_F(Download, InterruptionsKeepTheBytesReceived)
{
    // 180 s without progress is 1.8 s, far beyond the pauses of a loaded machine.
    core::ScopedTimeScale scale(0.01);
    LoopbackHttpServer::Response partial;
    partial.body = file;
    partial.chunkSize = 100;
    partial.chunkDelayMs = 2;

    partial.dropAfter = 700;
    server.setHandler([&](const LoopbackHttpServer::Request&) { return partial; });
    Outcome dropped = fetch(0);
    ASSERT_FALSE(dropped.hasValue());
    EXPECT_TRUE(dropped.error().message().startsWith(u"Whisperモデルの取得が途中で止まりました（"_s));
    EXPECT_EQ(partBytes(), file.left(700));

    partial.dropAfter = -1;
    partial.stallAfter = 500;
    Outcome stalled = fetch(0);
    ASSERT_FALSE(stalled.hasValue());
    EXPECT_EQ(stalled.error().message(), PartDownload::stoppedMidway(u"接続がタイムアウトしました"_s).message);
    EXPECT_EQ(partBytes(), file.left(500));

    // Cancelled once the stall has begun: this download has reported bytes and holds 500
    // (the part file holds 500 before it sends any).
    core::CancellationSource cancel;
    reports.clear();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!reports.empty() && partBytes().size() >= 500)
            cancel.cancel();
    });
    poll.start(5);
    Outcome cancelled = fetch(0, cancel.token());
    ASSERT_FALSE(cancelled.hasValue());
    EXPECT_TRUE(cancelled.error().isCancellation());
    EXPECT_EQ(partBytes(), file.left(500));
}

// A reply event already on its way when the download is cancelled changes nothing: the
// answer of a whole file does not empty the part file an earlier attempt left.
TEST_F(Download, ACancelledDownloadIgnoresLateReplies)
{
    writePart(file.left(500));
    core::CancellationSource cancel;
    server.setHandler([&](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response firstBytes;
        firstBytes.body = file;
        firstBytes.stallAfter = 100; // the headers and 100 bytes go out before the handler's caller returns
        // Then the main thread is held until the network thread has handed them on to
        // it; the cancel is queued after them.
        QTimer::singleShot(0, [&] {
            QThread::msleep(300);
            cancel.cancel();
        });
        return firstBytes;
    });
    const Outcome cancelled = fetch(0, cancel.token());
    ASSERT_FALSE(cancelled.hasValue());
    EXPECT_TRUE(cancelled.error().isCancellation());
    EXPECT_EQ(partBytes(), file.left(500));
}

// A transfer that fails before its first byte says so, and promises to continue only
// where a part file holds bytes to continue from.
TEST_F(Download, AFailureBeforeTheFirstByteSaysTheDownloadCouldNotStart)
{
    server.setHandler([&](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Response reply = LoopbackHttpServer::file(file, request);
        reply.dropAfter = 0;
        return reply;
    });
    Outcome fresh = fetch(0);
    ASSERT_FALSE(fresh.hasValue());
    EXPECT_EQ(fresh.error().message(), PartDownload::couldNotStart(u"接続が切れました"_s).message);
    EXPECT_EQ(fresh.error().message(),
              u"Whisperモデルの取得を始められませんでした（接続が切れました）。接続を確認して再度準備してください。"_s);

    writePart(file.left(1000));
    Outcome resumed = fetch(1000);
    ASSERT_FALSE(resumed.hasValue());
    EXPECT_EQ(resumed.error().message(),
              u"Whisperモデルの取得を再開できませんでした（接続が切れました）。"
              u"接続を確認して再度準備すると、続きから取得します。"_s);
    EXPECT_EQ(partBytes(), file.left(1000));

    // Nobody listening at all.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 port = unused.serverPort();
    unused.close();
    QFile::remove(part());
    Outcome refused = fetch(0, {}, nullptr, u"http://127.0.0.1:"_s + QString::number(port) + u"/weight.bin"_s);
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().message(), PartDownload::couldNotStart(u"サーバーに接続できませんでした"_s).message);
}

// A reply that has failed (nobody listening) ends by itself; the session cancelled
// before that end (the application quitting) does not abort it a second time, which
// the network layer reports as an internal problem.
TEST_F(Download, ACancelAfterAFailureDoesNotAbortTheReplyAgain)
{
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 port = unused.serverPort();
    unused.close();

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            warnings.append(text);
    });
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    platform::DownloadSession ending{{180, 604800, loopbackOnly()}};
    QNetworkReply* reply = ending.get(QNetworkRequest(QUrl(u"http://127.0.0.1:"_s + QString::number(port) + u"/weight.bin"_s)));
    ASSERT_NE(reply, nullptr);
    int errors = 0;
    int finishes = 0;
    QObject::connect(reply, &QNetworkReply::errorOccurred, [&] {
        ++errors;
        // Between the failure and its end.
        EXPECT_FALSE(reply->isFinished());
        ending.invalidateAndCancel();
        platform::DownloadSession::abort(reply);
    });
    QObject::connect(reply, &QNetworkReply::finished, [&] { ++finishes; });
    ASSERT_TRUE(test::runUntil([&] { return finishes > 0; }, 10000));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(reply->error(), QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u" | "_s).toStdString();

    // Cancelled from the event loop while the failure is still on its way to the reply
    // (the main thread was busy when it came): the reply ends with that failure alone.
    platform::DownloadSession busy{{180, 604800, loopbackOnly()}};
    QNetworkReply* late = busy.get(QNetworkRequest(QUrl(u"http://127.0.0.1:"_s + QString::number(port) + u"/weight.bin"_s)));
    ASSERT_NE(late, nullptr);
    int lateErrors = 0;
    int lateFinishes = 0;
    QObject::connect(late, &QNetworkReply::errorOccurred, [&] { ++lateErrors; });
    QObject::connect(late, &QNetworkReply::finished, [&] { ++lateFinishes; });
    QTimer::singleShot(0, [&] {
        QThread::msleep(300); // the request has started; its connection is refused meanwhile
        busy.invalidateAndCancel();
    });
    ASSERT_TRUE(test::runUntil([&] { return lateFinishes > 0; }, 10000));
    EXPECT_EQ(lateErrors, 1);
    EXPECT_EQ(lateFinishes, 1);
    EXPECT_EQ(late->error(), QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u" | "_s).toStdString();
}

TEST_F(Download, FileProblems)
{
    // More bytes than the file has: refused and the part file removed.
    server.setHandler([](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response longer;
        longer.body = QByteArray(2500, 'x');
        return longer;
    });
    const Outcome tooLong = fetch(0);
    ASSERT_FALSE(tooLong.hasValue());
    EXPECT_EQ(tooLong.error().message(), PartDownload::verificationFailed().message);
    EXPECT_FALSE(QFile::exists(part()));

    // A symbolic link at the part file is not written through.
    serveFile();
    const QString target = folder.filePath(u"elsewhere"_s);
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, part()));
    const Outcome linked = fetch(0);
    ASSERT_FALSE(linked.hasValue());
    EXPECT_TRUE(linked.error().as<core::Error>());
    EXPECT_EQ(QFileInfo(target).size(), 0);
    QFile::remove(part());

    // A full disk ends with the system's error, not a transport message.
    PartDownload full(server.url(u"/weight.bin"_s).toString(), u"/dev/full"_s, 1000, u"bytes=1000-"_s, 1.0, {}, file.size());
    const Outcome noSpace = test::run(full.run(session));
    ASSERT_FALSE(noSpace.hasValue());
    EXPECT_TRUE(noSpace.error().as<core::Error>());
}
