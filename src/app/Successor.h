#pragma once

#include "core/Expected.h"

#include <QString>
#include <QStringList>

namespace parlo::app {

// The program this process turns into once the application has ended: after a move, the
// copy in the applications folder runs in place of the old one, in the same process.
// Whatever started Parlo (the desktop's launcher, a terminal, a service manager) keeps
// the process it started and collects it the moment it ends; a copy started as a process
// of its own would be an orphan, left to the system's first process, which may collect
// it only a second or two after it has ended.
struct Successor {
    QString program;
    QStringList arguments;

    // The successor, when `program` is an executable file; else why it cannot run.
    static core::Expected<Successor, QString> of(const QString& program, const QStringList& arguments);
};

// Replaces this process with `successor`, started in the home folder (the old copy's
// folder may go to the trash). Only once the application object is gone: nothing of
// this process runs afterwards. Returns only when the program could not be executed;
// it is then started as a process of its own, and the result says whether that worked.
bool becomeSuccessor(const Successor& successor);

} // namespace parlo::app
