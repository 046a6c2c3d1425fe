#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace parlo {

// Whether the user allows microphone access, and how to ask. Both closures run on the
// main thread; other closures can be given for tests.
struct MicrophonePermission {
    enum class Status { notDetermined, restricted, denied, authorized };

    std::function<Status()> status;
    // Asks the user when not determined; answers whether access was granted.
    std::function<QCoro::Task<bool>()> request;

    // This platform's answer. Linux has no per-application microphone permission:
    // access is always authorised, and asking grants at once.
    static MicrophonePermission systemDefault();
};

} // namespace parlo
