#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace parlo::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("parlo.main"));
    setWindowTitle(QStringLiteral("Parlo"));
    setMinimumSize(minimumContentSize);
    resize(contentSize);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->accept();
}

AuxiliaryWindow::AuxiliaryWindow(const QString& title, QSize contentSize, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(title);
    resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void AuxiliaryWindow::setContent(QWidget* content)
{
    if (content == content_)
        return;
    // The old content may be the sender of what closes the window: it goes once the
    // event under way has finished.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_)
        layout()->addWidget(content_);
}

void AuxiliaryWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->accept();
}

} // namespace parlo::app
