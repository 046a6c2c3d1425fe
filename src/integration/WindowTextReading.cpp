#include "integration/WindowTextReading.h"

#include "core/Background.h"
#include "core/Graphemes.h"
#include "core/Task.h"
#include "platform/desktop/WindowCapture.h"
#include "platform/desktop/Workspace.h"

#include <algorithm>
#include <cmath>

namespace parlo {

namespace {

const QString cancelledMessage = QStringLiteral("window reading cancelled");

bool sameWindow(const std::optional<WindowContextTarget>& current, const WindowContextTarget& target)
{
    return current && current->pid == target.pid && current->windowID == target.windowID
        && current->title == target.title;
}

} // namespace

core::Error windowReadingCancelled()
{
    return core::Error{cancelledMessage};
}

bool isWindowReadingCancelled(const core::Error& error)
{
    return error.message == cancelledMessage;
}

QSize captureSize(QSizeF frame, double pointPixelScale)
{
    const double longest = std::max(frame.width(), frame.height());
    const double scale = longest > 0 ? std::min(2560.0 / longest, pointPixelScale) : pointPixelScale;
    return QSize(std::max(1, int(std::floor(frame.width() * scale))), std::max(1, int(std::floor(frame.height() * scale))));
}

QCoro::Task<core::Expected<QImage>> captureWindowImage(WindowContextTarget target, core::CancelToken token,
                                                       platform::Workspace& workspace,
                                                       platform::Accessibility& accessibility,
                                                       platform::WindowCapture& windowCapture)
{
    auto stillTheWindow = [&] {
        return !token.isCancelled() && workspace.screenCaptureAllowed()
            && sameWindow(frontmostWindowTarget(workspace, accessibility), target);
    };
    if (!stillTheWindow())
        co_return core::unexpected(windowReadingCancelled());
    // The window list is the shareable content here: the window must be in it, on
    // screen and on the normal layer.
    const QList<platform::WindowInfo> windows = workspace.onScreenWindows();
    const auto window = std::find_if(windows.begin(), windows.end(), [&](const platform::WindowInfo& w) {
        return w.number == target.windowID && w.ownerPid == target.pid && w.layer == 0;
    });
    if (window == windows.end() || !window->bounds)
        co_return core::unexpected(windowReadingCancelled());
    const QSize size = captureSize(window->bounds->size(), windowCapture.pointPixelScale(target.windowID));
    auto image = windowCapture.capture(target.windowID, size);
    if (!image)
        co_return core::unexpected(image.error());
    co_return std::move(*image);
}

WindowTextRecognition::WindowTextRecognition(QImage image, std::shared_ptr<platform::TextRecognizer> recognizer)
    : image_(std::move(image))
    , recognizer_(std::move(recognizer))
{
}

void WindowTextRecognition::start(core::OneShot<core::Expected<QString>> continuation)
{
    bool stored = false;
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            continuation_ = continuation;
            stored = true;
        }
    }
    if (!stored) {
        continuation.resume(core::unexpected(windowReadingCancelled()));
        return;
    }
    auto self = shared_from_this();
    core::spawn([self]() -> QCoro::Task<void> {
        auto work = [self] { return self->perform(); };
        Outcome outcome = co_await core::inBackground(std::move(work));
        self->complete(std::move(outcome));
    });
}

void WindowTextRecognition::cancel()
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    engineCancellation_.cancel();
    complete(Outcome{std::nullopt, windowReadingCancelled()});
}

WindowTextRecognition::Outcome WindowTextRecognition::perform()
{
    auto lines = recognizer_->recognize(image_, engineCancellation_.token());
    if (lines)
        return Outcome{joinedText(*lines), std::nullopt};
    if (lines.error().kind == platform::TextRecognitionError::Kind::cancelled)
        return Outcome{std::nullopt, windowReadingCancelled()};
    return Outcome{std::nullopt, core::Error{lines.error().message}};
}

void WindowTextRecognition::complete(Outcome outcome)
{
    std::optional<core::OneShot<core::Expected<QString>>> continuation;
    {
        std::lock_guard lock(mutex_);
        if (completed_ || !continuation_)
            return;
        continuation = std::exchange(continuation_, std::nullopt);
        completed_ = true;
    }
    if (outcome.text)
        continuation->resume(*outcome.text);
    else if (outcome.error)
        continuation->resume(core::unexpected(*outcome.error));
    else // an engine that ended with nothing at all has failed
        continuation->resume(core::fail(QStringLiteral("text recognition ended without a result")));
}

QString WindowTextRecognition::joinedText(const QList<platform::RecognizedLine>& lines)
{
    QStringList kept;
    for (const platform::RecognizedLine& line : lines) {
        if (line.confidence >= 0.25)
            kept.append(line.text);
    }
    return core::Graphemes::prefix(kept.join(u'\n'), 2000);
}

QCoro::Task<core::Expected<QString>> recognizeText(QImage image, core::CancelToken token,
                                                   std::shared_ptr<platform::TextRecognizer> recognizer)
{
    auto job = std::make_shared<WindowTextRecognition>(std::move(image), std::move(recognizer));
    auto registration = token.onCancel([job] { job->cancel(); });
    if (token.isCancelled())
        co_return core::unexpected(windowReadingCancelled());
    core::OneShot<core::Expected<QString>> done;
    job->start(done);
    core::Expected<QString> result = co_await done;
    registration.reset();
    co_return result;
}

std::unique_ptr<WindowContextReader> makeWindowContextReader(platform::Workspace& workspace,
                                                             platform::Accessibility& accessibility,
                                                             platform::WindowCapture& windowCapture,
                                                             std::shared_ptr<platform::TextRecognizer> recognizer)
{
    auto* ws = &workspace;
    auto* ax = &accessibility;
    auto* capture = &windowCapture;
    return std::make_unique<WindowContextReader>(
        [ws] { return ws->screenCaptureAllowed(); },
        [ws, ax](const WindowContextTarget& target) { return sameWindow(frontmostWindowTarget(*ws, *ax), target); },
        [ws, ax, capture](WindowContextTarget target, core::CancelToken token) {
            return captureWindowImage(std::move(target), std::move(token), *ws, *ax, *capture);
        },
        [recognizer](QImage image, core::CancelToken token) {
            return recognizeText(std::move(image), std::move(token), recognizer);
        });
}

} // namespace parlo
