#pragma once

#include "ui/mainwindow/AppNavigation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QToolButton;

namespace parlo::ui {

class FilledBox;
class ParloToolbarButton;
class WindowEdgeResizer;

// The strip between the main column and a docked pane: a hairline the user drags to
// set the main column's width, or moves in steps of 40 with the arrow keys (its
// accessible value reads "左側 " and the width). Placed over both neighbours.
class WorkspaceDivider : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceDivider(QWidget* parent = nullptr);

signals:
    void dragStarted();
    // The horizontal distance from where the drag began, in workspace coordinates.
    void dragged(qreal translation);
    void dragEnded();
    void stepped(bool increment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<qreal> pressX_;
};

// The main window's content: the dictation column and, while a pane is docked, the
// divider and the pane column (a header with the pane switches and a close button above
// the settings or translation pane). It reads the navigation state and writes only the
// preferred main column width; opening, switching and closing panes go to the shell
// through the callbacks. Both panes are built when the pane column appears and kept
// (hidden when not selected) until it goes away. Main thread only.
class WorkspaceView : public QWidget {
    Q_OBJECT

public:
    using PaneFactory = std::function<QWidget*()>;
    struct Panes {
        PaneFactory settings;
        PaneFactory translation;
    };

    // Takes ownership of `mainColumn`.
    WorkspaceView(AppNavigation& navigation, QWidget* mainColumn, Panes panes,
                  std::function<void(AuxiliaryPane)> selectPane, std::function<void()> closePane,
                  QWidget* parent = nullptr);

    // The close button's help text follows the model's history setting.
    void setKeepsTranslationHistory(bool keeps);

    // The main column's width now: nothing while it takes all the space.
    std::optional<int> effectiveMainColumnWidth() const;

    QWidget* mainColumn() const { return main_; }
    WorkspaceDivider* divider() const { return divider_; }
    QWidget* paneColumn() const { return paneColumn_; }
    QWidget* pane(AuxiliaryPane pane) const;
    ParloToolbarButton* paneButton(AuxiliaryPane pane) const;
    QToolButton* closeButton() const;
    WindowEdgeResizer* edgeResizer() const { return resizer_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void navigationChanged();
    void relayout();
    void buildPaneColumn();
    void dropPaneColumn();
    void applyPaneSelection();

    AppNavigation& navigation_;
    QWidget* main_;
    Panes panes_;
    std::function<void(AuxiliaryPane)> selectPane_;
    std::function<void()> closePane_;
    bool keepsHistory_ = true;
    std::optional<qreal> dragStart_;

    WorkspaceDivider* divider_;
    QPointer<QWidget> paneColumn_;
    QPointer<QStackedLayout> paneStack_;
    QPointer<QWidget> settingsPane_;
    QPointer<QWidget> translationPane_;
    QPointer<ParloToolbarButton> settingsButton_;
    QPointer<ParloToolbarButton> translationButton_;
    QPointer<QToolButton> close_;
    WindowEdgeResizer* resizer_;
};

} // namespace parlo::ui
