/*
 * Stands in for the mail application's script calls and may be called from several threads. Each
 * call is recorded under the mutex and looks up a result scripted per handler name.
 */
#include "platform/fakes/FakeMailScriptRunner.h"

#include <QThread>

namespace parlo::platform {

void FakeMailScriptRunner::answer(const QString& handler, Result result, int delayMs)
{
    std::lock_guard lock(mutex_);
    // `insert` replaces any earlier answer for the same handler.
    answers_.insert(handler, Scripted{std::move(result), delayMs});
}

QList<FakeMailScriptRunner::Call> FakeMailScriptRunner::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

FakeMailScriptRunner::Result FakeMailScriptRunner::callHandler(const QString& source, const QString& handler,
                                                               const QStringList& parameters)
{
    // An unscripted handler answers an empty value at once.
    Scripted scripted{MailScriptValue{}, 0};
    {
        std::lock_guard lock(mutex_);
        calls_.append(Call{source, handler, parameters});
        if (answers_.contains(handler))
            scripted = answers_.value(handler);
    }
    // The sleep happens after the lock is released, so other threads can call or script while this
    // call waits.
    if (scripted.delayMs > 0)
        QThread::msleep(scripted.delayMs);
    return scripted.result;
}

} // namespace parlo::platform
