/*
 * Supplies this platform's permission: status is always authorized, and a request grants at once.
 */
#include "audio/MicrophonePermission.h"

namespace parlo {

MicrophonePermission MicrophonePermission::systemDefault()
{
    return {
        [] { return Status::authorized; },
        []() -> QCoro::Task<bool> { co_return true; },
    };
}

} // namespace parlo
