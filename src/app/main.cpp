#include "app/MainWindow.h"
#include "app/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlo"));
    QApplication::setOrganizationName(QStringLiteral("Parlo"));
    parlo::app::quitOnTerminationSignals();

    parlo::app::MainWindow window;
    window.show();
    return application.exec();
}
