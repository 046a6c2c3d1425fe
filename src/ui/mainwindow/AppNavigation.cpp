/*
 * Maps the pane and presentation enums to their stored strings and on-screen labels, computes the
 * widened window frame for a docked pane, and implements the navigation model. The constructor
 * reads the stored presentation from the settings store once. changePresentation writes it back
 * and emits presentationChanged. The pane, details flag, column width and compact flag live only
 * in memory.
 */
#include "ui/mainwindow/AppNavigation.h"

#include "core/RawValues.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>

namespace parlo::ui {

QString rawValue(AuxiliaryPane pane)
{
    // The empty string after the switch is returned only for a value outside the two enumerators.
    switch (pane) {
    case AuxiliaryPane::settings:
        return QStringLiteral("settings");
    case AuxiliaryPane::translation:
        return QStringLiteral("translation");
    }
    return {};
}

std::optional<AuxiliaryPane> auxiliaryPaneFromRawValue(const QString& raw)
{
    return core::fromRawValue(allAuxiliaryPanes, raw);
}

QString title(AuxiliaryPane pane)
{
    switch (pane) {
    case AuxiliaryPane::settings:
        return QStringLiteral("設定");
    case AuxiliaryPane::translation:
        return QStringLiteral("翻訳");
    }
    return {};
}

QString rawValue(AuxiliaryPresentation presentation)
{
    switch (presentation) {
    case AuxiliaryPresentation::docked:
        return QStringLiteral("docked");
    case AuxiliaryPresentation::windows:
        return QStringLiteral("windows");
    }
    return {};
}

std::optional<AuxiliaryPresentation> auxiliaryPresentationFromRawValue(const QString& raw)
{
    return core::fromRawValue(allAuxiliaryPresentations, raw);
}

QString settingsLabel(AuxiliaryPresentation presentation)
{
    switch (presentation) {
    case AuxiliaryPresentation::docked:
        return QStringLiteral("同じ画面の右側");
    case AuxiliaryPresentation::windows:
        return QStringLiteral("別ウインドウ");
    }
    return {};
}

QRect dockedWindowFrame(const QRect& window, const QRect& visible)
{
    using namespace NavigationMetrics;
    // Worked example: an 800-wide window gives 800 + 590 + 9 = 1399, which is above 1259. A
    // 600-wide window gives 1199, which is raised to 1259. Either width is then capped at the
    // visible width, so on a 1200-wide screen the frame is 1200 wide.
    const int width = std::min(
        std::max(window.width() + dockedPaneWidth + dividerWidth, dockedWindowMinimum), visible.width());
    // Capping the height lets the vertical clamp below always find a top edge that fits.
    const int height = std::min(window.height(), visible.height());
    // Pushed left to end at the visible area's right edge.
    int x = std::max(window.x(), visible.x());
    // Because the width never exceeds the visible width, this bound is never left of visible.x().
    // With x 200 on a 1440-wide area starting at 0 and width 1399, x becomes min(200, 41) = 41.
    x = std::min(x, visible.x() + visible.width() - width);
    // The top edge stays, but the frame neither ends below the visible area nor starts
    // above it; the second rule wins.
    int y = std::min(window.y(), visible.y() + visible.height() - height);
    y = std::max(y, visible.y());
    return {x, y, width, height};
}

namespace {

AuxiliaryPresentation storedPresentation(const platform::SettingsStore& defaults)
{
    // An absent setting is an empty optional, which compares unequal to "windows" and so gives
    // docked, as does any other string.
    const std::optional<QString> raw = defaults.value<QString>(AppNavigation::presentationKey);
    return raw == rawValue(AuxiliaryPresentation::windows) ? AuxiliaryPresentation::windows
                                                          : AuxiliaryPresentation::docked;
}

} // namespace

AppNavigation::AppNavigation(platform::SettingsStore& defaults, QObject* parent)
    : core::ObservableModel(parent)
    , presentation(this, storedPresentation(defaults))
    , defaults_(defaults)
{
}

bool AppNavigation::showsDockedPane() const
{
    return presentation.get() == AuxiliaryPresentation::docked && pane.get().has_value();
}

void AppNavigation::changePresentation(AuxiliaryPresentation newPresentation, std::optional<AuxiliaryPane> newPane)
{
    if (newPresentation == presentation.get())
        return;
    // The pane is set before the presentation changes. A null `newPane` keeps whichever pane is
    // already open.
    if (newPane)
        pane.set(newPane);
    presentation.set(newPresentation);
    // Stored as the raw string that storedPresentation compares against when the next navigation
    // state is constructed.
    defaults_.set(presentationKey, rawValue(newPresentation));
    emit presentationChanged();
}

} // namespace parlo::ui
