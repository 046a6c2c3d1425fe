/*
 * Renders every registered scene in both the light and the dark look to PNG files in the folder
 * named by the first argument, keeping only scenes whose name contains the optional second
 * argument. main first fixes the platform, style, font and translations so the pictures come out
 * the same on any machine, then fills one Scenes list from the add*Scenes functions and passes
 * each scene and look to render. The exit code is 2 when the folder argument is missing, 1 when
 * the folder cannot be made or any image fails to save, and 0 otherwise.
 */
#include "Scenes.h"

#include "app/QtTranslations.h"
#include "ui/design/InterfaceFont.h"
#include "ui/design/Palette.h"
#include "ui/design/ParloStyle.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

using namespace parlo;
using namespace parlo::screenshots;

namespace {

QString lookName(AppAppearance look)
{
    return look == AppAppearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Shows the widget off screen, lets layouts and deferred work settle, and saves it.
bool render(const Scene& scene, AppAppearance look, const QDir& folder)
{
    // The application palette is set before the scene is built so that widgets created by build
    // already take the scheme; the widget's own palette is then set again explicitly.
    const auto scheme = look == AppAppearance::dark ? platform::ColorScheme::dark : platform::ColorScheme::light;
    QApplication::setPalette(ui::qtPalette(scheme));
    std::unique_ptr<QWidget> widget = scene.build(look);
    widget->setPalette(ui::qtPalette(scheme));
    widget->show();
    // Twenty rounds of event processing give queued layouts, polish and deferred calls time to run
    // before the grab.
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    // The file is named from the scene name and look, for example a scene "hud" in the dark look
    // gives "hud-dark.png".
    const QString path = folder.filePath(scene.name + QLatin1Char('-') + lookName(look) + QStringLiteral(".png"));
    const bool saved = widget->grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

// Usage: parlo_screenshots <folder> [name-filter]
int main(int argc, char** argv)
{
    // An offscreen platform is used only when the caller has not chosen one, so a visible platform
    // can still be forced from the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own style and font over Fusion, so the pictures do not depend on the desktop.
    QApplication::setStyle(new ui::ParloStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setFont(ui::interfaceFont(QApplication::font()));
    app::installQtTranslations(app);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: parlo_screenshots <folder> [name-filter]\n");
        return 2;
    }
    QDir folder(arguments.at(1));
    // mkpath(".") creates the folder itself, with any missing parents, and succeeds when it
    // already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QString filter = arguments.size() > 2 ? arguments.at(2) : QString();

    Scenes scenes;
    addHUDScenes(scenes);
    addVocabularyScenes(scenes);
    addTranslationScenes(scenes);
    addPanelScenes(scenes);
    addSettingsScenes(scenes);
    addMainWindowScenes(scenes);

    bool ok = true;
    for (const Scene& scene : scenes) {
        // The filter is a case-sensitive substring match; an empty filter keeps every scene.
        if (!filter.isEmpty() && !scene.name.contains(filter))
            continue;
        for (AppAppearance look : {AppAppearance::light, AppAppearance::dark})
            ok = render(scene, look, folder) && ok;
    }
    return ok ? 0 : 1;
}
