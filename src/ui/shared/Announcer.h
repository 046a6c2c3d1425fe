#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace parlo::ui {

// Speaks a short text through assistive technology (a screen reader), without showing
// anything. Replaceable: tests record what was announced.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text) = 0;
};

// Qt 6.4 has no announcement event, so a one-pixel label inside `host` carries the text
// as its accessible name, and an alert and a name change are posted for it: screen
// readers read the alert's object. The label draws nothing.
class AccessibleAnnouncer final : public Announcer {
public:
    explicit AccessibleAnnouncer(QWidget& host);

    void announce(const QString& text) override;
    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

} // namespace parlo::ui
