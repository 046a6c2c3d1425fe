#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace parlo::ui {

// Widths of the workspace beside the navigation's shared ones.
namespace WorkspaceMetrics {
inline constexpr int adjustmentStep = 40; // one accessibility increment or decrement
inline constexpr int handleWidth = 26; // hit area of the divider
inline constexpr qreal handleShift = 3.5; // the handle's centre lies right of the strip's
inline constexpr int headerHeight = 56; // the pane column's header bar
inline constexpr int fallbackMainWidth = 720;
} // namespace WorkspaceMetrics

// The width the main column is laid out with in a workspace `totalWidth` wide: nothing
// (all the space) without a docked pane, 0 in compact mode, otherwise the preferred
// width kept between 660 and what leaves the pane its 590 and the divider its 9. The
// preferred width itself is never rewritten by this clamping.
std::optional<int> effectiveMainColumnWidth(bool showsDockedPane, bool compact, qreal preferred, int totalWidth);

// The greatest main column width a workspace `totalWidth` wide allows (never below 660).
int maximumMainColumnWidth(int totalWidth);
// The preferred width after dragging the divider by `translation` from `start`.
qreal draggedMainColumnWidth(qreal start, qreal translation, int totalWidth);
// The preferred width after one accessibility step up or down from `effective`.
qreal adjustedMainColumnWidth(std::optional<int> effective, bool increment, int totalWidth);
// What assistive technology reads as the divider's value: "左側 720".
QString dividerAccessibilityValue(std::optional<int> effective);
// The close button's help text, by whether translations are kept in the history.
QString closePaneHelp(bool keepsTranslationHistory);

// Where the columns of the workspace go.
struct WorkspaceGeometry {
    QRect main;
    bool mainShown = true; // false: compact mode covers it (zero width, disabled)
    std::optional<QRect> divider; // the 26-wide handle (the 9-wide strip lies inside it)
    std::optional<QRect> pane;

    bool operator==(const WorkspaceGeometry&) const = default;
};
WorkspaceGeometry workspaceGeometry(const QSize& size, bool showsDockedPane, bool compact, qreal preferred);

} // namespace parlo::ui
