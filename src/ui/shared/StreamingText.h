#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace parlo::ui {

class AnimatedNumber;

// The state of a text that grows while it is produced: the part shown (which catches
// up with the latest text a few characters per frame, up to 60 times a second) and the
// sharp front while the text is being worked on (`reached`, with the unreached tail
// drawn blurred by `depth`). Owned by the view that draws it; its state starts afresh
// with each new object. Main thread only.
class StreamingText : public QObject {
    Q_OBJECT

public:
    // `working` and `progress` are the starting values: only later changes of them act.
    StreamingText(const QString& text, bool working, qsizetype progress, QObject* parent = nullptr);

    // Off: the text is shown whole at once and the tail marking changes without motion.
    void setAnimationsEnabled(bool enabled);

    void setText(const QString& text);
    void setWorking(bool working);
    void setProgress(qsizetype progress);

    QString shown() const { return shown_; }
    QString target() const { return target_; }
    // Characters from the start drawn sharp while marking (animated).
    qreal reached() const;
    // Strength of the tail blur, 0 to 1 (animated).
    qreal depth() const;
    bool isMarking() const { return marking_; }
    bool isRevealing() const;

    // One frame of the reveal; false once everything is shown.
    bool advanceFrame();

signals:
    void changed();

private:
    void adoptText(const QString& text);
    void workingChanged(bool working);
    void progressChanged(qsizetype progress);
    void startReveal();
    qsizetype shownCount() const;

    QString text_;
    bool working_;
    qsizetype progress_;
    QString shown_;
    QString target_;
    bool marking_ = false;
    bool animationsEnabled_ = true;
    AnimatedNumber* reached_;
    AnimatedNumber* depth_;
    QTimer* frames_;
};

} // namespace parlo::ui
