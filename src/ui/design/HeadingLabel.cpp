/*
 * Makes heading labels report the accessibility role Heading. An accessibility factory is
 * registered once, when the first label is built. It wraps only objects whose class name matches
 * exactly, and otherwise returns null so other factories are tried.
 */
#include "ui/design/HeadingLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace parlo::ui {

namespace {

class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(HeadingLabel* label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // Without an explicit accessible name, the label's visible text is read as the heading's
        // name.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<HeadingLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* headingAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(HeadingLabel::staticMetaObject.className()))
        return new HeadingAccessible(static_cast<HeadingLabel*>(object));
    return nullptr;
}

} // namespace

HeadingLabel::HeadingLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent)
    : StyledLabel(text, font, color, parent)
{
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many labels exist.
    static const bool installed = [] {
        QAccessible::installFactory(headingAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace parlo::ui
