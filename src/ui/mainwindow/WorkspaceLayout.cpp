/*
 * Turns the navigation's preferred main column width into the widths and rectangles the workspace
 * lays out, and turns a drag or an accessibility step back into a preferred width. Every result is
 * kept between the 660 minimum and what the docked pane and the divider leave. `workspaceGeometry`
 * places the main column, the divider's hit area and the pane column for one view size.
 */
#include "ui/mainwindow/WorkspaceLayout.h"

#include "ui/mainwindow/AppNavigation.h"

#include <algorithm>
#include <cmath>

namespace parlo::ui {

using namespace NavigationMetrics;

int maximumMainColumnWidth(int totalWidth)
{
    // For example, 1600 wide allows 1600 − 590 − 9 = 1001. Below 1259 the maximum stays at 660, so
    // the pane is squeezed rather than the main column.
    return std::max(totalWidth - dockedPaneWidth - dividerWidth, mainColumnMinimum);
}

std::optional<int> effectiveMainColumnWidth(bool showsDockedPane, bool compact, qreal preferred, int totalWidth)
{
    if (!showsDockedPane)
        return std::nullopt;
    if (compact)
        return 0;
    const qreal wanted = std::max<qreal>(preferred, mainColumnMinimum);
    // A preferred 800 in a 1600-wide workspace stays 800. A preferred 1200 is laid out at 1001 but
    // is still stored as 1200.
    return int(std::min<qreal>(wanted, maximumMainColumnWidth(totalWidth)));
}

qreal draggedMainColumnWidth(qreal start, qreal translation, int totalWidth)
{
    // The minimum is applied first and the maximum last, so the maximum wins whenever the two
    // cross.
    return std::min<qreal>(maximumMainColumnWidth(totalWidth), std::max<qreal>(start + translation, mainColumnMinimum));
}

qreal adjustedMainColumnWidth(std::optional<int> effective, bool increment, int totalWidth)
{
    const int step = increment ? WorkspaceMetrics::adjustmentStep : -WorkspaceMetrics::adjustmentStep;
    // With no effective width, the step starts from 720.
    return draggedMainColumnWidth(effective.value_or(WorkspaceMetrics::fallbackMainWidth), step, totalWidth);
}

QString dividerAccessibilityValue(std::optional<int> effective)
{
    return QStringLiteral("左側 ") + QString::number(effective.value_or(WorkspaceMetrics::fallbackMainWidth));
}

QString closePaneHelp(bool keepsTranslationHistory)
{
    return keepsTranslationHistory ? QStringLiteral("右側を閉じる（表示中の翻訳を閉じます。翻訳の履歴には残ります）")
                                   : QStringLiteral("右側を閉じる（現在の翻訳は消えます）");
}

WorkspaceGeometry workspaceGeometry(const QSize& size, bool showsDockedPane, bool compact, qreal preferred)
{
    WorkspaceGeometry geometry;
    const std::optional<int> main = effectiveMainColumnWidth(showsDockedPane, compact, preferred, size.width());
    if (!main) {
        geometry.main = QRect(QPoint(0, 0), size);
        return geometry;
    }
    geometry.main = QRect(0, 0, *main, size.height());
    if (compact) {
        geometry.mainShown = false;
        geometry.pane = QRect(QPoint(0, 0), size);
        return geometry;
    }
    const int paneLeft = *main + dividerWidth;
    // The handle is centred 3.5 right of the strip's centre: 5 into the main column,
    // 12 into the pane column.
    const qreal handleCentre = *main + dividerWidth / 2.0 + WorkspaceMetrics::handleShift;
    // For main 800: the centre is 800 + 4.5 + 3.5 = 808, so the handle spans 795 to 821 and the
    // pane starts at 809, 791 wide in 1600.
    const int handleLeft = int(std::lround(handleCentre - WorkspaceMetrics::handleWidth / 2.0));
    geometry.divider = QRect(handleLeft, 0, WorkspaceMetrics::handleWidth, size.height());
    geometry.pane = QRect(paneLeft, 0, std::max(size.width() - paneLeft, 0), size.height());
    return geometry;
}

} // namespace parlo::ui
