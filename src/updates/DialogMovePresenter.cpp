#include "updates/DialogMovePresenter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <vector>

namespace parlo {

int DialogMovePresenter::ask(const MoveAlert& alert)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Parlo"));
    box.setIcon(alert.style == MoveAlert::Style::warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    // The informative label has no format of its own and would guess rich text.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i)
        buttons.push_back(box.addButton(alert.buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!buttons.empty())
        box.setDefaultButton(buttons.front());
    if (alert.escapeButton >= 0 && alert.escapeButton < int(buttons.size()))
        box.setEscapeButton(buttons[alert.escapeButton]);
    // Shown first: only a visible window can be raised and take the keyboard.
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    // Every answer hides the box; it is still up when the application's end stopped
    // the dialog's event loop.
    if (box.isVisible())
        return cutOff;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    return closedWithoutButton;
}

void DialogMovePresenter::reveal(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).path()));
}

void DialogMovePresenter::openFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace parlo
