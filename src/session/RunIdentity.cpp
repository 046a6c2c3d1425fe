#include "session/RunIdentity.h"

#include <utility>

namespace parlo {

RunIdentity::~RunIdentity()
{
    work_.cancel();
}

QUuid RunIdentity::begin(Kind kind)
{
    current_ = QUuid::createUuid();
    if (kind == Kind::sessionStart)
        sessionStart_ = current_;
    return current_;
}

void RunIdentity::hold(core::TaskHandle<void> work)
{
    work_ = std::move(work);
}

QUuid RunIdentity::end()
{
    current_ = QUuid::createUuid();
    std::exchange(work_, {}).cancel();
    return current_;
}

} // namespace parlo
