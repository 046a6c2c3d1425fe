#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "core/OneShot.h"
#include "integration/WindowContextReader.h"
#include "platform/desktop/TextRecognizer.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <mutex>
#include <optional>

namespace parlo::platform {
class Accessibility;
class WindowCapture;
class Workspace;
} // namespace parlo::platform

namespace parlo {

// The error of a window capture or recognition that was called off (the window is no
// longer the one to read, permission was withdrawn, or the caller cancelled).
core::Error windowReadingCancelled();
bool isWindowReadingCancelled(const core::Error& error);

// The picture size of a window frame: the screen's own pixels, the longest side at
// most 2560, each side at least 1.
QSize captureSize(QSizeF frame, double pointPixelScale);

// A picture of exactly the target window, taken only while it is still the frontmost
// other application's front window with the same title.
QCoro::Task<core::Expected<QImage>> captureWindowImage(WindowContextTarget target, core::CancelToken token,
                                                       platform::Workspace& workspace,
                                                       platform::Accessibility& accessibility,
                                                       platform::WindowCapture& windowCapture);

// One recognition job: runs the engine off the main thread and answers its caller
// exactly once, with the text, the engine's error, or the cancellation error when
// `cancel` comes first (a later result is dropped). Safe to use from any thread.
class WindowTextRecognition : public std::enable_shared_from_this<WindowTextRecognition> {
public:
    // What the engine ended with: a text, an error, or (a broken engine) neither.
    struct Outcome {
        std::optional<QString> text;
        std::optional<core::Error> error;
    };

    WindowTextRecognition(QImage image, std::shared_ptr<platform::TextRecognizer> recognizer);

    void start(core::OneShot<core::Expected<QString>> continuation);
    void cancel();
    // The engine's work; blocks, never on the main thread.
    Outcome perform();
    // Answers the caller once; an outcome with neither text nor error is a failure.
    void complete(Outcome outcome);

    // Lines kept from a recognition: confidence at least 0.25, joined by "\n", at most
    // 2000 characters.
    static QString joinedText(const QList<platform::RecognizedLine>& lines);

private:
    QImage image_;
    std::shared_ptr<platform::TextRecognizer> recognizer_;
    core::CancellationSource engineCancellation_;
    std::mutex mutex_;
    std::optional<core::OneShot<core::Expected<QString>>> continuation_;
    bool completed_ = false;
    bool cancelled_ = false;
};

// The Japanese and English text in the picture, recognised off the main thread.
QCoro::Task<core::Expected<QString>> recognizeText(QImage image, core::CancelToken token,
                                                   std::shared_ptr<platform::TextRecognizer> recognizer);

// The reader with the desktop's operations: screen-capture permission, the
// still-frontmost check, window capture and text recognition. The services must
// outlive the reader.
std::unique_ptr<WindowContextReader> makeWindowContextReader(platform::Workspace& workspace,
                                                             platform::Accessibility& accessibility,
                                                             platform::WindowCapture& windowCapture,
                                                             std::shared_ptr<platform::TextRecognizer> recognizer);

} // namespace parlo
