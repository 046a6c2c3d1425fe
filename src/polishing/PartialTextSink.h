#pragma once

#include <QString>

#include <functional>

namespace parlo {

// The slot through which streamed partial text reaches the polishing run that started
// last: the run's generation task fills it before asking the model and empties it when
// it ends; the generator takes the handler when its stream starts. Main thread only.
class PartialTextSink {
public:
    using Handler = std::function<void(const QString& partial)>;

    // Puts `handler` into the slot; the ticket empties it again only while it is still
    // this handler (a newer run's handler stays).
    quint64 fill(Handler handler);
    void empty();
    void emptyIf(quint64 ticket);
    // The handler in the slot, or an empty function.
    Handler current() const { return handler_; }

private:
    Handler handler_;
    quint64 ticket_ = 0;
    quint64 nextTicket_ = 1;
};

// The process-wide slot.
PartialTextSink& partialTextSink();

} // namespace parlo
