#include "app/AppIcon.h"
#include "app/Application.h"
#include "app/QtPlatformChoice.h"
#include "app/QtTranslations.h"
#include "app/Successor.h"
#include "core/MainThread.h"
#include "ui/design/InterfaceFont.h"
#include "ui/design/ParloStyle.h"

#include <QApplication>

#include <optional>

using namespace parlo;

namespace {

// One run of the application; `successor` receives the moved copy to run in its place.
int run(int argc, char** argv, std::optional<app::Successor>& successor)
{
    // X11 also in a Wayland session that has an X server: the application object reads it.
    app::QtPlatformChoice platform;
    QApplication application(argc, argv);
    platform.restoreEnvironment();
    QApplication::setApplicationName(QStringLiteral("Parlo"));
    QApplication::setOrganizationName(QStringLiteral("Parlo"));
    // Ties the windows to the desktop entry "parlo.desktop" (name and icon in the shell).
    QApplication::setDesktopFileName(QStringLiteral("parlo"));
    QApplication::setWindowIcon(app::appIcon());
    // Proportional faces for Latin and Japanese text, the design system's controls, and
    // Qt's own dialogs in Japanese like the rest of the program.
    QApplication::setFont(ui::interfaceFont(QApplication::font()));
    QApplication::setStyle(new ui::ParloStyle);
    app::installQtTranslations(application);

    int code = 0;
    {
        app::Application parlo;
        parlo.launchWhenRunning();
        code = QApplication::exec();
        successor = parlo.takeSuccessor();
    }
    // Work cancelled as the objects went away still has its resumption queued: let it end,
    // so that nothing is left half-done in memory.
    core::drainMainThreadWork();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<app::Successor> successor;
    const int code = run(argc, argv, successor);
    // After a move: the moved copy, in this process, once everything of this run is gone.
    if (successor && !app::becomeSuccessor(*successor))
        return 1;
    return code;
}
