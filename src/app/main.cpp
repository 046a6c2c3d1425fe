#include "app/AppIcon.h"
#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlo"));
    QApplication::setOrganizationName(QStringLiteral("Parlo"));
    // Ties the windows to the desktop entry "parlo.desktop" (name and icon in the shell).
    QApplication::setDesktopFileName(QStringLiteral("parlo"));
    QApplication::setWindowIcon(parlo::app::appIcon());
    parlo::app::quitOnTerminationSignals();

    // Built before the window and destroyed after it: views only ever see live services.
    parlo::app::Services services;
    parlo::app::MainWindow window;
    window.show();
    return application.exec();
}
