/*
 * Keeps a string that catches up with the latest text frame by frame, plus two animated numbers:
 * the sharp front (`reached`) and the tail blur strength (`depth`). `setText` goes through
 * `adoptText`, which asks `StreamingReveal::adopt` how much of the current shown string stays,
 * then `startReveal` runs a precise timer whose ticks call `advanceFrame` until shown equals
 * target. Changes of the working flag start or end the marking animations, and progress can only
 * push the front forward while marking is on. Each change to the shown string, and each `changed`
 * from either animated number, is re-emitted as `changed`.
 */
#include "ui/shared/StreamingText.h"

#include "core/Graphemes.h"
#include "ui/design/Motion.h"
#include "ui/shared/StreamingReveal.h"

#include <QTimer>

#include <chrono>

namespace parlo::ui {

namespace {

// One frame at 60 Hz.
constexpr std::chrono::nanoseconds frameInterval{16'666'666};

} // namespace

StreamingText::StreamingText(const QString& text, bool working, qsizetype progress, QObject* parent)
    : QObject(parent)
    , text_(text)
    , working_(working)
    , progress_(progress)
    , reached_(new AnimatedNumber(0, this))
    , depth_(new AnimatedNumber(0, this))
    , frames_(new QTimer(this))
{
    frames_->setTimerType(Qt::PreciseTimer);
    // duration_cast truncates 16'666'666 ns to 16 ms, so the timer ticks a little faster than 60
    // Hz.
    frames_->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(frameInterval));
    // The timer stops itself as soon as a tick reports that nothing is left to reveal.
    connect(frames_, &QTimer::timeout, this, [this] {
        if (!advanceFrame())
            frames_->stop();
    });
    connect(reached_, &AnimatedNumber::changed, this, &StreamingText::changed);
    connect(depth_, &AnimatedNumber::changed, this, &StreamingText::changed);
    // `working` and `progress` are only stored above: `workingChanged` is not called here, so a
    // view created while working starts without marking.
    adoptText(text);
}

void StreamingText::setAnimationsEnabled(bool enabled)
{
    animationsEnabled_ = enabled;
    reached_->setAnimationsEnabled(enabled);
    depth_->setAnimationsEnabled(enabled);
    // Re-checks the reveal, so turning animations off in the middle of a reveal shows the whole
    // target at once.
    startReveal();
}

void StreamingText::setText(const QString& text)
{
    // An unchanged text leaves the reveal running as it is instead of restarting it.
    if (text == text_)
        return;
    text_ = text;
    adoptText(text);
}

void StreamingText::setWorking(bool working)
{
    if (working == working_)
        return;
    working_ = working;
    workingChanged(working);
}

void StreamingText::setProgress(qsizetype progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    progressChanged(progress);
}

qreal StreamingText::reached() const
{
    return reached_->value();
}

qreal StreamingText::depth() const
{
    return depth_->value();
}

bool StreamingText::isRevealing() const
{
    return shown_ != target_;
}

bool StreamingText::advanceFrame()
{
    // Guards against emitting `changed` when a late tick arrives after the reveal has already
    // caught up.
    if (shown_ == target_)
        return false;
    shown_ = StreamingReveal::advance(shown_, target_);
    emit changed();
    // The result tells the timer whether another tick is needed.
    return shown_ != target_;
}

void StreamingText::adoptText(const QString& text)
{
    const QString kept = StreamingReveal::adopt(shown_, text);
    // `changed` is emitted only when adopting actually altered the shown string, but the reveal is
    // restarted either way.
    const bool shownChanged = kept != shown_;
    shown_ = kept;
    target_ = text;
    if (shownChanged)
        emit changed();
    startReveal();
}

// A new target restarts the reveal from the next frame.
void StreamingText::startReveal()
{
    // Stopped first so that a finished or disabled reveal leaves no timer ticking.
    frames_->stop();
    if (!isRevealing())
        return;
    if (!animationsEnabled_) {
        // With animations off the shown string jumps to the target in one step.
        shown_ = target_;
        emit changed();
        return;
    }
    frames_->start();
}

void StreamingText::workingChanged(bool working)
{
    // The end is the number of graphemes shown now, not the target's, so the front never runs
    // ahead of the visible text.
    const qreal end = qreal(shownCount());
    if (working) {
        // Start of work: the front snaps to 0, the blur fades in over 0.12 s and the front sweeps
        // to the end over 0.9 s; with 40 graphemes shown it travels 0 to 40.
        reached_->set(0);
        marking_ = true;
        depth_->animateTo(1, 0.12, Motion::easeOut());
        reached_->animateTo(end, 0.9, Motion::easeOut());
    } else {
        // End of work: the front finishes quickly, marking stops at once so later progress is
        // ignored, and the blur fades out over 0.28 s.
        reached_->animateTo(end, 0.18, Motion::easeOut());
        marking_ = false;
        depth_->animateTo(0, 0.28, Motion::easeOut());
    }
    emit changed();
}

void StreamingText::progressChanged(qsizetype progress)
{
    if (!marking_)
        return;
    // The front only moves forward, and never past what is shown.
    const qreal front = qreal(std::min(shownCount(), progress));
    // Compared with the animation's target, not its current value, so a sweep in flight is not cut
    // short; with 40 shown and progress 55 the front aims at 40.
    if (reached_->target() < front)
        reached_->animateTo(front, 0.15, Motion::easeOut());
}

qsizetype StreamingText::shownCount() const
{
    // Counted in graphemes so these numbers line up with the painter's character positions.
    return core::Graphemes::count(shown_);
}

} // namespace parlo::ui
