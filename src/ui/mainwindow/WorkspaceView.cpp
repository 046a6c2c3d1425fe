/*
 * Builds the main window's content from the navigation model. `navigationChanged` creates or
 * removes the pane column whenever the docked pane appears or goes, syncs the pane buttons and the
 * stacked pane with the selected pane, and then calls `relayout`. `relayout` places the main
 * column, the divider and the pane column from `workspaceGeometry`. The divider's signals write a
 * new preferred width back into the navigation. That write emits `changed`, which brings the view
 * back through `navigationChanged` and lays it out again.
 */
#include "ui/mainwindow/WorkspaceView.h"

#include "ui/design/FilledBox.h"
#include "ui/design/Labels.h"
#include "ui/design/Palette.h"
#include "ui/design/ParloToolbarButton.h"
#include "ui/design/SymbolView.h"
#include "ui/mainwindow/WindowEdgeResizer.h"
#include "ui/mainwindow/WorkspaceLayout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace parlo::ui {

// ----- Divider -------------------------------------------------------------------------

WorkspaceDivider::WorkspaceDivider(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("workspaceDivider"));
    // The view keeps this widget hidden until `relayout` gives it a geometry.
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("左右の幅を調整"));
}

void WorkspaceDivider::paintEvent(QPaintEvent*)
{
    // The visible line is the middle of the 9-wide strip, which lies 3.5 left of the
    // handle's centre.
    QPainter painter(this);
    // With the 26-wide handle, the centre is 13, the strip's centre is 9.5, and the 1-pixel line
    // spans 9 to 10.
    const qreal lineX = width() / 2.0 - WorkspaceMetrics::handleShift - 0.5;
    painter.fillRect(QRectF(lineX, 0, 1, height()), paletteColor(PaletteColor::hairline, *this));
}

void WorkspaceDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Drags are measured in global coordinates, so the distance stays right while the divider
    // itself moves under the mouse.
    pressX_ = event->globalPosition().x();
    emit dragStarted();
}

void WorkspaceDivider::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a left press are ignored, since `pressX_` is empty then.
    if (pressX_)
        emit dragged(event->globalPosition().x() - *pressX_);
}

void WorkspaceDivider::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of another button leaves a left drag under way.
    if (!pressX_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    pressX_.reset();
    emit dragEnded();
}

void WorkspaceDivider::keyPressEvent(QKeyEvent* event)
{
    // Right and Up widen the main column; Left and Down narrow it.
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        emit stepped(true);
    else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        emit stepped(false);
    else
        QWidget::keyPressEvent(event);
}

// ----- Workspace -----------------------------------------------------------------------

WorkspaceView::WorkspaceView(AppNavigation& navigation, QWidget* mainColumn, Panes panes,
                             std::function<void(AuxiliaryPane)> selectPane, std::function<void()> closePane,
                             QWidget* parent)
    : QWidget(parent)
    , navigation_(navigation)
    , main_(mainColumn)
    , panes_(std::move(panes))
    , selectPane_(std::move(selectPane))
    , closePane_(std::move(closePane))
    , divider_(new WorkspaceDivider(this))
{
    setObjectName(QStringLiteral("workspace"));
    // The view becomes the main column's parent, so the main column is deleted with the view.
    main_->setParent(this);
    divider_->hide();

    connect(divider_, &WorkspaceDivider::dragStarted, this, [this] { dragStart_.reset(); });
    connect(divider_, &WorkspaceDivider::dragged, this, [this](qreal translation) {
        if (!dragStart_)
            dragStart_ = qreal(effectiveMainColumnWidth().value_or(WorkspaceMetrics::fallbackMainWidth));
        navigation_.mainColumnWidth.set(draggedMainColumnWidth(*dragStart_, translation, width()));
    });
    connect(divider_, &WorkspaceDivider::dragEnded, this, [this] { dragStart_.reset(); });
    connect(divider_, &WorkspaceDivider::stepped, this, [this](bool increment) {
        navigation_.mainColumnWidth.set(adjustedMainColumnWidth(effectiveMainColumnWidth(), increment, width()));
    });
    // Each write to `mainColumnWidth` comes back through this connection and relays the view.
    connect(&navigation_, &core::ObservableModel::changed, this, &WorkspaceView::navigationChanged);

    resizer_ = new WindowEdgeResizer(this);
    // Sets up the initial pane column, selection and geometry, as if the navigation had just
    // changed.
    navigationChanged();
}

std::optional<int> WorkspaceView::effectiveMainColumnWidth() const
{
    // This uses the view's own width as the workspace width.
    return ui::effectiveMainColumnWidth(navigation_.showsDockedPane(), navigation_.compactWorkspace.get(),
                                        navigation_.mainColumnWidth.get(), width());
}

QToolButton* WorkspaceView::closeButton() const
{
    return close_.data();
}

QWidget* WorkspaceView::pane(AuxiliaryPane pane) const
{
    return pane == AuxiliaryPane::settings ? settingsPane_.data() : translationPane_.data();
}

ParloToolbarButton* WorkspaceView::paneButton(AuxiliaryPane pane) const
{
    return pane == AuxiliaryPane::settings ? settingsButton_.data() : translationButton_.data();
}

void WorkspaceView::setKeepsTranslationHistory(bool keeps)
{
    // The value is also kept for a pane column built later, since `close_` is null while no pane
    // is docked.
    keepsHistory_ = keeps;
    if (close_)
        close_->setToolTip(plainToolTip(closePaneHelp(keeps)));
}

void WorkspaceView::navigationChanged()
{
    if (navigation_.showsDockedPane()) {
        // The pane column has to exist before the selection can be applied to its buttons and
        // stack.
        if (!paneColumn_)
            buildPaneColumn();
        applyPaneSelection();
    } else if (paneColumn_) {
        dropPaneColumn();
    }
    relayout();
}

void WorkspaceView::buildPaneColumn()
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("paneColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new FilledBox(PaletteColor::panel, 1.0, 0, false, column);
    header->setObjectName(QStringLiteral("paneHeaderBar"));
    header->setFixedHeight(WorkspaceMetrics::headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(14);
    auto* switches = new QHBoxLayout;
    switches->setSpacing(6);
    for (AuxiliaryPane pane : allAuxiliaryPanes) {
        auto* button = new ParloToolbarButton(title(pane), false, header);
        button->setObjectName(QStringLiteral("paneButton.") + rawValue(pane));
        connect(button, &QPushButton::clicked, this, [this, pane] {
            if (selectPane_)
                selectPane_(pane);
        });
        switches->addWidget(button);
        (pane == AuxiliaryPane::settings ? settingsButton_ : translationButton_) = button;
    }
    row->addLayout(switches);
    row->addStretch(1);
    close_ = new QToolButton(header);
    close_->setObjectName(QStringLiteral("closePaneButton"));
    close_->setAutoRaise(true);
    close_->setIcon(symbolIcon(Symbol::xmark, paletteColor(PaletteColor::secondaryText, *this)));
    close_->setAccessibleName(QStringLiteral("右側を閉じる"));
    close_->setToolTip(plainToolTip(closePaneHelp(keepsHistory_)));
    connect(close_, &QToolButton::clicked, this, [this] {
        if (closePane_)
            closePane_();
    });
    row->addWidget(close_);
    layout->addWidget(header);

    auto* area = new QWidget(column);
    area->setObjectName(QStringLiteral("paneArea"));
    paneStack_ = new QStackedLayout(area);
    // Both panes stay while docked, so each keeps its state while the other is shown.
    settingsPane_ = panes_.settings ? panes_.settings() : new QWidget;
    translationPane_ = panes_.translation ? panes_.translation() : new QWidget;
    paneStack_->addWidget(settingsPane_);
    paneStack_->addWidget(translationPane_);
    layout->addWidget(area, 1);

    paneColumn_ = column;
    column->show();
    // The new column lies above earlier children, and the divider's hit area reaches 12 pixels
    // into it, so the divider has to be raised again.
    divider_->raise();
}

void WorkspaceView::dropPaneColumn()
{
    // The panes' own state goes with them, once the event under way has finished: the
    // pane that asked for the change (the settings' own choice of presentation) may
    // still be on the stack.
    QWidget* column = std::exchange(paneColumn_, nullptr);
    // Hidden at once, so the column no longer shows or takes input while its deletion waits.
    column->hide();
    column->deleteLater();
    // The pointers are cleared now rather than at deletion, so the accessors return null
    // immediately and the next docking builds a fresh column.
    paneStack_ = nullptr;
    settingsPane_ = nullptr;
    translationPane_ = nullptr;
    settingsButton_ = nullptr;
    translationButton_ = nullptr;
    close_ = nullptr;
}

void WorkspaceView::applyPaneSelection()
{
    const std::optional<AuxiliaryPane> open = navigation_.pane.get();
    for (AuxiliaryPane pane : allAuxiliaryPanes) {
        // With no pane open, no pane is selected; every pane is disabled and the stack keeps its
        // current page.
        const bool selected = open == pane;
        if (ParloToolbarButton* button = paneButton(pane)) {
            button->setProminent(selected);
            button->setCheckable(true);
            button->setChecked(selected);
        }
        if (QWidget* widget = this->pane(pane)) {
            widget->setEnabled(selected);
            if (selected)
                paneStack_->setCurrentWidget(widget);
        }
    }
}

void WorkspaceView::relayout()
{
    const bool docked = navigation_.showsDockedPane();
    const bool compact = navigation_.compactWorkspace.get();
    const WorkspaceGeometry geometry = workspaceGeometry(size(), docked, compact, navigation_.mainColumnWidth.get());
    main_->setGeometry(geometry.main);
    // Compact mode covers the main column but keeps it, and its state, in place.
    main_->setVisible(geometry.mainShown);
    main_->setEnabled(geometry.mainShown);
    divider_->setVisible(geometry.divider.has_value());
    if (geometry.divider) {
        divider_->setGeometry(*geometry.divider);
        divider_->setAccessibleDescription(dividerAccessibilityValue(effectiveMainColumnWidth()));
        // Raised on every layout, so that it stays above both the main column and the pane column
        // it overlaps.
        divider_->raise();
    }
    if (paneColumn_ && geometry.pane)
        paneColumn_->setGeometry(*geometry.pane);
}

void WorkspaceView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void WorkspaceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteColor::canvas, *this));
}

QSize WorkspaceView::sizeHint() const
{
    // The width defaults to the navigation's initial main column width.
    return {NavigationMetrics::initialMainColumnWidth, 800};
}

QSize WorkspaceView::minimumSizeHint() const
{
    // The minimum width is the 660 main column minimum.
    return {NavigationMetrics::mainColumnMinimum, 680};
}

} // namespace parlo::ui
