#pragma once

#include "ui/shared/Binding.h"

#include <QAbstractButton>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace parlo::ui {

class AnimatedNumber;

// "開いています" while open, "閉じています" while closed: what assistive technology
// reads as the state of a section header.
QString sectionStateText(bool expanded);

// The header row of a section: a chevron (pointing down while open) and the title,
// filling the width; the whole row is the button.
class SectionHeader : public QAbstractButton {
    Q_OBJECT

public:
    SectionHeader(const QString& title, const QFont& font, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    // Turns the chevron: over 0.18 s when `animated`, else at once.
    void setExpanded(bool expanded, bool animated);
    // The chevron's turn in degrees (0 closed, 90 open), as drawn now.
    qreal chevronAngle() const;
    void setAnimationsEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool expanded_ = false;
    AnimatedNumber* angle_;
};

// A collapsible group whose open flag belongs to the caller. The content is built by
// `content` only while the flag is true: a closed section has no content at all, and
// every opening builds it anew. Pressing the header writes the negated flag through
// the binding; when the caller changes the flag itself it calls `refresh`, and the
// section follows without animation. Main thread only.
class ParloSection : public QWidget {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*()>;

    ParloSection(const QString& title, Binding<bool> isExpanded, const QFont& font, ContentFactory content,
                 QWidget* parent = nullptr);

    bool isExpanded() const { return header_->isExpanded(); }
    SectionHeader* header() const { return header_; }
    // The built content; nothing while closed.
    QWidget* content() const { return content_; }

    // Reads the caller's flag and shows or drops the content to match.
    void refresh();
    void setAnimationsEnabled(bool enabled);

signals:
    // After the content was built (opened) or dropped (closed).
    void expandedChanged(bool expanded);

protected:
    // Writes the flag through the binding and follows it without animation.
    void setFlag(bool expanded);

private:
    void toggle();
    void apply(bool expanded, bool animated);

    Binding<bool> flag_;
    ContentFactory factory_;
    SectionHeader* header_;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
    bool built_ = false;
};

} // namespace parlo::ui
