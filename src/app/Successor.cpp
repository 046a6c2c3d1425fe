/*
 * Checks that a program can run, then replaces the current process with it, starting it detached
 * if the exec fails.
 */
#include "app/Successor.h"

#include "app/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace parlo::app {

core::Expected<Successor, QString> Successor::of(const QString& program, const QStringList& arguments)
{
    const QFileInfo file(program);
    // Checked only at creation: the file may change before `becomeSuccessor` runs.
    if (!file.isFile() || !file.isExecutable())
        return core::unexpected(QStringLiteral("実行できるプログラムがありません：") + program);
    return Successor{program, arguments};
}

bool becomeSuccessor(const Successor& successor)
{
    // `encoded` owns the bytes that `argv` points into, so it must outlive the execv call. execv
    // also requires the null entry at the end.
    std::vector<QByteArray> encoded{QFile::encodeName(successor.program)};
    for (const QString& argument : successor.arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& part : encoded)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    // Flushes every C stdio stream, since buffered output would be lost when the process image is
    // replaced.
    std::fflush(nullptr);
    const QString home = QDir::homePath();
    // A failed chdir is only logged; the exec still goes ahead in the current folder.
    if (::chdir(QFile::encodeName(home).constData()) != 0)
        qCWarning(appLog, "could not enter the home folder before the relaunch: %s", std::strerror(errno));
    ::execv(argv.front(), argv.data());
    qCWarning(appLog, "could not run the moved copy in place: %s", std::strerror(errno));
    // Reached only when execv returned, which means it failed.
    return QProcess::startDetached(successor.program, successor.arguments, home);
}

} // namespace parlo::app
