#include "ui/design/ParloStyle.h"
#include "support/QtPrinters.h"
#include "ui/design/Palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using parlo::platform::ColorScheme;

namespace {

// WCAG 2 relative luminance and contrast ratio of opaque sRGB colours.
double luminance(const QColor& color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double nonTextMinimum = 3.0; // WCAG AA, user interface components
constexpr double textMinimum = 4.5; // WCAG AA, normal text

const ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};
// What a control may sit on: the canvas, a side pane or settings page, a card.
const PaletteColor grounds[] = {PaletteColor::canvas, PaletteColor::panel, PaletteColor::field};

const char* nameOf(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? "dark" : "light";
}

TEST(ControlContrast, SelectedStatesAndBoxesMeetTheNonTextMinimumInBothLooks)
{
    struct Pair {
        const char* what;
        PaletteColor mark;
        PaletteColor against;
        double minimum;
    };
    std::vector<Pair> pairs = {
        {"selected label on its segment", ControlColors::selectedText, ControlColors::selectedFill, textMinimum},
        {"tick on a ticked box", ControlColors::tickMark, ControlColors::tickedFill, nonTextMinimum},
    };
    for (PaletteColor ground : grounds) {
        // An unselected segment is drawn in the ground's colours; the selected one must stand apart.
        pairs.push_back({"selected segment", ControlColors::selectedFill, ground, nonTextMinimum});
        pairs.push_back({"unticked box border", ControlColors::boxBorder, ground, nonTextMinimum});
        pairs.push_back({"ticked box", ControlColors::tickedFill, ground, nonTextMinimum});
    }
    for (ColorScheme scheme : schemes) {
        for (const Pair& pair : pairs) {
            const double ratio = contrast(paletteColor(pair.mark, scheme), paletteColor(pair.against, scheme));
            EXPECT_GE(ratio, pair.minimum) << pair.what << " against " << int(pair.against) << " in the "
                                           << nameOf(scheme) << " look: " << ratio;
        }
    }
}

// Controls drawn by the application's style on a ground colour, grabbed as pixels.
class DrawnControls : public testing::Test {
protected:
    DrawnControls() { QApplication::setStyle(new ParloStyle(QStyleFactory::create(u"Fusion"_s))); }

    QImage draw(QWidget& control, ColorScheme scheme, PaletteColor ground)
    {
        QWidget page;
        page.setPalette(qtPalette(scheme));
        setPaletteRole(page, QPalette::Window, ground);
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(10, 10, 10, 10);
        control.setParent(&page);
        column->addWidget(&control);
        page.resize(120, control.sizeHint().height() + 20);
        page.show();
        QCoreApplication::processEvents();
        QImage image = control.grab().toImage();
        control.setParent(nullptr);
        return image;
    }

    // How much the drawing stands out from `ground`: the sum over its pixels of their
    // distance from the ground colour.
    static double inkAgainst(const QImage& image, const QColor& ground)
    {
        double ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                ink += std::abs(pixel.redF() - ground.redF()) + std::abs(pixel.greenF() - ground.greenF())
                    + std::abs(pixel.blueF() - ground.blueF());
            }
        return ink;
    }

    // The largest contrast of any pixel of `image` against `ground`.
    static double strongestContrast(const QImage& image, const QColor& ground)
    {
        double strongest = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, contrast(image.pixelColor(x, y), ground));
        return strongest;
    }
};

TEST_F(DrawnControls, TheSelectedSegmentStandsApartFromTheOthers)
{
    for (ColorScheme scheme : schemes) {
        QPushButton selected;
        selected.setCheckable(true);
        selected.setChecked(true);
        QPushButton other;
        other.setCheckable(true);
        const QImage on = draw(selected, scheme, PaletteColor::panel);
        const QImage off = draw(other, scheme, PaletteColor::panel);
        const QPoint middle(on.width() / 2, on.height() / 2);
        const double ratio = contrast(on.pixelColor(middle), off.pixelColor(middle));
        EXPECT_GE(ratio, nonTextMinimum) << nameOf(scheme) << ": " << ratio;
    }
}

TEST_F(DrawnControls, AnUntickedBoxIsOutlinedVisiblyOnEveryGround)
{
    for (ColorScheme scheme : schemes) {
        for (PaletteColor ground : grounds) {
            QCheckBox box;
            const QImage image = draw(box, scheme, ground);
            const double ratio = strongestContrast(image, paletteColor(ground, scheme));
            EXPECT_GE(ratio, nonTextMinimum) << nameOf(scheme) << " on " << int(ground) << ": " << ratio;
        }
    }
}

// A control that cannot act must look it: the whole of it fades, not only its label (a
// greyer label alone reads as an enabled control).
TEST_F(DrawnControls, ADisabledControlIsDrawnFaded)
{
    struct Kind {
        const char* what;
        std::function<QWidget*()> make;
    };
    const Kind kinds[] = {
        {"push button", [] { return new QPushButton(u"訳文をコピー"_s); }},
        {"check box", [] { return new QCheckBox(u"AIで文章を整える"_s); }},
        {"drop-down",
         [] {
             auto* combo = new QComboBox;
             combo->addItem(u"システムに合わせる"_s);
             return combo;
         }},
    };
    for (ColorScheme scheme : schemes) {
        for (const Kind& kind : kinds) {
            std::unique_ptr<QWidget> control(kind.make());
            const QColor ground = paletteColor(PaletteColor::panel, scheme);
            const double enabled = inkAgainst(draw(*control, scheme, PaletteColor::panel), ground);
            control->setEnabled(false);
            const double disabled = inkAgainst(draw(*control, scheme, PaletteColor::panel), ground);
            EXPECT_LT(disabled, 0.5 * enabled) << kind.what << " in the " << nameOf(scheme) << " look";
            EXPECT_GT(disabled, 0.2 * enabled) << kind.what << " in the " << nameOf(scheme) << " look";
        }
    }
}

TEST_F(DrawnControls, LabelledButtonsKeepTheirSidePadding)
{
    for (const QString& title : {u"クリップボードの英文を翻訳"_s, u"訳文をコピー"_s, u"OK"_s}) {
        QPushButton button(title);
        const int label = int(std::ceil(button.fontMetrics().horizontalAdvance(title)));
        EXPECT_GE(button.sizeHint().width(), label + 2 * 14) << title.toStdString();
    }
}

TEST_F(DrawnControls, AMenuButtonsArrowHasRoomBesideItsLabel)
{
    // Like the microphone picker: the whole face opens the menu.
    QToolButton picker;
    picker.setText(u"内蔵マイク（未接続）"_s);
    picker.setPopupMode(QToolButton::InstantPopup);
    picker.setToolButtonStyle(Qt::ToolButtonTextOnly);
    QMenu menu;
    picker.setMenu(&menu);
    QToolButton plain;
    plain.setText(picker.text());
    plain.setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The arrow (8 wide) with a gap before it and an inset after it.
    EXPECT_GE(picker.sizeHint().width() - plain.sizeHint().width(), 8 + 6 + 4);
}

} // namespace
