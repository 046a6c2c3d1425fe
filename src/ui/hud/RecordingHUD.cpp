/*
 * Draws the recording HUD card from a RecordingHUDState. setState stores the state, starts the
 * fade and bounce, syncs the preview and the sweep timer, then relayout measures the row and
 * preview into content_ and sets the animated card width. The card never narrows within a session
 * because settledWidth_ keeps the widest width so far, reset when the session ends. Every
 * AnimatedNumber change, preview change and sweep tick only schedules a repaint; paintEvent reads
 * content_ and the current animated values.
 */
#include "ui/hud/RecordingHUD.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Motion.h"
#include "ui/design/TextLines.h"
#include "ui/shared/StreamingText.h"
#include "ui/shared/StreamingTextPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace parlo::ui {

namespace {

// Card geometry.
constexpr qreal bottomMargin = 12;
constexpr qreal horizontalPadding = 20;
constexpr qreal verticalPadding = 14;
constexpr qreal rowSpacing = 12;
constexpr qreal blockSpacing = 6;
constexpr qreal cornerRadius = 22;
constexpr qreal symbolSize = 18;
constexpr qreal microphoneLabelWidth = 160;
constexpr qreal microphoneIconGap = 3;
// The widest the preview gets, and the width fitStatus measures the other row items against.
constexpr qreal previewCap = 560;
constexpr int previewLineLimit = 3;
// Scale of the card at presence 0; paintEvent grows it linearly to 1 at full presence.
constexpr qreal hiddenScale = 0.96;
// The panel the card is drawn in: the card never grows past its height.
constexpr qreal panelHeight = 150;
// A long status (an error the user must be able to read) wraps within the card's
// content width, in at least this much room beside the rest of the row.
constexpr qreal narrowestStatus = 240;
// Passed to truncateTail: past this many wrapped lines the status ends with an ellipsis.
constexpr int statusLineLimit = 4;

// The HUD is dark whatever the application's look.
const QColor cardFill(30, 31, 29, 214);
const QColor cardEdge(255, 255, 255, 28);
const QColor primaryText(255, 255, 255, 235);
const QColor secondaryText(255, 255, 255, 140);

// Lays out `text` wrapped at `width`; gives the height of its lines and the widest line.
QSizeF wrappedSize(QTextLayout& layout, qreal width)
{
    // naturalTextWidth can be less than the wrap width, so the status box hugs its longest line
    // rather than the room it was given.
    const qreal height = TextLines::layOut(layout, width);
    qreal widest = 0;
    for (int index = 0; index < layout.lineCount(); ++index)
        widest = std::max(widest, layout.lineAt(index).naturalTextWidth());
    return {widest, height};
}

QColor tintColour(RecordingHUDState::Tint tint)
{
    switch (tint) {
    case RecordingHUDState::Tint::red:
        return QColor(0xff, 0x45, 0x3a);
    case RecordingHUDState::Tint::orange:
        return QColor(0xff, 0x9f, 0x0a);
    case RecordingHUDState::Tint::mint:
        return QColor(0x63, 0xe6, 0xe2);
    }
    // Reached only for a value outside the three enumerators.
    return primaryText;
}

// One sweep cycle lasts 1.2 s; sweep() maps the elapsed time to a fraction of it.
constexpr qreal sweepPeriodMs = 1200;

} // namespace

// Presence starts at 0 (hidden), bounce at 1 (at rest) and the preview fully opaque.
RecordingHUD::RecordingHUD(QWidget* parent)
    : QWidget(parent)
    , presence_(new AnimatedNumber(0, this))
    , cardWidth_(new AnimatedNumber(0, this))
    , bounce_(new AnimatedNumber(1, this))
    , previewOpacity_(new AnimatedNumber(1, this))
    , sweepTimer_(new QTimer(this))
    , statusFont_(systemFont(14, QFont::Medium))
    , hintFont_(systemFont(11))
    , previewFont_(systemFont(13))
{
    // The HUD never takes clicks; they reach whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (AnimatedNumber* number : {presence_, cardWidth_, bounce_, previewOpacity_})
        connect(number, &AnimatedNumber::changed, this, qOverload<>(&QWidget::update));
    // About 30 repaints a second while the symbol sweeps.
    sweepTimer_->setInterval(33);
    connect(sweepTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Fills content_ and the card width so a first paint has valid geometry.
    relayout();
}

void RecordingHUD::setAnimationsEnabled(bool enabled)
{
    animationsEnabled_ = enabled;
    for (AnimatedNumber* number : {presence_, cardWidth_, bounce_, previewOpacity_})
        number->setAnimationsEnabled(enabled);
    if (preview_)
        preview_->setAnimationsEnabled(enabled);
    // With animations off the timer stops, sweep() returns -1 and the symbol stays still.
    syncSweep();
}

void RecordingHUD::setState(const RecordingHUDState& state)
{
    // The previous state is kept so that only real transitions start the fade and the bounce.
    const RecordingHUDState before = state_;
    state_ = state;
    if (before.isShown != state_.isShown) {
        // Quick response (0.12) to appear and slower (0.32) to go; without fades presence jumps.
        if (fades_)
            presence_->animateTo(state_.isShown ? 1 : 0, state_.isShown ? 0.12 : 0.32, Motion::spring());
        else
            presence_->set(state_.isShown ? 1 : 0);
    }
    if (before.isLingering != state_.isLingering) {
        // Restarts the bounce from 0; paintRow swells the symbol while it runs to 1 over 0.35.
        bounce_->set(0);
        bounce_->animateTo(1, 0.35, QEasingCurve(QEasingCurve::Linear));
    }
    // A new session starts from its own content width.
    if (before.isActive() && !state_.isActive())
        settledWidth_ = 0;
    // syncPreview must run before relayout, so that measure sees the preview that goes with the
    // new state.
    syncPreview();
    syncSweep();
    relayout();
}

QRectF RecordingHUD::cardRect() const
{
    const qreal width = cardWidth_->value();
    // Centred in the widget and rounded to a whole pixel; it uses the animated width now, not the
    // target.
    const qreal left = std::round((this->width() - width) / 2);
    return QRectF(left, height() - bottomMargin - content_.cardHeight, width, content_.cardHeight);
}

QString RecordingHUD::shownPreview() const
{
    return preview_ ? preview_->shown() : QString();
}

// Gives the status after fitStatus, so a truncated status comes back with its ellipsis.
QString RecordingHUD::shownStatus() const
{
    for (const RowItem& item : content_.row) {
        if (item.kind == RowItem::Kind::status)
            return item.text;
    }
    return {};
}

void RecordingHUD::resizeEvent(QResizeEvent* event)
{
    // The card's place is worked out from the widget size at paint time, so a repaint is enough.
    QWidget::resizeEvent(event);
    update();
}

// The preview keeps its reveal state while it shows; it starts afresh once it was gone.
void RecordingHUD::syncPreview()
{
    const QString text = state_.previewText();
    const bool working = state_.phase == VoicePhase::polishing;
    if (text.isEmpty()) {
        // Deleting it here means the next non-empty text builds a new StreamingText and reveals
        // from the start.
        delete preview_;
        preview_ = nullptr;
        return;
    }
    if (!preview_) {
        preview_ = new StreamingText(text, working, state_.polishProgress(), this);
        preview_->setAnimationsEnabled(animationsEnabled_);
        // The shown part grows as it reveals, so each change remeasures the card.
        connect(preview_, &StreamingText::changed, this, [this] {
            relayout();
            update();
        });
        // A new preview fades in from transparent.
        previewOpacity_->set(0);
        previewOpacity_->animateTo(1, 0.45, Motion::spring());
        return;
    }
    preview_->setText(text);
    preview_->setWorking(working);
    preview_->setProgress(state_.polishProgress());
}

void RecordingHUD::syncSweep()
{
    const bool running = animationsEnabled_ && state_.symbolAnimates();
    if (running && !sweepTimer_->isActive()) {
        // The clock restarts only when the timer starts, so repeated setState calls while running
        // keep the sweep's phase smooth.
        sweepClock_.start();
        sweepTimer_->start();
    } else if (!running) {
        sweepTimer_->stop();
    }
}

qreal RecordingHUD::sweep() const
{
    if (!sweepTimer_->isActive())
        return -1;
    // Example: 3000 ms elapsed gives fmod 600, so 0.5 of the cycle.
    return std::fmod(qreal(sweepClock_.elapsed()), sweepPeriodMs) / sweepPeriodMs;
}

RecordingHUD::CardContent RecordingHUD::measure() const
{
    CardContent content;
    const QFontMetricsF status(statusFont_);
    const QFontMetricsF hint(hintFont_);
    // Row items in drawing order: symbol, status, then elapsed time, cancel hint, stop hint and
    // microphone when they apply.
    content.row.append({RowItem::Kind::symbol, {}, symbolSize});
    content.row.append({RowItem::Kind::status, state_.statusText(), status.horizontalAdvance(state_.statusText())});
    if (const QString elapsed = state_.elapsedText(); !elapsed.isEmpty())
        content.row.append({RowItem::Kind::elapsed, elapsed, status.horizontalAdvance(elapsed)});
    if (state_.showsCancelHint()) {
        const QString text = QStringLiteral("esc で中止");
        content.row.append({RowItem::Kind::cancelHint, text, hint.horizontalAdvance(text)});
    }
    if (state_.showsRecordingHints()) {
        content.row.append({RowItem::Kind::stopHint, state_.stopHint, hint.horizontalAdvance(state_.stopHint)});
        // The microphone icon is a square as tall as a hint line; the name is elided in the middle
        // so icon, gap and name stay within 160.
        const qreal icon = hint.height();
        const qreal nameRoom = microphoneLabelWidth - icon - microphoneIconGap;
        const QString name = hint.elidedText(state_.activeMicrophoneName, Qt::ElideMiddle, nameRoom);
        content.row.append(
            {RowItem::Kind::microphone, name, std::min(microphoneLabelWidth, icon + microphoneIconGap + hint.horizontalAdvance(name))});
    }
    // Runs before the widths are summed, since it may shrink or wrap the status and give it a
    // height.
    fitStatus(content);
    qreal statusHeight = status.height();
    for (const RowItem& item : content.row) {
        // Each width is rounded up, as paintRow advances by the same rounded widths.
        content.rowWidth += std::ceil(item.width);
        statusHeight = std::max(statusHeight, item.height);
    }
    // One rowSpacing between neighbours: n items, n − 1 gaps.
    content.rowWidth += rowSpacing * qreal(content.row.size() - 1);
    content.rowHeight = std::ceil(std::max({symbolSize, statusHeight, hint.height()}));

    content.cardHeight = 2 * verticalPadding + content.rowHeight;
    content.contentWidth = content.rowWidth;
    // The preview gets the lines the panel has left under the status.
    const qreal previewRoom = panelHeight - bottomMargin - content.cardHeight - blockSpacing;
    content.previewLines =
        std::clamp(int(std::floor(previewRoom / QFontMetricsF(previewFont_).height())), 0, previewLineLimit);
    if (preview_ && content.previewLines > 0) {
        const QString shown = preview_->shown();
        // No wider than previewCap, and no wider than the text needs.
        const qreal width = std::min(previewCap, StreamingTextPainter::idealWidth(shown, previewFont_));
        content.preview =
            StreamingTextPainter::size(shown, previewFont_, std::max<qreal>(width, 1), content.previewLines);
        // The card and the painter use this chosen width, whatever width size() reports.
        content.preview.setWidth(width);
        content.cardHeight += blockSpacing + content.preview.height();
        content.contentWidth = std::max(content.contentWidth, width);
    }
    return content;
}

// A status too long for the room the rest of the row leaves within the card wraps there,
// so the whole of it can be read; only past four lines is its end cut.
void RecordingHUD::fitStatus(CardContent& content) const
{
    const auto status = std::find_if(content.row.begin(), content.row.end(),
                                     [](const RowItem& item) { return item.kind == RowItem::Kind::status; });
    if (status == content.row.end())
        return;
    // The other items' rounded widths plus every gap in the row.
    qreal others = rowSpacing * qreal(content.row.size() - 1);
    for (const RowItem& item : content.row) {
        if (item.kind != RowItem::Kind::status)
            others += std::ceil(item.width);
    }
    // Example: others 300 gives room 260; others 400 would leave 160, so room is the minimum 240.
    const qreal room = std::max(narrowestStatus, previewCap - others);
    // A short single-line status keeps wrapWidth 0 and is drawn as one line.
    if (status->width <= room && !status->text.contains(u'\n'))
        return;
    status->text = TextLines::truncateTail(status->text, statusFont_, room, statusLineLimit).displayed;
    // The cut text is laid out again at the same width to learn its real size.
    QTextLayout layout(TextLines::layoutString(status->text), statusFont_);
    const QSizeF size = wrappedSize(layout, room);
    status->width = size.width();
    status->height = size.height();
    status->wrapWidth = room;
}

void RecordingHUD::relayout()
{
    content_ = measure();
    // At least the session's settled width, so a shorter status never narrows the card within a
    // session.
    const qreal measured = std::max(std::ceil(content_.contentWidth + 2 * horizontalPadding), settledWidth_);
    // settledCardWidth only grows the settled width while the session is active.
    settledWidth_ = settledCardWidth(settledWidth_, measured, state_.isActive());
    const qreal width = std::max(measured, settledWidth_);
    // Only a new target starts an animation; an unchanged width leaves a running one alone.
    if (cardWidth_->target() != width) {
        if (cardWidth_->value() == 0 || presence_->value() == 0)
            cardWidth_->set(width); // a card that is not visible has nothing to animate
        else
            cardWidth_->animateTo(width, state_.contentAnimationResponse(), Motion::spring());
    }
    update();
}

void RecordingHUD::paintEvent(QPaintEvent*)
{
    const qreal presence = presence_->value();
    // Fully hidden: nothing is drawn.
    if (presence <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Presence can go past 1, and opacity is kept at most 1.
    painter.setOpacity(std::min<qreal>(presence, 1));

    const QRectF card = cardRect();
    const qreal scale = hiddenScale + (1 - hiddenScale) * presence;
    // Scaling about the bottom centre keeps the card's base in place as it grows up to full size.
    painter.translate(card.center().x(), card.bottom());
    painter.scale(scale, scale);
    painter.translate(-card.center().x(), -card.bottom());

    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(shape, cardFill);
    painter.setPen(QPen(cardEdge, 0.5));
    painter.drawPath(shape);

    // The card can be wider than its content (the settled width), so content is centred inside it.
    const qreal contentLeft = std::round(card.center().x() - content_.contentWidth / 2);
    const qreal top = card.top() + verticalPadding;
    paintRow(painter, content_, QPointF(contentLeft, top));
    if (preview_ && !content_.preview.isEmpty()) {
        painter.save();
        // Multiplies with the presence opacity; save and restore keep the fade off the row.
        painter.setOpacity(painter.opacity() * previewOpacity_->value());
        const QPointF origin(contentLeft, top + content_.rowHeight + blockSpacing);
        StreamingTextPainter::paint(painter, origin, preview_->shown(), previewFont_,
                                    std::max<qreal>(content_.preview.width(), 1), content_.previewLines, primaryText,
                                    preview_->reached(), preview_->depth());
        painter.restore();
    }
}

void RecordingHUD::paintRow(QPainter& painter, const CardContent& content, QPointF origin)
{
    // Advances by rounded width plus spacing, matching measure.
    qreal x = origin.x();
    const qreal middle = origin.y() + content.rowHeight / 2;
    const bool interrupted = state_.microphoneInterrupted();
    for (const RowItem& item : content.row) {
        const QRectF box(x, origin.y(), std::ceil(item.width), content.rowHeight);
        switch (item.kind) {
        case RowItem::Kind::symbol: {
            const qreal progress = bounce_->value();
            // Swells by up to 18% at progress 0.5; example: 18 × 1.18 = 21.24. At rest (0 or 1)
            // there is no swell.
            const qreal grow = (progress > 0 && progress < 1) ? 0.18 * std::sin(std::numbers::pi * progress) : 0;
            const qreal size = symbolSize * (1 + grow);
            // The grown symbol keeps the centre of its unswollen slot.
            const QRectF symbolBox(x + (symbolSize - size) / 2, middle - size / 2, size, size);
            paintSymbol(painter, state_.symbol(), symbolBox, tintColour(state_.symbolTint()), sweep());
            break;
        }
        case RowItem::Kind::status:
        case RowItem::Kind::elapsed: {
            // Only the status turns orange for an interrupted microphone; elapsed time stays
            // white.
            const QColor colour = item.kind == RowItem::Kind::status && interrupted
                ? tintColour(RecordingHUDState::Tint::orange)
                : primaryText;
            if (item.wrapWidth > 0) {
                // A wrapped status is laid out again at its wrap width and centred vertically on
                // the row.
                QTextLayout layout(TextLines::layoutString(item.text), statusFont_);
                TextLines::layOut(layout, item.wrapWidth);
                painter.setPen(colour);
                layout.draw(&painter, QPointF(x, middle - item.height / 2));
                break;
            }
            painter.setFont(statusFont_);
            painter.setPen(colour);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
            break;
        }
        case RowItem::Kind::cancelHint:
        case RowItem::Kind::stopHint:
            painter.setFont(hintFont_);
            painter.setPen(secondaryText);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
            break;
        case RowItem::Kind::microphone: {
            // Same icon size as measure gave, so the label starts past the icon and its gap.
            const qreal icon = QFontMetricsF(hintFont_).height();
            paintSymbol(painter, Symbol::microphone, QRectF(x, middle - icon / 2, icon, icon), secondaryText);
            painter.setFont(hintFont_);
            painter.setPen(secondaryText);
            const QRectF label = box.adjusted(icon + microphoneIconGap, 0, 0, 0);
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
            break;
        }
        }
        x += std::ceil(item.width) + rowSpacing;
    }
}

} // namespace parlo::ui
