/*
 * Draws the comparison panel. Each `ComparisonRowView` has three parts: a fixed-width recogniser
 * column (title, timing, badge), up to three lines of selectable result text, and an adopt button.
 * It paints a rounded accent background whose opacity comes from its presentation.
 * `ComparisonPanel` keeps one row view per recogniser in `views_`. `setSnapshot` reconciles those
 * views with the snapshot's rows by reusing, creating, reordering and deleting them. A row's adopt
 * click becomes the panel's `adoptRequested` for that row's recogniser.
 */
#include "ui/panels/ComparisonPanel.h"

#include "ui/design/ClampedText.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/StyledLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

// Fixed so the result text of every row starts at the same x.
constexpr int recogniserColumnWidth = 118;
constexpr qreal rowCornerRadius = 7;

} // namespace

ComparisonRowView::ComparisonRowView(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);

    auto* recogniser = new QWidget(this);
    recogniser->setFixedWidth(recogniserColumnWidth);
    auto* column = new QVBoxLayout(recogniser);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Empty until the first `setPresentation`.
    title_ = new StyledLabel({}, systemFont(12, QFont::DemiBold), PaletteColor::text, recogniser);
    timing_ = new StyledLabel({}, systemFont(10), PaletteColor::secondaryText, recogniser);
    timing_->setObjectName(QStringLiteral("comparisonTiming"));
    badge_ = new StyledLabel({}, systemFont(10), PaletteColor::secondaryText, recogniser);
    badge_->setObjectName(QStringLiteral("comparisonBadge"));
    column->addWidget(title_);
    column->addWidget(timing_);
    column->addWidget(badge_);
    // The stretch keeps the three labels at the top when the result text is taller than them.
    column->addStretch(1);
    row->addWidget(recogniser, 0, Qt::AlignTop);

    // 3 is the most lines of result text shown.
    result_ = new ClampedText(3, PaletteColor::text, this);
    result_->setObjectName(QStringLiteral("comparisonResult"));
    result_->setFont(systemFont(13));
    result_->setSelectable(true);
    result_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(result_, 1, Qt::AlignTop);

    adopt_ = new QPushButton(QStringLiteral("採用"), this);
    adopt_->setObjectName(QStringLiteral("adoptButton"));
    adopt_->setToolTip(
        QStringLiteral("この文を「入力する文章」に入れて、採用回数に数えます（同じ録音で選び直すと票が移ります）"));
    row->addWidget(adopt_, 0, Qt::AlignTop);
    // Signal-to-signal forwarding; the row does not know its recogniser, and the panel attaches it
    // when it connects.
    connect(adopt_, &QPushButton::clicked, this, &ComparisonRowView::adoptRequested);
}

void ComparisonRowView::setPresentation(const ComparisonRowPresentation& presentation)
{
    // Computed before `presentation_` is overwritten. Only the opacity feeds `paintEvent`; the
    // labels repaint themselves. For example, a change from 0.025 to 0.07 when a row becomes
    // adopted triggers `update`.
    const bool repaint = presentation.backgroundOpacity != presentation_.backgroundOpacity;
    presentation_ = presentation;
    title_->setText(presentation.title);
    timing_->setText(presentation.timing);
    // An empty timing hides the line, so no blank line is left in the column.
    timing_->setVisible(!presentation.timing.isEmpty());
    badge_->setVisible(presentation.badge.has_value());
    // Text and colour are set only when a badge is present; a hidden badge keeps its old text.
    if (presentation.badge) {
        badge_->setText(presentation.badge->text);
        badge_->setColor(presentation.badge->color);
    }
    result_->setText(presentation.result);
    result_->setColor(presentation.resultIsError ? PaletteColor::warning : PaletteColor::text);
    result_->setToolTip(plainToolTip(presentation.result));
    adopt_->setText(presentation.adoptTitle);
    adopt_->setEnabled(presentation.adoptEnabled);
    if (repaint)
        update();
}

void ComparisonRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = paletteColor(PaletteColor::accent, *this);
    // The accent colour at the presentation's opacity, drawn beneath the child widgets.
    fill.setAlphaF(presentation_.backgroundOpacity);
    QPainterPath path;
    // The whole widget rect, rounded with a radius of 7.
    path.addRoundedRect(QRectF(rect()), rowCornerRadius, rowCornerRadius);
    painter.fillPath(path, fill);
}

ComparisonPanel::ComparisonPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comparisonPanel"));
    // Fixed vertically, so the panel's height follows its contents' size hint as rows come and go.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Shows a count of zero until the first snapshot arrives.
    heading_ = new StyledLabel(comparisonHeading(0), systemFont(12, QFont::Medium), PaletteColor::secondaryText, this);
    heading_->setObjectName(QStringLiteral("comparisonHeading"));
    column->addWidget(heading_);
    note_ = new ClampedText(2, PaletteColor::secondaryText, this);
    note_->setObjectName(QStringLiteral("comparisonNote"));
    note_->setFont(systemFont(11));
    // Hidden until a snapshot brings a non-empty note.
    note_->hide();
    column->addWidget(note_);
    // Created without a parent; `addLayout` makes the column its owner.
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(6);
    column->addLayout(rowsLayout_);
}

void ComparisonPanel::setSnapshot(const ComparisonPanelSnapshot& snapshot)
{
    snapshot_ = snapshot;
    heading_->setText(comparisonHeading(qsizetype(snapshot.rows.size())));
    note_->setText(snapshot.note);
    note_->setVisible(!snapshot.note.isEmpty());

    // Rows of recognisers no longer listed go; the others are updated in place and put
    // in list order.
    std::map<SpeechRecognitionModel, ComparisonRowView*> kept;
    for (const ModelComparisonRow& row : snapshot.rows) {
        // Later rows for an already-seen recogniser are skipped, so the first row's data is the
        // one shown.
        if (kept.contains(row.model))
            continue; // one row per recogniser
        ComparisonRowView* view = nullptr;
        // A reused view is taken out of `views_`, so after the loop `views_` holds only the views
        // whose recognisers are no longer listed.
        if (auto found = views_.find(row.model); found != views_.end()) {
            view = found->second;
            views_.erase(found);
        } else {
            view = new ComparisonRowView(this);
            const SpeechRecognitionModel model = row.model;
            // The recogniser is captured by value, so each row reports its own. The connection is
            // made only when the view is created, so a reused view never gains a second
            // connection.
            connect(view, &ComparisonRowView::adoptRequested, this, [this, model] { emit adoptRequested(model); });
        }
        view->setPresentation(
            ComparisonRowPresentation::of(row, snapshot.transcript, snapshot.phase == VoicePhase::idle));
        // Removing and re-adding moves the view to the end, so after the loop the layout order is
        // the list order; for a new view the removal does nothing.
        rowsLayout_->removeWidget(view);
        rowsLayout_->addWidget(view);
        kept[row.model] = view;
    }
    // Leftover views are deleted, and deleting a widget also takes it out of the layout.
    for (auto& [model, view] : views_)
        delete view;
    views_ = std::move(kept);
    // The height depends on the row count, so the layout is told to re-read the size hint.
    updateGeometry();
}

QList<ComparisonRowView*> ComparisonPanel::rowViews() const
{
    QList<ComparisonRowView*> views;
    // Layout items that are not row views are skipped.
    for (int i = 0; i < rowsLayout_->count(); ++i)
        if (auto* view = qobject_cast<ComparisonRowView*>(rowsLayout_->itemAt(i)->widget()))
            views.append(view);
    return views;
}

QLabel* ComparisonPanel::heading() const
{
    return heading_;
}

} // namespace parlo::ui
