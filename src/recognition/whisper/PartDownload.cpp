#include "recognition/whisper/PartDownload.h"

#include "core/Clock.h"
#include "core/MainThread.h"
#include "core/OneShot.h"
#include "platform/system/FileStatus.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// Japanese descriptions of the transport errors a user can act on; others keep the
// network layer's own text.
QString describe(QNetworkReply::NetworkError error, const QString& fallback)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return u"接続がタイムアウトしました"_s;
    case QNetworkReply::ConnectionRefusedError:
        return u"サーバーに接続できませんでした"_s;
    case QNetworkReply::HostNotFoundError:
        return u"サーバーが見つかりませんでした"_s;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return u"接続が切れました"_s;
    default:
        return fallback;
    }
}

// The state of one transfer, shared by the reply's handlers.
struct Transfer {
    QString part;
    qint64 offset = 0;
    double interval = 1.0;
    PartDownload::Progress progress;
    qint64 limit = 0;

    bool decided = false; // the reply has been accepted or refused
    bool received = false; // a byte of this transfer reached the part file
    std::optional<platform::WritableFile> file;
    std::optional<OperationFailure> failure;
    std::optional<core::Clock::TimePoint> lastReport;
    bool timedOut = false;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    core::OneShot<OperationResult<void>> done;

    void fail(OperationFailure why, QNetworkReply* reply)
    {
        refuse(std::move(why));
        platform::DownloadSession::abort(reply);
    }

    // Refused without an abort: the network layer ends an error status's reply itself.
    void refuse(OperationFailure why)
    {
        if (!failure)
            failure = std::move(why);
    }

    void deletePart() { QFile::remove(part); }

    void accept(int status, QNetworkReply* reply)
    {
        auto opened = platform::WritableFile::open(part);
        if (!opened)
            return fail(OperationFailure(core::Error{opened.error()}), reply);
        auto positioned = status == 200 ? opened->truncate(0) : opened->seek(offset);
        if (!positioned)
            return fail(OperationFailure(core::Error{positioned.error()}), reply);
        if (status == 200)
            offset = 0;
        file.emplace(std::move(*opened));
    }

    // Accepts or refuses the reply by its status, once. Once cancelled, the transfer takes
    // nothing from a reply event that was already on its way: accepting a whole file would
    // empty the part file.
    void decide(QNetworkReply* reply)
    {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (decided || cancelled->load() || !status.isValid())
            return;
        const int code = status.toInt();
        if (code >= 300 && code < 400)
            return; // a redirect the session follows
        decided = true;
        if (code == 200)
            return accept(code, reply);
        if (code == 206) {
            const auto start = PartDownload::contentRangeStart(QString::fromLatin1(reply->rawHeader("Content-Range")));
            if (start == offset)
                return accept(code, reply);
            deletePart();
            return fail(PartDownload::couldNotFetch(), reply);
        }
        if (code == 416)
            deletePart();
        // Aborted now, the reply would still get the error its network thread has sent on
        // its way, and report it as a second one.
        if (code >= 400)
            return refuse(PartDownload::couldNotFetch());
        fail(PartDownload::couldNotFetch(), reply);
    }

    void receive(QNetworkReply* reply)
    {
        decide(reply);
        if (!file || failure || cancelled->load()) {
            reply->readAll(); // refused or cancelled: the body is not kept
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        if (offset + chunk.size() > limit) {
            // More than the file has: not the file this table names.
            file.reset();
            deletePart();
            return fail(PartDownload::verificationFailed(), reply);
        }
        if (auto written = file->write(chunk); !written)
            return fail(OperationFailure(core::Error{written.error()}), reply);
        offset += chunk.size();
        received = true;
        const auto now = core::Clock::now();
        if (!lastReport || now - *lastReport >= core::seconds(interval)) {
            lastReport = now;
            progress(offset);
        }
    }

    // A transfer that got no byte did not stop midway: it never started, and the part
    // file holds only what an earlier attempt left.
    WhisperEngineError interrupted(const QString& reason) const
    {
        if (received)
            return PartDownload::stoppedMidway(reason);
        return offset > 0 ? PartDownload::couldNotResume(reason) : PartDownload::couldNotStart(reason);
    }

    void complete(QNetworkReply* reply)
    {
        if (reply->error() == QNetworkReply::NoError)
            receive(reply);
        if (file) {
            file->close();
            file.reset();
        }
        if (failure)
            return void(done.resume(core::unexpected(*failure)));
        // Also when the reply ended well before its abort: the bytes after the cancel were
        // not kept.
        if (cancelled->load())
            return void(done.resume(parlo::cancelled()));
        if (reply->error() != QNetworkReply::NoError) {
            const QString reason = timedOut ? describe(QNetworkReply::TimeoutError, QString())
                                            : describe(reply->error(), reply->errorString());
            return void(done.resume(parlo::failure(interrupted(reason))));
        }
        if (!decided) // no HTTP status: not an HTTP reply
            return void(done.resume(parlo::failure(PartDownload::couldNotFetch())));
        progress(offset);
        done.resume({});
    }
};

} // namespace

PartDownload::PartDownload(QString url, QString part, qint64 offset, std::optional<QString> range, double interval,
                           Progress progress, qint64 limit)
    : url_(std::move(url))
    , part_(std::move(part))
    , offset_(offset)
    , range_(std::move(range))
    , interval_(interval)
    , progress_(std::move(progress))
    , limit_(limit)
{
}

WhisperEngineError PartDownload::couldNotFetch()
{
    return {u"Whisperモデルを取得できませんでした。接続を確認して再度準備してください。"_s};
}

WhisperEngineError PartDownload::stoppedMidway(const QString& reason)
{
    return {u"Whisperモデルの取得が途中で止まりました（"_s + reason
            + u"）。接続を確認して再度準備すると、続きから取得します。"_s};
}

WhisperEngineError PartDownload::couldNotStart(const QString& reason)
{
    return {u"Whisperモデルの取得を始められませんでした（"_s + reason + u"）。接続を確認して再度準備してください。"_s};
}

WhisperEngineError PartDownload::couldNotResume(const QString& reason)
{
    return {u"Whisperモデルの取得を再開できませんでした（"_s + reason
            + u"）。接続を確認して再度準備すると、続きから取得します。"_s};
}

WhisperEngineError PartDownload::verificationFailed()
{
    return {u"Whisperモデルの検証に失敗しました。再度準備してください。"_s};
}

std::optional<qint64> PartDownload::contentRangeStart(const QString& header)
{
    if (!header.startsWith(u"bytes "_s))
        return std::nullopt;
    const qsizetype dash = header.indexOf(u'-', 6);
    if (dash < 0)
        return std::nullopt;
    const QString start = header.mid(6, dash - 6);
    if (start.isEmpty() || !std::all_of(start.begin(), start.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = start.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QCoro::Task<OperationResult<void>> PartDownload::run(platform::DownloadSession& session,
                                                                     core::CancelToken token)
{
    if (token.isCancelled())
        co_return cancelled();
    const QUrl url(url_, QUrl::StrictMode);
    if (url_.isEmpty() || !url.isValid() || !session.allows(url))
        co_return failure(couldNotFetch());

    QNetworkRequest request(url);
    if (range_)
        request.setRawHeader("Range", range_->toLatin1());
    QNetworkReply* reply = session.get(request);
    if (!reply)
        co_return failure(couldNotFetch());

    auto transfer = std::make_shared<Transfer>();
    transfer->part = part_;
    transfer->offset = offset_;
    transfer->interval = interval_;
    transfer->progress = progress_ ? progress_ : [](qint64) {};
    transfer->limit = limit_;

    // Time-outs: one without any progress, one for the whole transfer.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(core::Clock::toRealMilliseconds(core::seconds(session.configuration().requestTimeout)));
    auto* whole = new QTimer(reply);
    whole->setSingleShot(true);
    whole->setInterval(core::Clock::toRealMilliseconds(core::seconds(session.configuration().resourceTimeout)));
    const auto expire = [transfer, reply] {
        platform::DownloadSession::takeArrived(reply);
        if (!reply->isRunning() || reply->error() != QNetworkReply::NoError)
            return; // ended or failed already: its own reason stands
        transfer->timedOut = true;
        platform::DownloadSession::abort(reply);
    };
    QObject::connect(idle, &QTimer::timeout, reply, expire);
    QObject::connect(whole, &QTimer::timeout, reply, expire);
    const auto alive = [idle] { idle->start(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [transfer, reply, alive] {
        alive();
        transfer->decide(reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, reply, alive] {
        alive();
        transfer->receive(reply);
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, alive);
    QObject::connect(reply, &QNetworkReply::finished, reply, [transfer, reply, idle, whole] {
        idle->stop();
        whole->stop();
        if (platform::DownloadSession::wasRefusedRedirect(reply) && !transfer->failure)
            transfer->failure = OperationFailure(couldNotFetch());
        transfer->complete(reply);
        reply->deleteLater();
    });
    idle->start();
    whole->start();

    QPointer<QNetworkReply> guarded(reply);
    auto registration = token.onCancel([cancelled = transfer->cancelled, guarded] {
        cancelled->store(true);
        core::postToMain([guarded] {
            if (guarded)
                platform::DownloadSession::abortFromEventLoop(guarded);
        });
    });

    auto outcome = co_await transfer->done;
    registration.reset();
    offset_ = transfer->offset;
    co_return outcome;
}

} // namespace parlo
