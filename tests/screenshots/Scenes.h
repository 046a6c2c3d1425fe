#pragma once

#include "platform/desktop/AppAppearance.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace parlo::screenshots {

// One picture: a widget built for the given look, grabbed once it has been laid out.
// `build` owns whatever fakes the widget needs by parenting them to it or capturing
// them in the widget's lifetime.
struct Scene {
    QString name; // file name without the look and extension, e.g. "main-idle"
    std::function<std::unique_ptr<QWidget>(AppAppearance look)> build;
};

using Scenes = std::vector<Scene>;

// Each group of views adds its scenes here; main() calls them in order.
void addHUDScenes(Scenes& scenes);
void addVocabularyScenes(Scenes& scenes);
void addTranslationScenes(Scenes& scenes);
void addPanelScenes(Scenes& scenes);
void addSettingsScenes(Scenes& scenes);
void addMainWindowScenes(Scenes& scenes);

} // namespace parlo::screenshots
