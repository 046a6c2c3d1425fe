#include "app/TerminationSignals.h"

#include "app/Logging.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace parlo::app {
namespace {

constexpr std::array<int, 3> terminationSignals{SIGTERM, SIGINT, SIGHUP};

// Made once and kept for the process: a signal may still arrive while an object goes.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Only async-signal-safe work here: wake the event loop through the pipe.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

bool openPipe()
{
    if (signalPipe[0] != -1)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    for (int end : signalPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK); // a full pipe never blocks the handler
    }
    return true;
}

void drainPipe()
{
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) { }
}

void route(void (*action)(int))
{
    struct sigaction handling { };
    handling.sa_handler = action;
    sigemptyset(&handling.sa_mask);
    handling.sa_flags = SA_RESTART;
    for (int sig : terminationSignals)
        ::sigaction(sig, &handling, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> handler)
    : handler_(std::move(handler))
{
    if (!openPipe()) {
        qCWarning(appLog) << "termination signals keep their default action: no pipe";
        return;
    }
    drainPipe(); // what reached an earlier object is not for this one
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        drainPipe();
        if (handler_)
            handler_();
    });
    route(onSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (notifier_)
        route(SIG_DFL);
}

} // namespace parlo::app
