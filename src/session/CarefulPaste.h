#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "integration/InsertionTarget.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace parlo {

class ClipboardPaste;

namespace platform {
class Accessibility;
class Workspace;
} // namespace platform

// The session's paste: pastes `text` into `target` only while that is still safe, and
// answers whether the paste was performed. It refuses an empty text, a process without
// Accessibility trust, a modifier still held after 1.5 s (the paste chord would become
// another shortcut), another application in front, a target that lost its focus or
// selection, and a cancelled token. A restore of the user's clipboard still pending
// from an earlier paste is awaited first, so that one is not saved as the user's.
//
// Main thread; the layers must outlive the call.
struct CarefulPaste {
    static constexpr core::Duration modifierPoll = std::chrono::milliseconds(50);
    static constexpr int modifierPolls = 30;

    ClipboardPaste& paste;
    platform::Accessibility& accessibility;
    platform::Workspace& workspace;

    QCoro::Task<bool> operator()(QString text, InsertionTarget target, core::CancelToken token) const;
};

} // namespace parlo
