/*
 * Implements the run guards and their owner. RunIdentity keeps a shared record holding the current
 * run id and a pointer to its StateWriter. Each Run holds only a weak pointer to that record and
 * its own id. Every write a Run makes looks the writer up again, so it lands only while the record
 * exists and still names this run.
 */
#include "session/RunIdentity.h"

#include <utility>

namespace parlo {

bool Run::isCurrent() const
{
    const std::shared_ptr<const detail::RunRecord> record = record_.lock();
    return record && record->current == id_;
}

StateWriter* Run::writer() const
{
    const std::shared_ptr<const detail::RunRecord> record = record_.lock();
    return record && record->current == id_ ? record->writer : nullptr;
}

void Run::setStatus(const QString& text) const
{
    if (StateWriter* writer = this->writer())
        writer->setStatus(text);
}

void Run::setStatusSilently(const QString& text) const
{
    if (StateWriter* writer = this->writer())
        writer->setStatusSilently(text);
}

bool Run::advancePhase(PhaseEvent event, StateWriter::Refusal refusal) const
{
    StateWriter* writer = this->writer();
    return writer && writer->advancePhase(event, refusal);
}

void Run::notifyVisualChange() const
{
    if (StateWriter* writer = this->writer())
        writer->notifyVisualChange();
}

RunIdentity::RunIdentity(StateWriter::Phase& phase, StateWriter::Status& status, std::function<void()> visualChanged)
    : writer_(phase, status, std::move(visualChanged))
    , record_(std::make_shared<detail::RunRecord>())
{
    record_->writer = &writer_;
}

RunIdentity::~RunIdentity()
{
    work_.cancel();
}

Run RunIdentity::begin(Kind kind)
{
    // A fresh random id makes every earlier Run stale at once. For an operation, sessionStart
    // keeps its old id, so isSessionStart turns false.
    record_->current = QUuid::createUuid();
    if (kind == Kind::sessionStart)
        record_->sessionStart = record_->current;
    return current();
}

void RunIdentity::hold(core::TaskHandle<void> work)
{
    work_ = std::move(work);
}

Run RunIdentity::end()
{
    record_->current = QUuid::createUuid();
    // The held work is moved out and then cancelled, leaving work_ empty; hold, by contrast, only
    // replaces the handle without cancelling.
    std::exchange(work_, {}).cancel();
    return current();
}

} // namespace parlo
