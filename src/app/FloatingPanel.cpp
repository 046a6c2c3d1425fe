#include "app/FloatingPanel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace parlo::app {

QWidget* makeFloatingPanel(QWidget* content, const QString& title)
{
    // Bypassing the window manager keeps the panel out of window lists and focus
    // handling and lets it sit exactly where it is placed, on every workspace.
    auto* panel = new QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setWindowTitle(title);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return panel;
}

} // namespace parlo::app
