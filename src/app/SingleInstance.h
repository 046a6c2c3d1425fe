#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace parlo::app {

// One running Parlo per user. The first copy listens on a local socket in the user's
// runtime folder (owner-only, never a shared folder) and answers only peers of the same
// user; a later copy finds it there, asks it to come forward and is told to exit.
//
// Contract: main thread. `claim` blocks for at most a few seconds and must not run on
// the thread of the copy it talks to.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        primary, // this copy runs; `activateRequested` reports later starts
        anotherRunning, // the running copy was asked to come forward: exit with status 0
    };

    // `folder` holds the socket: the user's runtime folder unless given.
    explicit SingleInstance(QString name = QStringLiteral("local.brenlow.Parlo"), QString folder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // A copy whose process is `handingOver` (it is quitting after a move) does not count:
    // its socket is taken over. Without a usable runtime folder this copy runs alone
    // unchecked (see `problem`).
    Claim claim(std::optional<qint64> handingOver = {});

    QString socketPath() const { return socketPath_; }
    QString problem() const { return problem_; }
    bool isListening() const;

signals:
    // Another start of Parlo asked this copy to show itself.
    void activateRequested();

private:
    bool listen();
    void answer(QLocalSocket* socket);

    QString socketPath_;
    QString problem_;
    QLocalServer* server_ = nullptr;
};

} // namespace parlo::app
