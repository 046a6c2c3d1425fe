#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Expected.h"
#include "core/Lifetime.h"
#include "core/OneShot.h"
#include "core/Task.h"
#include "integration/WindowContextTarget.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUuid>

#include <functional>
#include <optional>

namespace parlo {

// The answer of one window read: the text, or a note that says why there is none.
struct WindowContextSnapshot {
    QString text; // trimmed, at most 2000 characters; empty unless succeeded
    QString note;
    QString appName; // always the target's
    QString title; // the target's title (200 characters at most) after a finished recognition
    bool succeeded = false;

    bool operator==(const WindowContextSnapshot&) const = default;
};

// Reads the visible text of another application's window, one read at a time, under a
// time limit, for the polishing context. Every read ends with a snapshot, at the latest
// at its deadline; nothing fails outward.
//
// Main thread only. The operations it is made with run on the main thread; the image
// loader and recognizer end early (or are dropped) once their token is cancelled.
class WindowContextReader {
public:
    using PermissionChecker = std::function<bool()>;
    using TargetIsCurrent = std::function<bool(const WindowContextTarget&)>;
    using ImageLoader = std::function<QCoro::Task<core::Expected<QImage>>(WindowContextTarget, core::CancelToken)>;
    using Recognizer = std::function<QCoro::Task<core::Expected<QString>>(QImage, core::CancelToken)>;

    static constexpr core::Duration defaultTimeout = std::chrono::seconds(60);

    WindowContextReader(PermissionChecker permissionChecker, TargetIsCurrent targetIsCurrent, ImageLoader imageLoader,
                        Recognizer recognizer, core::Duration timeout = defaultTimeout);
    ~WindowContextReader();
    WindowContextReader(const WindowContextReader&) = delete;
    WindowContextReader& operator=(const WindowContextReader&) = delete;

    // Reads the target's text. A read still active is ended first. Cancelling `caller`
    // ends this read with "画面参照を中止しました". The time limit counts from this call.
    QCoro::Task<WindowContextSnapshot> read(WindowContextTarget target, core::CancelToken caller = {});
    // Ends the active read, if any, with "画面参照を中止しました".
    void cancel();
    bool isReading() const { return active_.has_value(); }

private:
    enum class Stage { capture, recognition };

    struct Pending {
        QUuid id;
        WindowContextTarget target;
        core::OneShot<WindowContextSnapshot> continuation;
        core::TaskHandle<void> captureTask;
        core::TaskHandle<void> timeoutTask;
        Stage stage = Stage::capture;
    };

    QCoro::Task<WindowContextSnapshot> capture(WindowContextTarget target, QUuid id, core::Clock::TimePoint deadline,
                                               core::CancelToken caller);
    QCoro::Task<void> runCapture(QUuid id, WindowContextTarget target, core::CancelToken token);
    void finish(const QUuid& id, WindowContextSnapshot snapshot);
    void setStage(Stage stage, const QUuid& id);
    void timeOut(const QUuid& id);
    void cancelRead(const QUuid& id);
    bool stillValid(const WindowContextTarget& target) const;

    PermissionChecker permissionChecker_;
    TargetIsCurrent targetIsCurrent_;
    ImageLoader imageLoader_;
    Recognizer recognizer_;
    core::Duration timeout_;
    std::optional<Pending> active_;
    core::LifetimeGuard lifetime_;
};

} // namespace parlo
