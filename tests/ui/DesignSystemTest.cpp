/*
 * Tests for appearance and shared design parts. They cover the appearance choices and how they map
 * to a colour scheme, the light and dark palette colours and the Qt palettes built from them, and
 * `AppearanceController` switching the application palette as the fake desktop probe changes. They
 * also check the opacity and height of toolbar buttons and how settings rows handle an optional
 * detail text.
 */
#include "platform/desktop/AppAppearance.h"
#include "platform/fakes/FakeColorSchemeProbe.h"
#include "support/QtPrinters.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Palette.h"
#include "ui/design/ParloRow.h"
#include "ui/design/ParloToolbarButton.h"
#include "ui/shared/AppearanceController.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using parlo::platform::ColorScheme;
using parlo::platform::FakeColorSchemeProbe;

namespace {

// Raw values round-trip in the order system, light, dark. Parsing is case-sensitive, so Dark is
// rejected.
TEST(AppAppearances, RawValuesAndLabels)
{
    QStringList raw;
    QStringList labels;
    for (AppAppearance appearance : allAppAppearances) {
        raw << rawValue(appearance);
        labels << settingsLabel(appearance);
        EXPECT_EQ(appAppearanceFromRawValue(rawValue(appearance)), appearance);
    }
    EXPECT_EQ(raw, (QStringList{u"system"_s, u"light"_s, u"dark"_s}));
    EXPECT_EQ(labels, (QStringList{u"システムに合わせる"_s, u"ライト"_s, u"ダーク"_s}));
    EXPECT_EQ(appAppearanceFromRawValue(u"Dark"_s), std::nullopt);
    // System takes the desktop's scheme, while light and dark ignore it.
    EXPECT_EQ(resolvedScheme(AppAppearance::system, ColorScheme::dark), ColorScheme::dark);
    EXPECT_EQ(resolvedScheme(AppAppearance::light, ColorScheme::dark), ColorScheme::light);
    EXPECT_EQ(resolvedScheme(AppAppearance::dark, ColorScheme::light), ColorScheme::dark);
}

TEST(PaletteColours, VariantsAndAlpha)
{
    const std::vector<PaletteColor> all{PaletteColor::canvas, PaletteColor::panel, PaletteColor::field,
        PaletteColor::text, PaletteColor::secondaryText, PaletteColor::accent, PaletteColor::prominent,
        PaletteColor::hairline, PaletteColor::warning, PaletteColor::onAccent, PaletteColor::selection};
    for (PaletteColor color : all) {
        const bool translucent = color == PaletteColor::selection;
        EXPECT_EQ(paletteColor(color, ColorScheme::light).alphaF() < 1, translucent) << int(color);
        EXPECT_EQ(paletteColor(color, ColorScheme::dark).alphaF() < 1, translucent) << int(color);
        EXPECT_NE(paletteColor(color, ColorScheme::light), paletteColor(color, ColorScheme::dark)) << int(color);
    }
    EXPECT_NEAR(paletteColor(PaletteColor::selection, ColorScheme::light).alphaF(), 0.22, 0.005);
    EXPECT_NEAR(paletteColor(PaletteColor::selection, ColorScheme::dark).alphaF(), 0.36, 0.005);
    // Prominent shares the accent colour in light but has its own colour in dark.
    EXPECT_EQ(paletteColor(PaletteColor::prominent, ColorScheme::light), paletteColor(PaletteColor::accent, ColorScheme::light));
    EXPECT_NE(paletteColor(PaletteColor::prominent, ColorScheme::dark), paletteColor(PaletteColor::accent, ColorScheme::dark));
    const QColor canvas = paletteColor(PaletteColor::canvas, ColorScheme::dark);
    EXPECT_NEAR(canvas.redF(), 0.122, 0.003);
    EXPECT_NEAR(canvas.greenF(), 0.125, 0.003);
    EXPECT_NEAR(canvas.blueF(), 0.114, 0.003);
}

TEST(PaletteColours, QtPalettesKnowTheirScheme)
{
    EXPECT_EQ(schemeOf(qtPalette(ColorScheme::dark)), ColorScheme::dark);
    EXPECT_EQ(schemeOf(qtPalette(ColorScheme::light)), ColorScheme::light);
    // A Qt palette takes its window colour from canvas and its base colour from field.
    EXPECT_EQ(qtPalette(ColorScheme::dark).color(QPalette::Window), paletteColor(PaletteColor::canvas, ColorScheme::dark));
    EXPECT_EQ(qtPalette(ColorScheme::light).color(QPalette::Base), paletteColor(PaletteColor::field, ColorScheme::light));
    // A palette made for neither look draws the light variants.
    EXPECT_EQ(schemeOf(QPalette(QColor(128, 128, 128))), ColorScheme::light);
}

// The controller changes the application-wide palette, so the palette captured when the fixture is
// built is put back after each test.
class AppearanceControllerTest : public testing::Test {
protected:
    void TearDown() override { QApplication::setPalette(original_); }

    // Reads the scheme back from the global palette rather than from the controller.
    static ColorScheme applicationScheme() { return schemeOf(QApplication::palette()); }

private:
    QPalette original_ = QApplication::palette();
};

TEST_F(AppearanceControllerTest, SystemFollowsTheDesktopAndFixedChoicesDoNot)
{
    FakeColorSchemeProbe probe(ColorScheme::light);
    AppearanceController controller(probe);
    QSignalSpy changes(&controller, &AppearanceController::schemeChanged);

    controller.apply(AppAppearance::system);
    EXPECT_EQ(applicationScheme(), ColorScheme::light);
    probe.setScheme(ColorScheme::dark);
    EXPECT_EQ(applicationScheme(), ColorScheme::dark);

    // Under a fixed light choice, desktop changes in either direction leave the application light.
    controller.apply(AppAppearance::light);
    probe.setScheme(ColorScheme::light);
    probe.setScheme(ColorScheme::dark);
    EXPECT_EQ(applicationScheme(), ColorScheme::light);

    controller.apply(AppAppearance::dark);
    probe.setScheme(ColorScheme::light);
    EXPECT_EQ(applicationScheme(), ColorScheme::dark);
    // Back to the desktop's look, not to light.
    probe.setScheme(ColorScheme::dark);
    controller.apply(AppAppearance::system);
    EXPECT_EQ(applicationScheme(), ColorScheme::dark);
    // Each count matches a real change of the application scheme. Repeated desktop changes under a
    // fixed choice add nothing, and neither does returning to system when the scheme stays dark.
    EXPECT_EQ(changes.count(), 4); // light, dark, light, dark: only real changes
}

TEST(ToolbarButton, OpacityFollowsEnabledAndPressed)
{
    // Enabled and not pressed is 1, pressed is 0.75, and disabled is 0.4 whether pressed or not.
    EXPECT_EQ(toolbarButtonOpacity(true, false), 1.0);
    EXPECT_EQ(toolbarButtonOpacity(true, true), 0.75);
    EXPECT_EQ(toolbarButtonOpacity(false, false), 0.4);
    EXPECT_EQ(toolbarButtonOpacity(false, true), 0.4);

    QWidget container;
    auto* button = new ParloToolbarButton(u"コピー"_s, true, &container);
    EXPECT_EQ(button->height(), 32);
    button->setDown(true);
    EXPECT_EQ(button->drawingOpacity(), 0.75);
    // The button is still held down, yet a disabled parent takes precedence and gives the disabled
    // 0.4.
    container.setEnabled(false); // an ancestor disables the look too
    EXPECT_EQ(button->drawingOpacity(), 0.4);
}

TEST(Row, DetailIsOptionalAndWraps)
{
    // An empty detail builds no detail label, and the row keeps a height of at least 30.
    ParloRow bare(u"自動で貼り付け"_s, QString(), new QWidget);
    EXPECT_EQ(bare.detailLabel(), nullptr);
    EXPECT_GE(bare.minimumHeight(), 30);

    const QString detail = u"録音を終えると、整えた文章をもとの入力欄へ貼り付けます。"_s.repeated(4);
    ParloRow row(u"自動で貼り付け"_s, detail, new QWidget);
    ASSERT_NE(row.detailLabel(), nullptr);
    // Detail text is plain text, never markup. Its height grows as the width shrinks, so it wraps.
    EXPECT_EQ(row.detailLabel()->textFormat(), Qt::PlainText);
    EXPECT_GT(row.detailLabel()->heightForWidth(200), row.detailLabel()->heightForWidth(2000));
}

} // namespace
