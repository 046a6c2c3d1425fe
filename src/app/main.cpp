#include "app/AppDelegate.h"
#include "app/AppIcon.h"
#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "platform/ColorSchemeProbeFactory.h"
#include "platform/DesktopSession.h"
#include "platform/UpdateFrameworkFactory.h"
#include "updates/AppBundle.h"
#include "updates/AppUpdates.h"

#include <QApplication>

using namespace parlo;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlo"));
    QApplication::setOrganizationName(QStringLiteral("Parlo"));
    // Ties the windows to the desktop entry "parlo.desktop" (name and icon in the shell).
    QApplication::setDesktopFileName(QStringLiteral("parlo"));
    QApplication::setWindowIcon(app::appIcon());
    // Signals ask to quit like the menu does: the quit rule decides.
    app::quitOnTerminationSignals();

    // Built before the shell and destroyed after it: views only ever see live services.
    app::Services services;
    AppModel& model = services.model();
    const auto shortcuts = platform::makeGlobalShortcuts();
    const auto keyMonitor = platform::makeKeyMonitor();
    const auto colorScheme = platform::makeColorSchemeProbe();
    const auto updateFramework = platform::makeUpdateFramework();
    AppUpdates updates(AppBundle::runningInfo(), *updateFramework,
                       [&model] { return model.phase.get() != VoicePhase::idle; });
    app::SingleInstance singleInstance;

    app::AppDelegate delegate({model, *shortcuts, *keyMonitor, *colorScheme, &singleInstance, &updates});

    // The pieces that plug into the launch (see AppDelegate).
    app::MainWindow window;
    delegate.showWindow = [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    };
    delegate.setLaunchStep(app::LaunchStep::firstWindow, [&window] {
        window.show();
        return app::LaunchFlow::next;
    });

    if (!delegate.launch())
        return 0; // another Parlo runs and was brought forward
    return application.exec();
}
