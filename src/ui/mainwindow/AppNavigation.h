#pragma once

#include "core/Observable.h"

#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace parlo::platform {
class SettingsStore;
}

namespace parlo::ui {

// The side panes that open beside or apart from the main window.
enum class AuxiliaryPane {
    settings,
    translation,
};

inline constexpr std::array<AuxiliaryPane, 2> allAuxiliaryPanes{AuxiliaryPane::settings, AuxiliaryPane::translation};

QString rawValue(AuxiliaryPane pane);
std::optional<AuxiliaryPane> auxiliaryPaneFromRawValue(const QString& raw);
// The pane's name on its switch button: "設定" or "翻訳".
QString title(AuxiliaryPane pane);

// Whether the panes are docked on the right of the main window or shown as windows.
enum class AuxiliaryPresentation {
    docked,
    windows,
};

inline constexpr std::array<AuxiliaryPresentation, 2> allAuxiliaryPresentations{
    AuxiliaryPresentation::docked, AuxiliaryPresentation::windows};

QString rawValue(AuxiliaryPresentation presentation);
std::optional<AuxiliaryPresentation> auxiliaryPresentationFromRawValue(const QString& raw);
// The choice as the settings page names it.
QString settingsLabel(AuxiliaryPresentation presentation);

// Widths shared by the shell, which moves and resizes the main window, and the
// workspace view, which lays out the main column beside a docked pane.
namespace NavigationMetrics {
inline constexpr int dockedPaneWidth = 590;
inline constexpr int dividerWidth = 9;
inline constexpr int mainColumnMinimum = 660;
// The narrowest window that shows the main column and a docked pane side by side.
inline constexpr int dockedWindowMinimum = mainColumnMinimum + dividerWidth + dockedPaneWidth; // 1259
inline constexpr int initialMainColumnWidth = 720;
} // namespace NavigationMetrics

// The frame of the main window widened for a docked pane: the pane and the divider are
// added on the right (at least 1259 wide in all), the top edge stays, and the frame is
// kept inside the screen's visible area, pushed left and down where it would leave it.
// Global coordinates with the origin at the top left, as Qt's window geometry.
QRect dockedWindowFrame(const QRect& window, const QRect& visible);

// Which pane is open and how panes are presented, shared by the shell and the views.
// Only the presentation is persisted (setting "auxiliaryPresentation"). Main thread.
class AppNavigation : public core::ObservableModel {
    Q_OBJECT

public:
    static inline const QString presentationKey = QStringLiteral("auxiliaryPresentation");

    // Reads the presentation once: "windows" gives windows, anything else docked.
    // `defaults` must outlive the navigation state.
    explicit AppNavigation(platform::SettingsStore& defaults, QObject* parent = nullptr);

    core::Published<AuxiliaryPresentation> presentation;
    core::Published<std::optional<AuxiliaryPane>> pane{this};
    // The settings page shows its detailed section.
    core::Published<bool> showDetails{this, false};
    // Preferred width of the main column beside a docked pane (not persisted).
    core::Published<qreal> mainColumnWidth{this, NavigationMetrics::initialMainColumnWidth};
    // The screen is too narrow to dock a pane beside the main column.
    core::Published<bool> compactWorkspace{this, false};

    // A pane is open and docked in the main window.
    bool showsDockedPane() const;

    // Switches the presentation and stores it. Choosing the one in force does nothing at
    // all, not even opening `newPane`.
    void changePresentation(AuxiliaryPresentation presentation, std::optional<AuxiliaryPane> newPane = std::nullopt);

signals:
    // After `changePresentation` switched and stored a new presentation.
    void presentationChanged();

private:
    platform::SettingsStore& defaults_;
};

} // namespace parlo::ui
