/*
 * Builds the about dialog as one column of fixed size: the application's window icon when there is
 * one, the name, the version line the caller passes in, and a Close button box. The labels and the
 * button are kept in fields so that callers and tests can reach them after construction.
 */
#include "app/AboutBox.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/StyledLabel.h"
#include "ui/shared/ViewTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::app {

AboutBox::AboutBox(const QString& versionLabel, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(ui::ViewTexts::aboutTitle);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 20);
    column->setSpacing(8);
    // The box takes the size of its content and keeps it, never narrower than its title.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // The strut fixes the least content width at 320 − 2 × 28 = 264, so with the 28-unit left and
    // right margins the box is never narrower than minimumWidth.
    column->addStrut(minimumWidth - 2 * 28);

    // Without a window icon the column starts with the name, and no icon row or spacing is added.
    if (const QIcon appIcon = QApplication::windowIcon(); !appIcon.isNull()) {
        auto* icon = new QLabel(this);
        icon->setPixmap(appIcon.pixmap(64, 64));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(4);
    }

    name_ = new ui::StyledLabel(QStringLiteral("Parlo"), ui::systemFont(20, QFont::DemiBold), ui::PaletteColor::text, this);
    name_->setObjectName(QStringLiteral("aboutName"));
    column->addWidget(name_, 0, Qt::AlignHCenter);

    version_ = new ui::StyledLabel(versionLabel, ui::systemFont(12), ui::PaletteColor::secondaryText, this);
    version_->setObjectName(QStringLiteral("aboutVersion"));
    // The version line can be selected with the mouse but not edited or focused from the keyboard.
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version_, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close_ = buttons->button(QDialogButtonBox::Close);
    close_->setText(QStringLiteral("閉じる"));
    close_->setDefault(true);
    // The Close button's rejected signal, like Escape on a dialog, ends the box through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons, 0, Qt::AlignHCenter);
}

} // namespace parlo::app
