#pragma once

#include <QWidget>

namespace parlo::ui {

class StreamingText;

// Text that keeps changing while it is produced, revealed a few characters per frame,
// at most `lineLimit` lines with its head cut off, and with the unreached tail blurred
// while the text is worked on. The view's reveal state starts afresh with each view.
class StreamingTextView : public QWidget {
    Q_OBJECT

public:
    StreamingTextView(const QString& text, bool working, qsizetype progress, const QFont& font, int lineLimit,
                      QWidget* parent = nullptr);

    StreamingText& state() const { return *state_; }
    void setText(const QString& text);
    void setWorking(bool working);
    void setProgress(qsizetype progress);
    void setAnimationsEnabled(bool enabled);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StreamingText* state_;
    int lineLimit_;
};

} // namespace parlo::ui
