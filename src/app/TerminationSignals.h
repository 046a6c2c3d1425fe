#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace parlo::app {

// Hands SIGTERM, SIGINT and SIGHUP to `handler` on the main thread for as long as the
// object lives (each signal once; several at once may arrive as one call); afterwards
// they take their default action again. A termination signal is not the user's quit: the
// handler decides what it does. One object at a time; create and destroy it on the main
// thread once the application object exists.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> handler);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace parlo::app
