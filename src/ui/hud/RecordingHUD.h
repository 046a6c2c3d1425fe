#pragma once

#include "ui/hud/RecordingHUDState.h"

#include <QElapsedTimer>
#include <QFont>
#include <QWidget>

class QTimer;

namespace parlo::ui {

class AnimatedNumber;
class StreamingText;

// The recording HUD: a dark card at the bottom centre of its panel with the session's
// symbol, status, recording time and hints in one row and the text recognised so far
// beneath. It shows plain values (RecordingHUDState) that the shell reads from the
// model and the HUD presentation; it writes nothing back. The card fades in and out
// with `isShown` and, during one session, only grows in width (up to 600).
class RecordingHUD : public QWidget {
    Q_OBJECT

public:
    explicit RecordingHUD(QWidget* parent = nullptr);

    void setState(const RecordingHUDState& state);
    const RecordingHUDState& state() const { return state_; }
    // Tests and reduced-motion settings: every change lands at once, symbols stay still.
    void setAnimationsEnabled(bool enabled);
    // Off where the card cannot be see-through (a desktop without compositing): it then
    // appears and goes at once, as a half-faded card would show as a dark shape.
    void setFades(bool fades) { fades_ = fades; }

    // The widest card width of the current session (0 between sessions).
    qreal settledWidth() const { return settledWidth_; }
    // Where the card is drawn at full presence, in widget coordinates.
    QRectF cardRect() const;
    // The text shown under the status row now (part of the preview while it is revealed).
    QString shownPreview() const;
    // The status as drawn: a long one wraps within the card, its end cut only past four lines.
    QString shownStatus() const;
    // How many lines the preview may take beside the status now.
    int previewLines() const { return content_.previewLines; }

    QSize sizeHint() const override { return {680, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RowItem {
        enum class Kind { symbol, status, elapsed, cancelHint, stopHint, microphone } kind;
        QString text;
        qreal width;
        qreal wrapWidth = 0; // the status wraps at this width; 0: one line
        qreal height = 0; // of a wrapped status
    };
    struct CardContent {
        QList<RowItem> row;
        qreal rowWidth = 0;
        qreal rowHeight = 0;
        QSizeF preview; // empty without a preview
        int previewLines = 0;
        qreal contentWidth = 0;
        qreal cardHeight = 0;
    };

    CardContent measure() const;
    void fitStatus(CardContent& content) const;
    void relayout();
    void syncPreview();
    void syncSweep();
    qreal sweep() const;
    void paintRow(QPainter& painter, const CardContent& content, QPointF origin);

    RecordingHUDState state_;
    CardContent content_;
    qreal settledWidth_ = 0;
    bool animationsEnabled_ = true;
    bool fades_ = true;
    StreamingText* preview_ = nullptr;
    AnimatedNumber* presence_;
    AnimatedNumber* cardWidth_;
    AnimatedNumber* bounce_;
    AnimatedNumber* previewOpacity_;
    QTimer* sweepTimer_;
    QElapsedTimer sweepClock_;
    QFont statusFont_;
    QFont hintFont_;
    QFont previewFont_;
};

} // namespace parlo::ui
