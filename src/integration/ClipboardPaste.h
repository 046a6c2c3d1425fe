#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/DelayedCall.h"
#include "core/Lifetime.h"
#include "core/Task.h"
#include "platform/desktop/Clipboard.h"
#include "platform/input/SyntheticKeyboard.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace parlo::platform {
class Workspace;
} // namespace parlo::platform

namespace parlo {

struct InsertionTarget;

// What preparePaste saves immediately before a paste: the user's clipboard and the
// key strokes of the paste chord.
struct PreparedPaste {
    QList<platform::ClipboardItem> savedItems;
    platform::PasteChord chord;
};

// Pastes a text through the clipboard and a synthetic paste chord, then puts the
// user's clipboard back after a delay that suits the target application.
//
// The user's clipboard is read in the background (an owner may take seconds to convert
// a large picture): ahead of time, when a dictation that may end in a paste starts, and
// that copy serves the paste while the clipboard has not changed since; otherwise when
// the paste is prepared. Either way the main thread never waits for the owner.
//
// Main thread only. One instance serves the whole application: its restore slot
// (`pendingPasteboardRestore`) is what the session and the quit handling wait on.
class ClipboardPaste {
public:
    ClipboardPaste(platform::Clipboard& clipboard, platform::SyntheticKeyboard& keyboard,
                   const platform::Workspace& workspace);
    // A restore still waiting ends without putting anything back: at exit no timer fires
    // to end its wait.
    ~ClipboardPaste();
    ClipboardPaste(const ClipboardPaste&) = delete;
    ClipboardPaste& operator=(const ClipboardPaste&) = delete;

    // A copy read ahead and never used is let go after this long.
    static constexpr core::Duration prefetchLifetime = core::seconds(600);

    // Starts reading the user's clipboard for a paste that may follow; returns at once.
    void prefetchClipboard();
    // The user's clipboard and the paste chord; nothing when no chord can be made (the
    // clipboard is then neither read nor changed).
    QCoro::Task<std::optional<PreparedPaste>> preparePaste();

    // The pause between two strokes of the chord; the event loop runs meanwhile.
    static constexpr core::Duration strokeInterval = std::chrono::milliseconds(10);

    // Writes `text` (concealed), posts the chord a stroke every strokeInterval and
    // schedules the restore of the saved clipboard. True when every stroke was posted;
    // when posting fails, the chord is released and the user's clipboard is put back at
    // once. False when this object is gone before the chord is complete.
    QCoro::Task<bool> pasteText(PreparedPaste prepared, QString text, InsertionTarget target);

    // 1.5 s for browsers, chat and editor applications built on web engines, which
    // read the clipboard late; 0.9 s for any other (or exited) application.
    core::Duration pasteRestoreDelay(qint32 pid) const;

    // Whether Shift, Control, Alt or Super is held (the careful paste waits for them).
    bool modifiersHeld() const { return keyboard_.modifiersHeld(); }

    bool clipboardRestorePending() const { return pendingPasteboardRestore_.has_value(); }
    // Waits until no restore is pending (also one that a paste started meanwhile).
    QCoro::Task<void> awaitClipboardRestore();

private:
    struct PendingRestore {
        quint64 id = 0;
        core::TaskHandle<void> task;
    };
    // A read of the clipboard begun ahead of the paste (after a pending restore), valid
    // while the change count it began at is current.
    struct Prefetch {
        std::shared_ptr<std::optional<qint64>> beganAt; // set when the read begins
        core::TaskHandle<QList<platform::ClipboardItem>> items;

        bool isStale(qint64 changeCount) const { return beganAt->has_value() && **beganAt != changeCount; }
    };

    core::TaskHandle<QList<platform::ClipboardItem>> readClipboard();

    void restoreIfUnchanged(qint64 changeCount, const QList<platform::ClipboardItem>& items);

    platform::Clipboard& clipboard_;
    platform::SyntheticKeyboard& keyboard_;
    const platform::Workspace& workspace_;
    std::optional<PendingRestore> pendingPasteboardRestore_;
    std::optional<Prefetch> prefetch_;
    core::DelayedCall prefetchExpiry_;
    quint64 nextRestoreId_ = 1;
    core::CancellationSource restores_; // cancelled with this object: ends the restores' waits
    core::LifetimeGuard lifetime_;
};

} // namespace parlo
