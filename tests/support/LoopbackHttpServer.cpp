/*
 * Implements the test HTTP server: each new connection is parented to the server and served once
 * its request head has arrived. The head is parsed into a Request and recorded, and the handler's
 * Response is written as a status line and headers. sendBody then feeds the body through timer
 * callbacks, one chunk per event-loop turn, so stalls and drops happen part-way through the
 * transfer.
 */
#include "support/LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace parlo::test {

namespace {

QByteArray reason(int status)
{
    // Reason phrase for the status line; codes not listed get the generic "Status".
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    default:
        return "Status";
    }
}

// Sends the body in chunks, then closes, stalls or drops as the response asks.
void sendBody(QPointer<QTcpSocket> socket, std::shared_ptr<LoopbackHttpServer::Response> response, qsizetype sent)
{
    if (!socket)
        return;
    const qsizetype total = response->body.size();
    // The stop point is the smallest of the body size, stallAfter and dropAfter, e.g. a 100-byte
    // body with chunkSize 30 and dropAfter 50 sends 30, then 20, then aborts at 50.
    qsizetype stop = total;
    if (response->stallAfter >= 0)
        stop = std::min(stop, response->stallAfter);
    if (response->dropAfter >= 0)
        stop = std::min(stop, response->dropAfter);
    if (sent >= stop) {
        // A drop wins over a stall at the same point; the connection is closed normally only when
        // the whole body went out with no stall reached.
        if (response->dropAfter >= 0 && sent >= response->dropAfter)
            socket->abort();
        else if (response->stallAfter < 0 || sent < response->stallAfter)
            socket->disconnectFromHost();
        return; // a stall keeps the connection open
    }
    const qsizetype size = response->chunkSize > 0 ? std::min(response->chunkSize, stop - sent) : stop - sent;
    socket->write(response->body.mid(sent, size));
    socket->flush();
    // The next chunk is scheduled even with zero delay, so it goes out in a later turn; the timer
    // belongs to the socket, and the QPointer check covers a socket deleted meanwhile.
    QTimer::singleShot(response->chunkDelayMs, socket, [socket, response, next = sent + size] { sendBody(socket, response, next); });
}

} // namespace

LoopbackHttpServer::Response LoopbackHttpServer::Response::status_(int code)
{
    Response response;
    response.status = code;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::redirect(const QUrl& to, int code)
{
    Response response;
    response.status = code;
    response.headers.append({"Location", to.toEncoded()});
    return response;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system choose a free port, which url() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Parenting to the server ties each socket's lifetime to it; a disconnected socket
            // deletes itself sooner.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QUrl LoopbackHttpServer::url(const QString& path) const
{
    // The path is appended as given, so it should start with a slash.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // The served flag makes every later readyRead on this connection a no-op, giving one request
    // per connection; without a full line yet there is nothing to parse.
    if (socket->property("served").toBool() || !socket->canReadLine())
        return;
    // Peeking leaves the bytes in the socket until the blank line ending the head has arrived
    // within the first 64 KiB; only then is the head consumed, and any request body stays unread.
    QByteArray head = socket->peek(64 * 1024);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->read(end + 4);
    socket->setProperty("served", true);

    Request request;
    // Lines split on '\n' keep their '\r', which trimmed() removes; a later header with the same
    // lower-cased name replaces an earlier one.
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requests_.append(request);

    // Without a handler every request gets 404.
    auto response = std::make_shared<Response>(handler_ ? handler_(request) : Response::status_(404));
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + ' ' + reason(response->status) + "\r\n";
    for (const auto& [name, value] : response->headers)
        out += name + ": " + value + "\r\n";
    // Content-Length always carries the full body size, even when the body will stall or drop
    // early.
    out += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(out);
    sendBody(socket, response, 0);
}

LoopbackHttpServer::Response LoopbackHttpServer::file(const QByteArray& content, const Request& request)
{
    const QByteArray range = request.header("range");
    if (range.isEmpty()) {
        Response whole;
        whole.body = content;
        return whole;
    }
    // Only the start after "bytes=" is read, e.g. "bytes=10-" gives 10, and a 100-byte file then
    // answers 206 with 90 bytes and "bytes 10-99/100". A header not starting with "bytes=", or a
    // start at or past the end, gets 416.
    const qsizetype start = range.mid(6, range.indexOf('-') - 6).toLongLong();
    if (!range.startsWith("bytes=") || start >= content.size()) {
        Response refused = Response::status_(416);
        refused.headers.append({"Content-Range", "bytes */" + QByteArray::number(content.size())});
        return refused;
    }
    Response partial = Response::status_(206);
    partial.body = content.mid(start);
    partial.headers.append({"Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(content.size() - 1)
                                                 + '/' + QByteArray::number(content.size())});
    return partial;
}

} // namespace parlo::test
