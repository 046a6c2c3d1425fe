#include "platform/desktop/ClipboardTypes.h"
#include "platform/desktop/Clipboard.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::platform;

namespace {

TEST(ClipboardTypes, KeepsTheOwnersTypesAndOneLosslessPicture)
{
    struct Case {
        const char* owner;
        QStringList offered;
        QStringList kept;
    };
    const Case cases[] = {
        {"a Qt application's picture, as Qt lists it",
         {"application/x-qt-image", "image/png", "image/bmp", "image/cur", "image/ico", "image/jpeg", "image/jpg",
          "image/pbm", "BITMAP", "image/pgm", "image/ppm", "image/xbm", "image/xpm", "TARGETS", "MULTIPLE", "TIMESTAMP",
          "SAVE_TARGETS"},
         {"image/png"}},
        {"a GTK application's picture, as the X server lists it",
         {"TIMESTAMP", "TARGETS", "MULTIPLE", "SAVE_TARGETS", "image/bmp", "image/ico", "image/jpeg", "image/png",
          "image/tiff", "image/x-icon", "image/x-ico", "image/x-win-bitmap", "image/vnd.microsoft.icon"},
         {"image/png"}},
        {"no PNG", {"image/jpeg", "image/tiff", "image/x-icon"}, {"image/tiff"}},
        {"a photo only", {"image/jpeg", "text/uri-list"}, {"image/jpeg", "text/uri-list"}},
        {"a drawing", {"image/svg+xml", "image/png", "image/bmp"}, {"image/svg+xml", "image/png"}},
        {"text", {"UTF8_STRING", "STRING", "TEXT", "text/plain", "text/html", "PIXMAP", "text/html"},
         {"UTF8_STRING", "STRING", "TEXT", "text/plain", "text/html"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardTypes::kept(c.offered), c.kept) << c.owner;
}

TEST(ClipboardTypes, OnlyContentGoesBackAsGiven)
{
    EXPECT_TRUE(ClipboardTypes::carriesContent(u"text/plain"_s, "a"));
    EXPECT_FALSE(ClipboardTypes::carriesContent(u"image/bmp"_s, {}));
    EXPECT_TRUE(ClipboardTypes::carriesContent(concealedClipboardType, {}));

    for (const char* type : {"text/plain", "text/html", "image/png", "application/x-parlo-test", "x-kde-passwordManagerHint"})
        EXPECT_TRUE(ClipboardTypes::writableAsGiven(QString::fromUtf8(type))) << type;
    for (const char* type : {"application/x-qt-image", "UTF8_STRING", "STRING", "TEXT", "text/x-moz-url", "TARGETS", "PIXMAP"})
        EXPECT_FALSE(ClipboardTypes::writableAsGiven(QString::fromUtf8(type))) << type;
}

} // namespace
