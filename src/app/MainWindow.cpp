#include "app/MainWindow.h"

namespace parlo::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Parlo"));
    setMinimumSize(660, 680);
}

} // namespace parlo::app
