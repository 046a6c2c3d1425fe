/*
 * Turns the chosen appearance and the probe's desktop scheme into an application palette,
 * reapplying only when the resolved scheme changes.
 */
#include "ui/shared/AppearanceController.h"

#include "ui/design/Palette.h"

#include <QApplication>

namespace parlo::ui {

AppearanceController::AppearanceController(platform::ColorSchemeProbe& probe, QObject* parent)
    : QObject(parent)
    , probe_(probe)
{
    connect(&probe_, &platform::ColorSchemeProbe::changed, this, [this] {
        // Desktop changes matter only under system; a fixed choice ignores them.
        if (appearance_ == AppAppearance::system)
            refresh();
    });
}

void AppearanceController::apply(AppAppearance appearance)
{
    appearance_ = appearance;
    refresh();
}

void AppearanceController::refresh()
{
    const platform::ColorScheme now = scheme();
    // applied_ starts empty, so the first refresh always sets the palette.
    if (applied_ == now)
        return;
    applied_ = now;
    QApplication::setPalette(qtPalette(now));
    emit schemeChanged(now);
}

} // namespace parlo::ui
