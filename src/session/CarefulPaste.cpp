#include "session/CarefulPaste.h"

#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/desktop/Workspace.h"

#include <utility>

namespace parlo {

QCoro::Task<bool> CarefulPaste::operator()(QString text, InsertionTarget target, core::CancelToken token) const
{
    // Copied into the frame: the caller's object may be gone when the waits end.
    ClipboardPaste& pasting = paste;
    platform::Accessibility& ax = accessibility;
    platform::Workspace& desktop = workspace;

    if (text.isEmpty() || !ax.isTrusted())
        co_return false;
    if (pasting.clipboardRestorePending())
        co_await pasting.awaitClipboardRestore(); // the slot empties itself
    // A held modifier would turn the paste chord into another shortcut. A sleep cut
    // short by cancellation still counts as one wait.
    for (int waits = 0; waits < modifierPolls && pasting.modifiersHeld(); ++waits)
        co_await core::sleepFor(modifierPoll, token);

    const auto frontmost = desktop.frontmostApplication();
    if (pasting.modifiersHeld() || !ax.isTrusted() || !frontmost || frontmost->pid != target.pid || token.isCancelled())
        co_return false;
    std::optional<PreparedPaste> prepared = co_await pasting.preparePaste();
    if (!prepared)
        co_return false;
    // The clipboard may have been read just now: the checks that can change meanwhile
    // come after it.
    if (pasting.modifiersHeld() || !target.isStillFocused(ax, desktop) || token.isCancelled())
        co_return false;
    co_return co_await pasting.pasteText(std::move(*prepared), std::move(text), std::move(target));
}

} // namespace parlo
