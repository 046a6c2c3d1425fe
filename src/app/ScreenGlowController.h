#pragma once

#include "core/DelayedCall.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace parlo::app {

// The glow that shows Parlo is reading the screen: a brief flash around the window
// being read, and a pulse along the edges of every screen while such a recording lasts.
// Both are frameless, click-through panels above all other windows that never take the
// focus. The controller decides nothing about when to glow; the shell calls it.
//
// Contract: main thread only. Destroying it drops its panels.
class ScreenGlowController : public QObject {
    Q_OBJECT

public:
    static constexpr int windowOutset = 14; // the window mark's panel around the window
    static constexpr int windowMargin = 6; // the frame inside that panel

    explicit ScreenGlowController(QObject* parent = nullptr);
    ~ScreenGlowController() override;

    // Flashes a frame around this window rectangle (global, top-left origin): it fades
    // in over 0.2 s, starts fading out 1.2 s after the call and is gone 0.45 s later.
    // A new flash replaces one still showing at once.
    void showWindowGlow(const QRect& windowFrame);
    void fadeOutWindowGlow();
    // Covers every screen with a pulsing frame; nothing while one set is shown.
    void showScreenGlow();
    // Fades every screen frame out in one 0.4 s animation; nothing when none is shown.
    void hideScreenGlow();

    QWidget* windowPanel() const { return windowPanel_; }
    QList<QWidget*> screenPanels() const;

private:
    QPointer<QWidget> windowPanel_;
    QList<QPointer<QWidget>> screenPanels_;
    core::DelayedCall windowTimer_;
    core::DelayedCall windowFade_;
};

// The window mark's panel frame around a window.
QRect windowGlowPanelFrame(const QRect& windowFrame);

} // namespace parlo::app
