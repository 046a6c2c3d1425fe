/*
 * Draws a collapsible section: a header button whose chevron turns, and a content widget that a
 * factory builds when the section opens and that is destroyed when it closes. The open state lives
 * in a binding owned by the caller. A header click writes the negated value and applies it with
 * animation, while refresh and setFlag apply it at once. The header shows itself to assistive
 * technology through its own accessible interface, which the first header constructed registers.
 */
#include "ui/design/ParloSection.h"

#include "ui/design/Motion.h"
#include "ui/design/Palette.h"
#include "ui/design/Symbols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr qreal toggleSeconds = 0.18;
constexpr int chevronSize = 11;
constexpr int spacing = 8;

// The header as assistive technology sees it: a button named by its title, expandable,
// with its open state as state and value, pressed by the press action.
class SectionHeaderAccessible : public QAccessibleWidget {
public:
    explicit SectionHeaderAccessible(SectionHeader* header)
        : QAccessibleWidget(header, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return header()->text();
        if (kind == QAccessible::Value)
            return sectionStateText(header()->isExpanded());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = header()->isExpanded();
        state.collapsed = !header()->isExpanded();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        // Pressing goes through click(), so it emits clicked and toggles the section just as a
        // mouse press does.
        if (action == pressAction())
            header()->click();
    }

private:
    SectionHeader* header() const { return static_cast<SectionHeader*>(widget()); }
};

QAccessibleInterface* sectionHeaderAccessible(const QString& className, QObject* object)
{
    // Any other class name returns null, so Qt keeps looking for another interface.
    if (className == QLatin1String(SectionHeader::staticMetaObject.className()))
        return new SectionHeaderAccessible(static_cast<SectionHeader*>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    // The function-local static runs the installation once, however many headers are made.
    static const bool installed = [] {
        QAccessible::installFactory(sectionHeaderAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

QString sectionStateText(bool expanded)
{
    return expanded ? QStringLiteral("開いています") : QStringLiteral("閉じています");
}

SectionHeader::SectionHeader(const QString& title, const QFont& font, QWidget* parent)
    : QAbstractButton(parent)
    , angle_(new AnimatedNumber(0, this))
{
    installAccessibleFactory();
    setText(title);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each step of the angle animation repaints the header.
    connect(angle_, &AnimatedNumber::changed, this, qOverload<>(&QWidget::update));
}

void SectionHeader::setExpanded(bool expanded, bool animated)
{
    const bool changed = expanded != expanded_;
    expanded_ = expanded;
    // 90 degrees turns the chevron, which points right at 0, so that it points down.
    const qreal target = expanded ? 90 : 0;
    if (animated)
        angle_->animateTo(target, toggleSeconds, Motion::easeInOut());
    else
        angle_->set(target);
    // The event fires only on a real change. The state passed is a mask of which flags changed, so
    // both expanded and collapsed are marked true.
    if (changed) {
        QAccessible::State state;
        state.expanded = true;
        state.collapsed = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

qreal SectionHeader::chevronAngle() const
{
    return angle_->value();
}

void SectionHeader::setAnimationsEnabled(bool enabled)
{
    angle_->setAnimationsEnabled(enabled);
}

QSize SectionHeader::sizeHint() const
{
    const QFontMetrics metrics(font());
    // For example, a font 16 pixels high gives max(16, 11) + 4 = 20 pixels.
    const int height = qMax(metrics.height(), chevronSize) + 4;
    return {chevronSize + spacing + metrics.horizontalAdvance(text()), height};
}

QSize SectionHeader::minimumSizeHint() const
{
    // Only the chevron and the gap are required, so a narrow header elides its title instead of
    // growing.
    return {chevronSize + spacing, sizeHint().height()};
}

void SectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    painter.save();
    // The chevron turns around its own centre, which sits half a chevron in from the left edge and
    // halfway down.
    painter.translate(chevronSize / 2.0, middle);
    painter.rotate(angle_->value());
    paintSymbol(painter, Symbol::chevronRight, QRectF(-chevronSize / 2.0, -chevronSize / 2.0, chevronSize, chevronSize),
                paletteColor(PaletteColor::secondaryText, *this));
    painter.restore();

    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect = rect().adjusted(chevronSize + spacing, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    if (hasFocus()) {
        QPen focus(paletteColor(PaletteColor::accent, *this), 1, Qt::DotLine);
        painter.setPen(focus);
        // The half-pixel inset puts the 1-pixel dotted line on whole pixels inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

ParloSection::ParloSection(const QString& title, Binding<bool> isExpanded, const QFont& font, ContentFactory content,
                           QWidget* parent)
    : QWidget(parent)
    , flag_(std::move(isExpanded))
    , factory_(std::move(content))
    , header_(new SectionHeader(title, font, this))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(header_);
    connect(header_, &QAbstractButton::clicked, this, &ParloSection::toggle);
    // No animation at the start. If the flag is already true, the content is built and
    // expandedChanged fires here, before any caller could have connected to it.
    apply(flag_.get(), false);
}

void ParloSection::refresh()
{
    apply(flag_.get(), false);
}

void ParloSection::setFlag(bool expanded)
{
    flag_.set(expanded);
    refresh();
}

void ParloSection::setAnimationsEnabled(bool enabled)
{
    header_->setAnimationsEnabled(enabled);
}

void ParloSection::toggle()
{
    flag_.set(!flag_.get());
    // The flag is read again through the binding rather than reusing the negated value, so the
    // section shows whatever the getter reports after the write.
    apply(flag_.get(), true);
}

void ParloSection::apply(bool expanded, bool animated)
{
    header_->setExpanded(expanded, animated);
    // The header is updated on every call, but content is built or dropped only when the open
    // state differs from what is built, so repeated refreshes do not rebuild it.
    if (expanded == built_)
        return;
    built_ = expanded;
    if (expanded) {
        // A factory that returns null leaves the section open with nothing under the header.
        // built_ still records it as open, so closing skips the drop.
        content_ = factory_();
        if (content_)
            layout_->addWidget(content_);
    } else if (content_) {
        // Dropped later: the request to close may come from inside the content.
        content_->hide();
        layout_->removeWidget(content_);
        content_->deleteLater();
        content_ = nullptr;
    }
    // Emitted only when the built state actually changes.
    emit expandedChanged(expanded);
}

} // namespace parlo::ui
