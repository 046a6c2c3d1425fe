#include "integration/ClipboardPaste.h"

#include "core/Sleep.h"
#include "integration/InsertionTarget.h"
#include "integration/LateClipboardReaders.h"
#include "integration/Logging.h"
#include "platform/desktop/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace parlo {

namespace {

// Files beside the executable that mark an application built on a web engine:
// Electron and Chromium-based applications ship the V8 start-up snapshot, applications
// embedding Chromium (CEF) its library.
const QStringList webEngineMarkers{
    QStringLiteral("v8_context_snapshot.bin"),
    QStringLiteral("libcef.so"),
};

constexpr core::Duration longDelay = core::seconds(1.5);
constexpr core::Duration shortDelay = core::seconds(0.9);

} // namespace

ClipboardPaste::ClipboardPaste(platform::Clipboard& clipboard, platform::SyntheticKeyboard& keyboard,
                               const platform::Workspace& workspace)
    : clipboard_(clipboard)
    , keyboard_(keyboard)
    , workspace_(workspace)
{
}

ClipboardPaste::~ClipboardPaste()
{
    restores_.cancel();
}

core::TaskHandle<QList<platform::ClipboardItem>> ClipboardPaste::readClipboard()
{
    platform::Clipboard* clipboard = &clipboard_; // lives as long as the application
    return core::spawn([clipboard] { return clipboard->snapshot(); });
}

void ClipboardPaste::prefetchClipboard()
{
    if (prefetch_ && !prefetch_->isStale(clipboard_.changeCount()))
        return; // already read, or being read, as it is now
    auto beganAt = std::make_shared<std::optional<qint64>>();
    const core::LifetimeWatch alive = lifetime_.watch();
    auto items = core::spawn([this, alive, beganAt]() -> QCoro::Task<QList<platform::ClipboardItem>> {
        // The text of the last paste is not the user's: read once it has been put back.
        if (pendingPasteboardRestore_)
            co_await awaitClipboardRestore();
        if (!alive)
            co_return {};
        *beganAt = clipboard_.changeCount();
        co_return co_await clipboard_.snapshot();
    });
    prefetch_ = Prefetch{std::move(beganAt), std::move(items)};
    prefetchExpiry_.schedule(prefetchLifetime, [this] { prefetch_.reset(); });
}

QCoro::Task<std::optional<PreparedPaste>> ClipboardPaste::preparePaste()
{
    const auto chord = keyboard_.preparePasteChord();
    if (!chord)
        co_return std::nullopt;
    const core::LifetimeWatch alive = lifetime_.watch();
    std::optional<Prefetch> prefetch = std::exchange(prefetch_, std::nullopt);
    prefetchExpiry_.cancel();
    if (prefetch && !prefetch->isStale(clipboard_.changeCount())) {
        QList<platform::ClipboardItem> items = co_await prefetch->items;
        if (!alive)
            co_return std::nullopt;
        if (!prefetch->isStale(clipboard_.changeCount()))
            co_return PreparedPaste{std::move(items), *chord};
    }
    QList<platform::ClipboardItem> items = co_await readClipboard();
    if (!alive)
        co_return std::nullopt;
    co_return PreparedPaste{std::move(items), *chord};
}

core::Duration ClipboardPaste::pasteRestoreDelay(qint32 pid) const
{
    const auto application = workspace_.runningApplication(pid);
    if (!application)
        return shortDelay;
    if (application->applicationId && readsClipboardLate(*application->applicationId))
        return longDelay;
    if (application->bundlePath.isEmpty())
        return shortDelay;
    const QDir folder(application->bundlePath);
    for (const QString& marker : webEngineMarkers) {
        if (QFileInfo::exists(folder.filePath(marker)))
            return longDelay;
    }
    return shortDelay;
}

QCoro::Task<bool> ClipboardPaste::pasteText(PreparedPaste prepared, QString text, InsertionTarget target)
{
    const core::LifetimeWatch alive = lifetime_.watch();
    clipboard_.writeConcealedText(text);
    const qint64 changeCount = clipboard_.changeCount();

    bool posted = true;
    for (std::size_t i = 0; i < prepared.chord.strokes.size(); ++i) {
        if (i > 0) {
            // Not cancellable: a chord stopped halfway would leave its modifier held.
            co_await core::sleepFor(strokeInterval);
            if (!alive)
                co_return false;
        }
        if (!keyboard_.post(prepared.chord.strokes[i])) {
            posted = false;
            break;
        }
    }
    if (!posted) {
        qCWarning(integrationLog, "the paste keys could not be sent");
        // Never leave the modifier held down, and give the user's clipboard back now:
        // nothing will read the text.
        keyboard_.post(prepared.chord.strokes[2]);
        keyboard_.post(prepared.chord.strokes[3]);
        restoreIfUnchanged(changeCount, prepared.savedItems);
        co_return false;
    }

    const core::Duration delay = pasteRestoreDelay(target.pid);
    const quint64 id = nextRestoreId_++;
    auto task = core::spawn(
        [this, alive, id, delay, changeCount,
         saved = prepared.savedItems](core::CancelToken token) -> QCoro::Task<void> {
            co_await core::sleepFor(delay, token);
            if (!alive)
                co_return;
            restoreIfUnchanged(changeCount, saved);
            // A later paste may have replaced this task in the slot; its restore is still due.
            if (pendingPasteboardRestore_ && pendingPasteboardRestore_->id == id)
                pendingPasteboardRestore_.reset();
        },
        restores_.token());
    pendingPasteboardRestore_ = PendingRestore{id, task};
    co_return true;
}

void ClipboardPaste::restoreIfUnchanged(qint64 changeCount, const QList<platform::ClipboardItem>& items)
{
    if (clipboard_.changeCount() != changeCount) {
        qCDebug(integrationLog, "clipboard changed since the paste: not restored");
        return; // the user (or another application) copied something meanwhile
    }
    qCDebug(integrationLog, "clipboard restored (%d items)", int(items.size()));
    clipboard_.write(items);
}

QCoro::Task<void> ClipboardPaste::awaitClipboardRestore()
{
    const core::LifetimeWatch alive = lifetime_.watch();
    while (alive && pendingPasteboardRestore_) {
        const core::TaskHandle<void> task = pendingPasteboardRestore_->task;
        co_await task;
    }
}

} // namespace parlo
