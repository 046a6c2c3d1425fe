/*
 * Shows two kinds of glow panel. The window panel is replaced on each flash and faded out on a
 * timer. The screen panels, one per screen, stay in a list until they are hidden. Each panel is a
 * floating widget around a GlowFrameView that is shown at zero opacity and faded in by a property
 * animation. Removal is a fade-out animation followed by a delayed hide and deleteLater. The two
 * DelayedCall members hold the window panel's pending fade-out and removal, which is why a new
 * flash cancels both before it replaces the panel.
 */
#include "app/ScreenGlowController.h"

#include "app/FloatingPanel.h"
#include "app/GlowFrameView.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/desktop/DesktopSession.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace parlo::app {
namespace {

QWidget* makeGlowPanel(const QRect& frame, GlowFrameView* view)
{
    QWidget* panel = makeFloatingPanel(view, QStringLiteral("Parlo glow"));
    panel->setGeometry(frame);
    view->resize(frame.size());
    // Without compositing, transparent pixels would cover the screen in black.
    if (!platform::windowsCanBeTranslucent())
        panel->setMask(view->drawnRegion());
    return panel;
}

void fade(QWidget* panel, qreal to, double seconds, QObject* owner)
{
    // Every caller passes the panel as owner, so the animation is deleted with the panel if the
    // panel goes mid-fade; DeleteWhenStopped frees it once it ends.
    auto* animation = new QPropertyAnimation(panel, "windowOpacity", owner);
    animation->setEndValue(to);
    animation->setDuration(core::Clock::toRealMilliseconds(core::seconds(seconds)));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void orderFront(QWidget* panel)
{
    // Opacity goes to zero before show, so the panel does not appear at full strength before the
    // fade-in starts.
    panel->setWindowOpacity(0);
    panel->show();
    panel->raise();
}

} // namespace

QRect windowGlowPanelFrame(const QRect& windowFrame)
{
    // Example: a window at (100,100) sized 800×600 with an outset of 14 gives a panel at (86,86)
    // sized 828×628.
    const int d = ScreenGlowController::windowOutset;
    return windowFrame.adjusted(-d, -d, d, d);
}

ScreenGlowController::ScreenGlowController(QObject* parent)
    : QObject(parent)
{
}

ScreenGlowController::~ScreenGlowController()
{
    delete windowPanel_.data();
    for (const auto& panel : std::as_const(screenPanels_))
        delete panel.data();
}

void ScreenGlowController::showWindowGlow(const QRect& windowFrame)
{
    // Both pending calls are cancelled first; otherwise an old timer could fade out or delete the
    // panel made below.
    windowTimer_.cancel();
    windowFade_.cancel();
    if (QWidget* old = windowPanel_.data()) {
        old->hide();
        old->deleteLater();
    }
    // Window rectangles come in the desktop's global coordinates, which are also Qt's.
    const QRect frame = windowGlowPanelFrame(windowFrame);
    auto* view = new GlowFrameView(windowOutset, 8, false, windowMargin);
    QWidget* panel = makeGlowPanel(frame, view);
    orderFront(panel);
    fade(panel, 1, GlowTimings::windowFadeIn, panel);
    windowPanel_ = panel;
    windowTimer_.schedule(core::seconds(GlowTimings::windowShown), [this] { fadeOutWindowGlow(); });
}

void ScreenGlowController::fadeOutWindowGlow()
{
    QWidget* panel = windowPanel_.data();
    if (!panel)
        return;
    fade(panel, 0, GlowTimings::windowFadeOut, panel);
    // Comparing with windowPanel_ stops a removal scheduled for an older panel from clearing a
    // newer one that has replaced it.
    windowFade_.schedule(core::seconds(GlowTimings::windowFadeOut), [this, faded = QPointer<QWidget>(panel)] {
        if (!faded || windowPanel_ != faded)
            return;
        faded->hide();
        faded->deleteLater();
        windowPanel_ = nullptr;
    });
}

void ScreenGlowController::showScreenGlow()
{
    // A second call while a set is up does nothing, so screens never get doubled panels.
    if (!screenPanels_.isEmpty())
        return;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* view = new GlowFrameView(22, 16, true, 0);
        QWidget* panel = makeGlowPanel(screen->geometry(), view);
        orderFront(panel);
        fade(panel, 1, GlowTimings::screenFadeIn, panel);
        screenPanels_.append(panel);
    }
}

void ScreenGlowController::hideScreenGlow()
{
    // The list is emptied at once, so a showScreenGlow right after this starts a fresh set while
    // the taken panels fade out.
    const QList<QPointer<QWidget>> taken = std::exchange(screenPanels_, {});
    if (taken.isEmpty())
        return;
    for (const auto& panel : taken) {
        if (panel)
            fade(panel, 0, GlowTimings::screenFadeOut, panel);
    }
    // The panels leave once faded, also if the controller is gone by then.
    core::spawn([taken]() -> QCoro::Task<void> {
        co_await core::sleepFor(core::seconds(GlowTimings::screenFadeOut));
        for (const auto& panel : taken) {
            if (panel) {
                panel->hide();
                panel->deleteLater();
            }
        }
    });
}

QList<QWidget*> ScreenGlowController::screenPanels() const
{
    QList<QWidget*> panels;
    // QPointer reads null once its widget is deleted, so panels already gone are left out.
    for (const auto& panel : screenPanels_) {
        if (panel)
            panels.append(panel.data());
    }
    return panels;
}

} // namespace parlo::app
