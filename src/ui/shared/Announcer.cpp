/*
 * Speaks text by renaming a one-pixel label inside the host and posting an alert event for that
 * label.
 */
#include "ui/shared/Announcer.h"

#include <QAccessible>
#include <QLabel>

namespace parlo::ui {

AccessibleAnnouncer::AccessibleAnnouncer(QWidget& host)
    : label_(new QLabel(&host))
{
    label_->setGeometry(0, 0, 1, 1);
    // Clicks and focus pass the label by, leaving the host untouched.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setFocusPolicy(Qt::NoFocus);
}

void AccessibleAnnouncer::announce(const QString& text)
{
    label_->setAccessibleName(text); // posts the name change itself
    QAccessibleEvent alert(label_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace parlo::ui
