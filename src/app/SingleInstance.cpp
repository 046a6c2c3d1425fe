/*
 * Keeps one running copy per user through a local socket in a private runtime folder. claim first
 * connects to an existing server. A copy that answers holds the name and is asked to activate,
 * unless its greeting carries the handing-over pid. Otherwise the leftover socket is removed and
 * this copy listens. The listening side greets each same-user client with its pid, answers an
 * activate line with ok and emits activateRequested. Reads are capped at 64 bytes and every wait
 * has a timeout.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace parlo::app {
namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int answerTimeoutMs = 3000;
// Cap on one protocol line, applied on both the reading and the answering side.
constexpr qint64 maximumLine = 64;

const QByteArray greeting = "parlo ";
const QByteArray activateRequest = "activate\n";
const QByteArray done = "ok\n";

// Whether the process at the other end of a local socket runs as this user.
bool peerIsSameUser(qintptr descriptor)
{
    // SO_PEERCRED gives the peer process's credentials; a failed query counts as another user.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// A folder of this user's alone: owned by the user, no access for group or others.
bool isPrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.ownerId() != ::getuid())
        return false;
    // Any group or other permission bit makes the folder unusable.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
    return (info.permissions() & others) == 0;
}

QByteArray readLine(QLocalSocket& socket)
{
    while (!socket.canReadLine()) {
        // Returns empty when more than maximumLine bytes arrive without a newline, or when nothing
        // arrives within the timeout.
        if (socket.bytesAvailable() > maximumLine || !socket.waitForReadyRead(answerTimeoutMs))
            return {};
    }
    return socket.readLine(maximumLine);
}

} // namespace

SingleInstance::SingleInstance(QString name, QString folder, QObject* parent)
    : QObject(parent)
{
    // An empty folder means the runtime location. If none is found, or it is not private,
    // socketPath_ stays empty and claim returns primary without any socket.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !isPrivateFolder(folder)) {
        problem_ = QStringLiteral("no private runtime folder for the single-instance socket");
        return;
    }
    socketPath_ = QDir(folder).filePath(name + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

SingleInstance::Claim SingleInstance::claim(std::optional<qint64> handingOver)
{
    if (socketPath_.isEmpty())
        return Claim::primary;
    // Two copies starting together must not both find the name free.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    // The lock file lives until claim returns, so it spans both the probe and the listen.
    lock.tryLock(answerTimeoutMs);

    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(connectTimeoutMs)) {
        const QByteArray hello = readLine(socket);
        // Example: with handingOver 4321 and the greeting "parlo 4321\n", the text after the
        // greeting trims to 4321, which matches, so this copy takes over.
        const bool handingOverCopy
            = handingOver && hello.startsWith(greeting) && hello.mid(greeting.size()).trimmed().toLongLong() == *handingOver;
        if (!handingOverCopy) {
            // Even a copy that does not answer holds the name: this one leaves.
            socket.write(activateRequest);
            socket.waitForBytesWritten(answerTimeoutMs);
            // The reply is read but not checked; the wait only gives the other copy time to
            // receive the request.
            readLine(socket);
            return Claim::anotherRunning;
        }
        // For the handing-over copy, the connection is dropped without a request and this copy
        // goes on to take the name.
        socket.abort();
    }
    // Nobody answers: the socket is left from a copy that ended, or the handing-over copy's.
    QLocalServer::removeServer(socketPath_);
    if (!listen())
        problem_ = QStringLiteral("cannot listen on ") + socketPath_;
    return Claim::primary;
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    // UserAccessOption limits the socket file to this user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            answer(socket);
    });
    return server_->listen(socketPath_);
}

void SingleInstance::answer(QLocalSocket* socket)
{
    // Every accepted socket deletes itself on disconnect, including those aborted below.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The pid in the greeting is what claim compares with handingOver.
    socket->write(greeting + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // A partial line waits for more data, unless it already exceeds the cap.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > maximumLine)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(maximumLine);
        if (line == activateRequest) {
            socket->write(done);
            socket->flush();
            emit activateRequested();
        }
        // The server disconnects after any full line, so each client gets at most one request.
        socket->disconnectFromServer();
    });
}

} // namespace parlo::app
