#include "integration/WindowContextReader.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/MainThread.h"
#include "core/Sleep.h"
#include "integration/IntegrationTexts.h"
#include "integration/Logging.h"

namespace parlo {

namespace {

WindowContextSnapshot failed(const WindowContextTarget& target, const QString& note)
{
    return WindowContextSnapshot{QString(), note, target.appName, QString(), false};
}

const QString cancelledNote = QStringLiteral("画面参照を中止しました");
const QString targetChangedAtStartNote = QStringLiteral("入力先のウインドウが変わったため画面参照を省略しました");
const QString targetChangedNote = QStringLiteral("入力先が変わったため画面参照を省略しました");
const QString unreadableNote = QStringLiteral("画面の文字を取得できなかったため、画面参照を省略しました");
const QString captureTimeoutNote = QStringLiteral("画面の画像取得が制限時間を超えたため、画面参照を省略しました");
const QString recognitionTimeoutNote = QStringLiteral("画面の文字認識が制限時間を超えたため、画面参照を省略しました");
const QString nothingReadNote = QStringLiteral("ウインドウ内に読み取れる文字がありませんでした");

} // namespace

WindowContextReader::WindowContextReader(PermissionChecker permissionChecker, TargetIsCurrent targetIsCurrent,
                                         ImageLoader imageLoader, Recognizer recognizer, core::Duration timeout)
    : permissionChecker_(std::move(permissionChecker))
    , targetIsCurrent_(std::move(targetIsCurrent))
    , imageLoader_(std::move(imageLoader))
    , recognizer_(std::move(recognizer))
    , timeout_(timeout)
{
}

WindowContextReader::~WindowContextReader()
{
    // A caller still waiting gets its answer rather than waiting forever.
    cancel();
}

QCoro::Task<WindowContextSnapshot> WindowContextReader::read(WindowContextTarget target, core::CancelToken caller)
{
    const core::Clock::TimePoint deadline = core::Clock::now() + timeout_;
    if (caller.isCancelled())
        co_return failed(target, cancelledNote);
    cancel();
    if (!permissionChecker_())
        co_return failed(target, IntegrationTexts::screenReadingNeedsX11());
    if (!targetIsCurrent_(target))
        co_return failed(target, targetChangedAtStartNote);
    const QUuid id = QUuid::createUuid();
    co_return co_await capture(std::move(target), id, deadline, caller);
}

QCoro::Task<WindowContextSnapshot> WindowContextReader::capture(WindowContextTarget target, QUuid id,
                                                                core::Clock::TimePoint deadline,
                                                                core::CancelToken caller)
{
    core::OneShot<WindowContextSnapshot> continuation;
    if (caller.isCancelled())
        co_return failed(target, cancelledNote);

    active_ = Pending{id, target, continuation, {}, {}, Stage::capture};
    const core::LifetimeWatch alive = lifetime_.watch();
    active_->captureTask = core::spawn([this, alive, id, target](core::CancelToken token) -> QCoro::Task<void> {
        if (alive)
            co_await runCapture(id, target, token);
    });
    active_->timeoutTask = core::spawn([this, alive, id, deadline](core::CancelToken token) -> QCoro::Task<void> {
        const bool elapsed = co_await core::sleepFor(deadline - core::Clock::now(), token);
        if (elapsed && alive)
            timeOut(id);
    });
    // The caller's cancellation may arrive on any thread; the read ends on the main thread.
    auto registration = caller.onCancel([this, alive, id] {
        core::postToMain([this, alive, id] {
            if (alive)
                cancelRead(id);
        });
    });
    WindowContextSnapshot snapshot = co_await continuation;
    co_return snapshot;
}

bool WindowContextReader::stillValid(const WindowContextTarget& target) const
{
    return permissionChecker_() && targetIsCurrent_(target);
}

QCoro::Task<void> WindowContextReader::runCapture(QUuid id, WindowContextTarget target, core::CancelToken token)
{
    const core::LifetimeWatch alive = lifetime_.watch();
    if (token.isCancelled() || !stillValid(target)) {
        finish(id, failed(target, targetChangedNote));
        co_return;
    }
    const auto image = co_await imageLoader_(target, token);
    if (!alive || token.isCancelled())
        co_return;
    if (!image) {
        qCWarning(integrationLog, "the window image could not be captured");
        finish(id, failed(target, unreadableNote));
        co_return;
    }
    if (!stillValid(target)) {
        finish(id, failed(target, targetChangedNote));
        co_return;
    }
    setStage(Stage::recognition, id);
    const auto text = co_await recognizer_(*image, token);
    if (!alive || token.isCancelled())
        co_return;
    if (!text) {
        qCWarning(integrationLog, "the window text could not be recognised");
        finish(id, failed(target, unreadableNote));
        co_return;
    }
    if (!stillValid(target)) {
        finish(id, failed(target, targetChangedNote));
        co_return;
    }
    const QString trimmed = core::Graphemes::prefix(core::Characters::trimmedWhitespaceAndNewlines(*text), 2000);
    const QString title = core::Graphemes::prefix(target.title, 200);
    if (trimmed.isEmpty())
        finish(id, WindowContextSnapshot{QString(), nothingReadNote, target.appName, title, false});
    else
        finish(id, WindowContextSnapshot{trimmed, QStringLiteral("「") + target.appName + QStringLiteral("」のウインドウを端末内で参照しました"),
                                         target.appName, title, true});
}

void WindowContextReader::finish(const QUuid& id, WindowContextSnapshot snapshot)
{
    if (!active_ || active_->id != id)
        return;
    Pending pending = std::move(*active_);
    active_.reset();
    pending.captureTask.cancel();
    pending.timeoutTask.cancel();
    pending.continuation.resume(std::move(snapshot));
}

void WindowContextReader::setStage(Stage stage, const QUuid& id)
{
    if (active_ && active_->id == id)
        active_->stage = stage;
}

void WindowContextReader::timeOut(const QUuid& id)
{
    if (!active_ || active_->id != id)
        return;
    const QString note = active_->stage == Stage::capture ? captureTimeoutNote : recognitionTimeoutNote;
    finish(id, failed(active_->target, note));
}

void WindowContextReader::cancelRead(const QUuid& id)
{
    if (active_ && active_->id == id)
        finish(id, failed(active_->target, cancelledNote));
}

void WindowContextReader::cancel()
{
    if (active_)
        finish(active_->id, failed(active_->target, cancelledNote));
}

} // namespace parlo
