/*
 * Tests the selectable text view, the check for web link addresses and the page link built on it.
 * For the text view it covers height for a given width, literal plain-text display that cannot be
 * edited, and keeping the selection when content is set again unchanged. For the page link it
 * covers opening only http(s) links with a host and showing titles as text, cut in the middle when
 * too long. `QDesktopServices` handlers catch every open attempt instead of reaching the desktop.
 */
#include "ui/design/SelectableText.h"
#include "support/QtPrinters.h"
#include "ui/shared/PageLink.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;

namespace {

// A pixel size fixes the font's height in pixels, so the expected line heights do not depend on
// point-to-pixel scaling.
QFont pixelFont(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

// A width of 0 gives no height, and `heightForWidth(-1)` passes -1 through. The second constructor
// argument adds spacing between lines, so 3 makes the same text taller.
TEST(SelectableText, WrapsToTheWidthItIsGiven)
{
    SelectableText text(pixelFont(16), 0, PaletteColor::text);
    text.setText(u"A long paragraph of translated text that wraps onto several lines. "_s.repeated(6));
    EXPECT_EQ(text.fittingHeight(0), std::nullopt);
    EXPECT_EQ(text.heightForWidth(-1), -1);

    const int narrow = *text.fittingHeight(200);
    const int wide = *text.fittingHeight(2000);
    EXPECT_GT(narrow, 3 * wide);
    // No inset: one line is exactly one line of the font.
    SelectableText line(pixelFont(16), 0, PaletteColor::text);
    line.setText(u"一行"_s);
    EXPECT_EQ(*line.fittingHeight(500), qCeil(QFontMetricsF(pixelFont(16)).height()));

    // Extra spacing between the lines adds to the height.
    SelectableText spaced(pixelFont(16), 3, PaletteColor::text);
    spaced.setText(text.text());
    EXPECT_GT(*spaced.fittingHeight(200), narrow);
}

// Markup is shown as literal characters. Typed keys change nothing. Calling `setContent` again
// with identical arguments keeps the selection, and Ctrl+C copies it. Changing only the spacing to
// 2 rewrites the text and drops the selection.
TEST(SelectableText, ShowsPlainTextReadOnlyAndKeepsSelectionWhenUnchanged)
{
    SelectableText text(pixelFont(13), 0, PaletteColor::secondaryText);
    const QString markup = u"<b>太字</b> &amp; <a href=\"https://example.com\">link</a>"_s;
    text.setText(markup);
    text.resize(400, 100);
    text.show();
    QTextEdit* view = text.textView();
    EXPECT_EQ(view->toPlainText(), markup);
    EXPECT_TRUE(view->isReadOnly());

    QTest::keyClicks(view, u"typed"_s);
    EXPECT_EQ(view->toPlainText(), markup);

    view->selectAll();
    text.setContent(markup, pixelFont(13), 0); // unchanged: the selection stays
    EXPECT_EQ(text.selectedText(), markup);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), markup);

    text.setContent(markup, pixelFont(13), 2); // any change rewrites the text
    EXPECT_EQ(text.selectedText(), QString());
}

// Accepts only http or https, in any case, with a non-empty host. It rejects empty input, other
// schemes, a missing host, a missing scheme and a space inside the host.
TEST(WebLinks, OnlyHttpAndHttpsWithAHost)
{
    const std::vector<std::pair<QString, bool>> cases{
        {u"https://example.com/page?q=1"_s, true},
        {u"http://example.com"_s, true},
        {u"HTTPS://Example.com/"_s, true},
        {u""_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"ftp://example.com/file"_s, false},
        {u"mailto:someone@example.com"_s, false},
        {u"https://"_s, false},
        {u"https:///path"_s, false},
        {u"example.com/page"_s, false},
        {u"https://exa mple.com"_s, false},
    };
    for (const auto& [address, opens] : cases)
        EXPECT_EQ(webLinkURL(address).has_value(), opens) << address.toStdString();
}

// `setUrlHandler` calls its handler by method name, so `open` has to be a slot. `Q_OBJECT` is why
// the moc output is included at the end of the file.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Handlers for four schemes record every open attempt. The file link yields no URL, and clicking
// it leaves the count at 1. At a width of 80 the title is cut in the middle, keeping its first and
// last letters.
TEST(PageLink, OpensOnlyWebLinksAndShowsTitlesAsText)
{
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");

    PageLink link;
    link.resize(600, 20);
    link.setPage(u"<i>Example</i> & Co"_s, u"https://example.com/a"_s);
    EXPECT_EQ(link.displayedTitle(), u"<i>Example</i> & Co"_s);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(u"https://example.com/a"_s)});

    link.setPage(u"Local"_s, u"file:///etc/passwd"_s);
    EXPECT_EQ(link.url(), std::nullopt);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(catcher.opened.size(), 1);

    // Too long for its width: cut in the middle.
    link.resize(80, 20);
    link.setPage(u"The beginning of a very long page title and its end"_s, QString());
    EXPECT_TRUE(link.displayedTitle().contains(u"…"_s));
    EXPECT_TRUE(link.displayedTitle().startsWith(u"T"_s));
    EXPECT_TRUE(link.displayedTitle().endsWith(u"d"_s));

    // The handlers are removed so they do not stay registered for later tests in the same process.
    for (const char* scheme : {"http", "https", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace

#include "SelectableTextTest.moc"
