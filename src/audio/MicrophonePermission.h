#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace parlo {

// Whether microphone access is settled, and how to ask. Linux has no per-application
// microphone permission that could refuse it, so access is either still to be asked
// for or authorised. Both closures run on the main thread; other closures can be given
// for tests.
struct MicrophonePermission {
    enum class Status { notDetermined, authorized };

    std::function<Status()> status;
    // Asks when not determined; answers whether access is authorised now.
    std::function<QCoro::Task<bool>()> request;

    // This platform's answer: access is always authorised, and asking grants at once.
    static MicrophonePermission systemDefault();
};

} // namespace parlo
