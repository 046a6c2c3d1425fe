/*
 * Checks that the mouse wheel over a control without the keyboard focus scrolls the surrounding
 * page and leaves the control's value alone, while a focused control still takes the wheel.
 * wheelDown imitates Qt's delivery of a wheel notch from the widget under the pointer up through
 * its parents. Page puts a focused text field and one control from the controls() table between
 * tall labels inside a scroll area, so the page can scroll past the control. Styled is a base
 * class, so ParloStyle is installed before any member widget exists. The last test repeats the
 * check on the real settings screen and its model.
 */
#include "SettingsFixture.h"

#include "ui/design/ParloSection.h"
#include "ui/design/ParloStyle.h"
#include "ui/settings/SettingsHost.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/VoiceInputSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// One notch of the wheel down over the middle of `over`, delivered as Qt delivers the
// mouse's wheel: to the widget under the pointer, then to each parent in turn until one
// takes it.
void wheelDown(QWidget& over)
{
    // The point is local to the widget receiving the event; after each refusal it is shifted into
    // the parent's coordinates by adding the child's position.
    QPointF at(over.width() / 2.0, over.height() / 2.0);
    const QPointF global = over.mapToGlobal(at);
    for (QWidget* widget = &over; widget; widget = widget->parentWidget()) {
        // A fresh event is built for every widget; an angle delta of -120 is one standard notch
        // downwards.
        QWheelEvent wheel(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        // A new QEvent starts out accepted, so it is cleared first and isAccepted then tells only
        // whether this widget took the notch.
        wheel.ignore();
        QCoreApplication::sendEvent(widget, &wheel);
        // Propagation stops at the first widget that accepts, and also at the window, as Qt does
        // not pass events beyond a window.
        if (wheel.isAccepted() || widget->isWindow())
            return;
        at += widget->pos();
    }
}

// As the first base class it runs before the derived class's members are built, so every widget of
// a Page or SettingsPage is created under ParloStyle.
struct Styled {
    Styled() { QApplication::setStyle(new ParloStyle(QStyleFactory::create(u"Fusion"_s))); }
};

// A control with a value the wheel could change, and how to read that value.
struct Control {
    const char* kind;
    std::function<QWidget*(QWidget*)> make;
    std::function<int(QWidget&)> value;
    // False for controls the wheel leaves unchanged even with the focus; the focused-control test
    // skips them.
    bool wheelChangesIt = true; // with the focus
};

const std::vector<Control>& controls()
{
    // Built once and shared by both tests. Each control starts at a middle value (index 1 of 3, or
    // 5 of 0..10), so a notch in either direction shows up as a change.
    static const std::vector<Control> table{
        {"drop-down",
         [](QWidget* parent) {
             auto* combo = new QComboBox(parent);
             combo->addItems({u"システムに合わせる"_s, u"ライト"_s, u"ダーク"_s});
             combo->setCurrentIndex(1);
             return combo;
         },
         [](QWidget& widget) { return static_cast<QComboBox&>(widget).currentIndex(); }},
        {"spin box",
         [](QWidget* parent) {
             auto* spin = new QSpinBox(parent);
             spin->setRange(0, 10);
             spin->setValue(5);
             return spin;
         },
         [](QWidget& widget) { return static_cast<QSpinBox&>(widget).value(); }},
        {"slider",
         [](QWidget* parent) {
             auto* slider = new QSlider(Qt::Horizontal, parent);
             slider->setRange(0, 10);
             slider->setValue(5);
             return slider;
         },
         [](QWidget& widget) { return static_cast<QSlider&>(widget).value(); }},
        {"tab bar",
         [](QWidget* parent) {
             auto* tabs = new QTabBar(parent);
             for (const QString& title : {u"一"_s, u"二"_s, u"三"_s})
                 tabs->addTab(title);
             tabs->setCurrentIndex(1);
             return tabs;
         },
         [](QWidget& widget) { return static_cast<QTabBar&>(widget).currentIndex(); }},
        {"segmented control",
         [](QWidget* parent) {
             auto* segments = new QWidget(parent);
             auto* row = new QHBoxLayout(segments);
             auto* group = new QButtonGroup(segments);
             for (int id = 0; id < 3; ++id) {
                 auto* segment = new QPushButton(QString::number(id), segments);
                 segment->setCheckable(true);
                 group->addButton(segment, id);
                 row->addWidget(segment);
             }
             group->button(1)->setChecked(true);
             return segments;
         },
         [](QWidget& widget) { return widget.findChild<QButtonGroup*>()->checkedId(); }, false},
    };
    return table;
}

// A scrolling page: a text field that has the focus, a tall label, the control, another
// tall label.
struct Page : Styled {
    // The order matters: the window is shown and made active before the field takes the focus, and
    // ensureWidgetVisible scrolls only after that, so the control is in view with the second tall
    // label still below it to scroll into.
    explicit Page(const Control& kind)
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        field = new QLineEdit(content);
        column->addWidget(field);
        column->addWidget(tall());
        control = kind.make(content);
        column->addWidget(control);
        column->addWidget(tall());
        // The scroll area becomes the content's parent and deletes it with itself.
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(300, 300);
        area.show();
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
        field->setFocus();
        area.ensureWidgetVisible(control);
        QCoreApplication::processEvents();
    }

    static QLabel* tall()
    {
        auto* label = new QLabel(u"説明"_s);
        // 400 pixels exceeds the 300-pixel scroll area, so each label alone makes the page scroll.
        label->setMinimumHeight(400);
        return label;
    }

    // Where the wheel lands: the control itself, or for a segmented control a segment.
    QWidget& target() const
    {
        // A control with no push-button children is targeted itself; the segmented control is hit
        // on its first segment, as a pointer over it would be.
        const auto segments = control->findChildren<QPushButton*>();
        return segments.isEmpty() ? *control : *segments.first();
    }

    QScrollArea area;
    QLineEdit* field = nullptr;
    QWidget* control = nullptr;
};

TEST(WheelFocusGuard, WithoutTheFocusAControlLeavesTheWheelToThePage)
{
    for (const Control& kind : controls()) {
        Page page(kind);
        const int value = kind.value(*page.control);
        const int position = page.area.verticalScrollBar()->value();
        wheelDown(page.target());
        // The value must stay the same, the page must have moved down, and the text field must
        // keep the focus.
        EXPECT_EQ(kind.value(*page.control), value) << kind.kind;
        EXPECT_GT(page.area.verticalScrollBar()->value(), position) << kind.kind;
        EXPECT_TRUE(page.field->hasFocus()) << kind.kind;
        // Nor does the wheel give it the focus, so the next notch scrolls too.
        EXPECT_NE(page.control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << kind.kind;
    }
}

TEST(WheelFocusGuard, AControlWithTheFocusTakesTheWheel)
{
    for (const Control& kind : controls()) {
        // The segmented control is left out, as its table entry says the wheel never changes it.
        if (!kind.wheelChangesIt)
            continue;
        Page page(kind);
        // TabFocusReason gives the control the focus as the keyboard would, which it accepts.
        page.control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(page.control->hasFocus()) << kind.kind;
        const int value = kind.value(*page.control);
        const int position = page.area.verticalScrollBar()->value();
        wheelDown(*page.control);
        EXPECT_NE(kind.value(*page.control), value) << kind.kind;
        // Taking the wheel means the control accepted the event, so wheelDown never passed it on
        // to the scroll area.
        EXPECT_EQ(page.area.verticalScrollBar()->value(), position) << kind.kind;
    }
}

// Base classes are built in declaration order, so the style is set before the fixture builds
// anything.
struct SettingsPage : Styled, test::SettingsFixture, testing::Test {
    SettingsView& screen()
    {
        // Each call replaces any earlier view with a new one made from the fixture's host.
        view.reset(makeSettingsView(host()));
        view->setAnimationsEnabled(false);
        view->resize(640, 500);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }

    std::unique_ptr<SettingsView> view;
};

// Scrolling down the settings with the pointer passing over the drop-downs changes no
// setting: the page moves instead.
TEST_F(SettingsPage, ScrollingOverThePickersMovesThePageAndChangesNoSetting)
{
    // The settings are built before screen() makes the view from the host.
    buildSettings();
    SettingsView& settings = screen();
    auto* voice = settings.section(SettingsGroup::voiceInput)->content()->findChild<VoiceInputSettings*>();
    ASSERT_NE(voice, nullptr);
    QScrollBar* page = settings.scrollArea()->verticalScrollBar();
    // Without a scrollable page the later check that the page moved would mean nothing.
    ASSERT_GT(page->maximum(), 0);

    for (QComboBox* picker : {settings.appearancePicker(), voice->shortcutPicker(), voice->recordingModePicker()}) {
        // Starting from the top each time and scrolling just far enough to show the picker leaves
        // room below it, which the next assertion confirms.
        page->setValue(0);
        settings.scrollArea()->ensureWidgetVisible(picker);
        const int position = page->value();
        ASSERT_LT(position, page->maximum()) << picker->accessibleName().toStdString();
        wheelDown(*picker);
        EXPECT_GT(page->value(), position) << picker->accessibleName().toStdString();
    }
    // None of the three pickers changed its setting, and no appearance value was written into the
    // store.
    EXPECT_EQ(model->appearance.get(), AppAppearance::system);
    EXPECT_EQ(model->shortcut.get(), HotKeyShortcut::controlOptionSpace);
    EXPECT_EQ(model->recordingMode.get(), RecordingMode::toggle);
    EXPECT_TRUE(defaults.object("appearance") == std::nullopt);
}

} // namespace
