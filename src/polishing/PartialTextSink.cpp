/*
 * Holds one handler at a time; each fill issues a fresh nonzero ticket, so emptyIf from a
 * superseded run leaves the newer handler in place.
 */
#include "polishing/PartialTextSink.h"

namespace parlo {

quint64 PartialTextSink::fill(Handler handler)
{
    handler_ = std::move(handler);
    ticket_ = nextTicket_++;
    return ticket_;
}

void PartialTextSink::empty()
{
    handler_ = {};
    ticket_ = 0;
}

void PartialTextSink::emptyIf(quint64 ticket)
{
    if (ticket != 0 && ticket == ticket_)
        empty();
}

PartialTextSink& partialTextSink()
{
    static PartialTextSink sink;
    return sink;
}

} // namespace parlo
