#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

namespace parlo::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests: every request is recorded and
// answered by a handler, which can also make the answer stall or drop the connection
// part-way through the body. One request per connection. Main thread only.
class LoopbackHttpServer final : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        qsizetype chunkSize = 0; // 0: the whole body at once
        int chunkDelayMs = 0;
        qsizetype stallAfter = -1; // stop sending (connection stays open) after this many body bytes
        qsizetype dropAfter = -1; // close the connection after this many body bytes

        static Response status_(int code);
        static Response redirect(const QUrl& to, int code = 302);
    };

    using Handler = std::function<Response(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    QUrl url(const QString& path) const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const QList<Request>& requests() const { return requests_; }

    // Serves `content` as a file with byte ranges: 200 without "Range", 206 for
    // "bytes=N-" with N inside the file, 416 past its end.
    static Response file(const QByteArray& content, const Request& request);

private:
    void serve(class QTcpSocket* socket);

    QTcpServer server_;
    Handler handler_;
    QList<Request> requests_;
};

} // namespace parlo::test
