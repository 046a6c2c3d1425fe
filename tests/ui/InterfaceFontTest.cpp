#include "ui/design/InterfaceFont.h"
#include "support/QtPrinters.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;

namespace {

// The families of the faces `text` is drawn with.
QStringList facesOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    return faces;
}

TEST(InterfaceFont, LatinComesFromAProportionalFaceAndJapaneseFromAJapaneseOne)
{
    QFont base;
    base.setPointSize(11);
    base.setBold(true);
    const QFont font = interfaceFont(base);
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.families(), interfaceFontFamilies());

    // The face Latin text is set in, the first installed family, spaces its letters by width.
    EXPECT_FALSE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    const QFontMetricsF metrics(font);
    EXPECT_LT(metrics.horizontalAdvance(u"iiii"_s) * 1.5, metrics.horizontalAdvance(u"WWWW"_s));

    // Kana and kanji come from a proportional Japanese face of the list, not from
    // whatever fontconfig falls back to (a fixed-width face under a Japanese locale).
    QStringList japaneseFaces;
    for (const QString& family : interfaceFontFamilies()) {
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)
            && !QFontDatabase::isFixedPitch(family))
            japaneseFaces << family;
    }
    ASSERT_FALSE(japaneseFaces.isEmpty()) << "no proportional Japanese face installed";
    // Runs come back in no set order, so each script is laid out on its own.
    EXPECT_EQ(facesOf(u"Parlo"_s, font), QStringList{QFontInfo(font).family()});
    const QStringList faces = facesOf(u"日本語の音声入力"_s, font);
    ASSERT_EQ(faces.size(), 1) << faces.join(u", ").toStdString();
    EXPECT_TRUE(japaneseFaces.contains(faces.first())) << faces.first().toStdString();
}

} // namespace
