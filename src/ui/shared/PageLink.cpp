/*
 * Checks web addresses and draws a one-line, middle-cut page title that opens its URL in the
 * browser on a click or key when the address is a web link.
 */
#include "ui/shared/PageLink.h"

#include "ui/design/Palette.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace parlo::ui {

std::optional<QUrl> webLinkURL(const QString& address)
{
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    // An address with a scheme but no host, such as "http:foo", parses and is not relative, yet is
    // refused here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

PageLink::PageLink(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PageLink::setPage(const QString& title, const QString& address)
{
    title_ = title;
    url_ = webLinkURL(address);
    // Without a web link the title takes no Tab focus and keeps the arrow cursor, so only openable
    // titles behave as links.
    setCursor(url_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(url_ ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(title);
    // The size hint follows the title's width, so the layout has to be told.
    updateGeometry();
    update();
}

QString PageLink::displayedTitle() const
{
    return fontMetrics().elidedText(title_, Qt::ElideMiddle, width());
}

QSize PageLink::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(title_), fontMetrics().height()};
}

QSize PageLink::minimumSizeHint() const
{
    // The widget may shrink to one ellipsis wide; displayedTitle then cuts the rest.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().height()};
}

void PageLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(url_ ? palette().color(QPalette::Link) : paletteColor(PaletteColor::secondaryText, *this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedTitle());
}

void PageLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Opening on release, and only inside the widget, lets the user back out by dragging off
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void PageLink::keyPressEvent(QKeyEvent* event)
{
    if (url_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        open();
        return;
    }
    // Other keys go to QWidget so focus navigation keeps working.
    QWidget::keyPressEvent(event);
}

void PageLink::open()
{
    if (url_)
        QDesktopServices::openUrl(*url_);
}

} // namespace parlo::ui
