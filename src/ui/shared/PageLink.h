#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

namespace parlo::ui {

// The address of a web page that may be opened: only an http or https URL with a host.
// Anything else (another scheme, a relative or malformed address) gives nothing.
std::optional<QUrl> webLinkURL(const QString& address);

// A page title on one line, cut in the middle when too long. When its address is a web
// link it is drawn in the link colour and opens the page with the desktop's browser on
// a click (or Space/Return while focused); otherwise it is plain text in the secondary
// colour and does nothing. The title is always shown as plain text.
class PageLink : public QWidget {
    Q_OBJECT

public:
    explicit PageLink(QWidget* parent = nullptr);

    void setPage(const QString& title, const QString& address);
    QString title() const { return title_; }
    // The address that a click opens; nothing when the title is plain text.
    const std::optional<QUrl>& url() const { return url_; }
    // The title as drawn at the current width.
    QString displayedTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    QString title_;
    std::optional<QUrl> url_;
};

} // namespace parlo::ui
